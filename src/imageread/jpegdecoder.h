#pragma once
// JPEG: its size, resolution and orientation from our own header reader
// (jpegheader.h), its pixels through ImageMagick (libjpeg-turbo). One rule
// for every JPEG, whether its bytes pass into a PDF or it is decoded, and
// for the preview alike: a complaint about its picture data (a premature
// end, corrupt or extraneous data) refuses it; one about its metadata (an
// XMP packet that does not parse, say) does not. 12-bit JPEGs are refused:
// Debian's libjpeg-turbo reads 8-bit ones only.

#include <QByteArray>
#include <memory>

#include "imageread/picturedecoder.h"

namespace plakato::imageread {

std::unique_ptr<PictureDecoder> jpegDecoder(const QByteArray& bytes, const DecodeLimits& limits);

// A JPEG's resolution: the Exif resolution, else the JFIF density; 0 where
// neither stores one. Cameras write a JFIF density of 72 beside the Exif
// resolution they mean, and the image decoder reads the Exif one too.
std::pair<double, double> storedResolution(const JpegHeader& header);

}  // namespace plakato::imageread

/*
 * Decides a file's kind from its first bytes, and uses its name only as a fallback. documentKindOf
 * opens the file as a regular file and reads up to kPdfHeaderSearchBytes. It sniffs those bytes,
 * and only when the result is Unknown does it go by the extension. A file that cannot be opened is
 * therefore judged by its name alone.
 */
#include "pdfread/contentkind.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/regularfile.h"
#include "imageread/pictureformat.h"
#include "pdfread/pdfheader.h"

namespace plakato {

namespace {

bool startsWith(const QByteArray& data, const char* prefix, int length) {
  return data.size() >= length && std::equal(prefix, prefix + length, data.constData());
}

}  // namespace

ContentKind sniffContentKind(const QByteArray& head) {
  // The raster formats by the signatures the picture decoders read.
  if (const std::optional<imageread::PictureFormat> picture = imageread::pictureFormatOf(head)) {
    // The raster signatures are tested before any PDF or PostScript test, so they win over those.
    switch (*picture) {
      case imageread::PictureFormat::Jpeg: return ContentKind::Jpeg;
      case imageread::PictureFormat::Png: return ContentKind::Png;
      case imageread::PictureFormat::Gif: return ContentKind::Gif;
      case imageread::PictureFormat::Bmp: return ContentKind::Bmp;
      case imageread::PictureFormat::Tiff: return ContentKind::Tiff;
      case imageread::PictureFormat::Psd: return ContentKind::Psd;
    }
  }
  if (startsWith(head, "\xC5\xD0\xD3\xC6", 4)) return ContentKind::PostScript;  // DOS EPS binary
  // A PDF header may follow some leading bytes (pdfheader.h).
  if (hasPdfHeader(head)) return ContentKind::Pdf;
  if (startsWith(head, "%!", 2)) return ContentKind::PostScript;
  return ContentKind::Unknown;
}

ContentKind contentKindOfFile(const QString& path) {
  QFile file(path);
  // Unknown here sends documentKindOf on to the name.
  if (!openRegularFile(file)) return ContentKind::Unknown;
  // A short file yields fewer bytes. startsWith checks the size before comparing, so a short head
  // cannot be over-read.
  return sniffContentKind(file.read(kPdfHeaderSearchBytes));
}

QString fileExtensionOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // "Scan.PDF" gives "pdf" and "a.tar.gz" gives "gz". A name without a dot, such as "README",
  // comes back whole as "readme", which matches no kind. fileName drops the folders, so a dot in a
  // folder name does not count.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

ContentKind contentKindByName(const QString& path) {
  const QString ext = fileExtensionOf(path);
  if (ext == u"pdf" || ext == u"ai") return ContentKind::Pdf;
  if (ext == u"eps") return ContentKind::PostScript;
  if (ext == u"jpg" || ext == u"jpeg") return ContentKind::Jpeg;
  if (ext == u"tif" || ext == u"tiff") return ContentKind::Tiff;
  if (ext == u"png") return ContentKind::Png;
  if (ext == u"gif") return ContentKind::Gif;
  if (ext == u"bmp") return ContentKind::Bmp;
  if (ext == u"psd") return ContentKind::Psd;
  return ContentKind::Unknown;
}

ContentKind documentKindOf(const QString& path) {
  const ContentKind byContent = contentKindOfFile(path);
  // A file named x.pdf that holds PNG bytes is Png. An unreadable file named y.tif is Tiff.
  return byContent != ContentKind::Unknown ? byContent : contentKindByName(path);
}

}  // namespace plakato

/*
 * Converts a decoded picture to an 8-bit RGB or RGBA QImage, keeping only the high byte of 16-bit
 * samples.
 */
#include "imageread/decodedpicture.h"

namespace plakato::imageread {

QImage screenImage(const DecodedPicture& picture) {
  const bool alpha = !picture.alpha.empty();
  QImage image(picture.width, picture.height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  // Zero size or a failed allocation returns the null image.
  if (image.isNull()) return image;
  const size_t step = size_t(picture.bits / 8);  // the high byte of a 16-bit sample
  const size_t components = size_t(picture.components);
  for (int y = 0; y < picture.height; ++y) {
    uchar* out = image.scanLine(y);
    const size_t rowStart = size_t(y) * size_t(picture.width);
    for (int x = 0; x < picture.width; ++x) {
      const size_t pixel = rowStart + size_t(x);
      // A 16-bit RGB pixel spans 6 bytes; sample c starts at byte 2c.
      const unsigned char* in = picture.samples.data() + pixel * components * step;
      const auto sample = [&](size_t c) { return int(in[c * step]); };
      int r, g, b;
      if (components == 1) {
        r = g = b = sample(0);
      } else if (components == 4) {
        // Full black gives 0 everywhere; cyan alone at 255 gives r 0, g and b 255.
        const int white = 255 - sample(3);
        r = (255 - sample(0)) * white / 255;
        g = (255 - sample(1)) * white / 255;
        b = (255 - sample(2)) * white / 255;
      } else {
        r = sample(0);
        g = sample(1);
        b = sample(2);
      }
      *out++ = uchar(r);
      *out++ = uchar(g);
      *out++ = uchar(b);
      // Alpha uses the same stride.
      if (alpha) *out++ = picture.alpha[pixel * step];
    }
  }
  return image;
}

}  // namespace plakato::imageread

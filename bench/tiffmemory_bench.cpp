// The memory a TIFF takes while the export places it, one file a process so
// that the script can measure each one's peak (bench/tiffmemory.sh).
//   tiffmemory_bench make DIR   writes the two files: a valid 783 KB TIFF of
//                               23,170 x 23,170 pixels of YCbCr, and a
//                               152-byte TIFF that promises as much
//   tiffmemory_bench place FILE places FILE as an image XObject and tells the
//                               outcome (placed, or the reason it is refused)

#include <qpdf/QPDF.hh>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "standin/export/rasterimages.h"
#include "support/fixtures.h"
#include "support/tifffixtures.h"

int main(int argc, char** argv) {
  using namespace plakato;
  if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
    const QString dir = QString::fromLocal8Bit(argv[2]);
    testing::writeFlatYCbCrTiff(dir + QStringLiteral("/ycbcr-23170.tif"), 23170);
    QFile promising(dir + QStringLiteral("/promising-152.tif"));
    if (!promising.open(QIODevice::WriteOnly)) return 1;
    promising.write(testing::promisingYCbCrTiff(23170));
    return 0;
  }
  if (argc != 3 || std::strcmp(argv[1], "place") != 0) {
    std::fprintf(stderr, "usage: tiffmemory_bench make DIR | place FILE\n");
    return 2;
  }
  const QByteArray bytes = testing::fileContents(QString::fromLocal8Bit(argv[2]));
  QElapsedTimer timer;
  timer.start();
  QPDF output;
  output.emptyPDF();
  try {
    const standin::RasterImage image = standin::makeRasterImage(output, bytes);
    std::printf("placed, %.1f x %.1f mm, in %.1f s\n", image.naturalSize.width(), image.naturalSize.height(),
                timer.elapsed() / 1000.0);
  } catch (const std::exception& e) {
    std::printf("refused in %.1f s: %s\n", timer.elapsed() / 1000.0, e.what());
  }
  return 0;
}

#include "workspace/filekind.h"

namespace plakato {

FileKind fileKindOf(const QString& path) {
  switch (documentKindOf(path)) {
    case ContentKind::Pdf:
      return FileKind::Pdf;
    case ContentKind::Unknown:
      return fileExtensionOf(path) == QLatin1String("indd") ? FileKind::LayoutDocument : FileKind::Unsupported;
    case ContentKind::PostScript:
    case ContentKind::Jpeg:
    case ContentKind::Png:
    case ContentKind::Gif:
    case ContentKind::Bmp:
    case ContentKind::Tiff:
    case ContentKind::Psd:
      break;
  }
  return FileKind::OnePage;
}

}  // namespace plakato

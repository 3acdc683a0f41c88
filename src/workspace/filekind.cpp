/*
 * Turns a document's content kind into the FileKind that decides how its pages are counted; the
 * one-argument form works out the content first.
 */
#include "workspace/filekind.h"

namespace plakato {

FileKind fileKindOf(const QString& path) { return fileKindOf(documentKindOf(path), path); }

FileKind fileKindOf(ContentKind content, const QString& path) {
  switch (content) {
    case ContentKind::Pdf:
      return FileKind::Pdf;
    case ContentKind::Unknown:
      // Only unknown content looks at the name: "indd" is a layout document, and anything else is
      // refused.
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

#include "workspace/filekind.h"

#include <QFileInfo>
#include <QStringList>

namespace plakato {

QString fileExtensionOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

FileKind fileKindOf(const QString& path) {
  const QString extension = fileExtensionOf(path);
  if (extension == QLatin1String("pdf") || extension == QLatin1String("ai")) return FileKind::Pdf;
  if (extension == QLatin1String("indd")) return FileKind::LayoutDocument;
  static const QStringList onePageKinds{QStringLiteral("eps"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("png"),
                                        QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("psd")};
  if (onePageKinds.contains(extension)) return FileKind::OnePage;
  return FileKind::Unsupported;
}

}  // namespace plakato

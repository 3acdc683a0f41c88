#include "pdfread/pdfheader.h"

#include <QFile>

#include "common/regularfile.h"

namespace plakato {

bool hasPdfHeader(const QByteArray& head) { return head.left(kPdfHeaderSearchBytes).contains("%PDF-"); }

bool fileHasPdfHeader(const QString& path) {
  QFile file(path);
  if (!openRegularFile(file)) return false;
  return hasPdfHeader(file.read(kPdfHeaderSearchBytes));
}

}  // namespace plakato

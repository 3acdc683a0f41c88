#include "pdfread/openedpdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>

#include <QFile>

#include "common/systemerrors.h"

namespace plakato {

namespace {

// The file's bytes in one buffer, or null when the file is larger than
// kWholeReadBytes.
std::unique_ptr<Buffer> readWhole(const QString& path) {
  QFile file(path);
  QString reason;
  if (!openRegularFile(file, &reason)) {
    throw PdfOpenError(QStringLiteral("%1 を読めません：%2").arg(path, japaneseSystemError(reason)));
  }
  const qint64 size = file.size();
  if (size > kWholeReadBytes) return nullptr;
  auto buffer = std::make_unique<Buffer>(size_t(size));
  qint64 done = 0;
  while (done < size) {
    const qint64 got = file.read(reinterpret_cast<char*>(buffer->getBuffer()) + done, size - done);
    if (got <= 0) break;
    done += got;
  }
  if (done != size || !file.atEnd()) {
    throw PdfOpenError(QStringLiteral("%1 を読めません：%2")
                           .arg(path, file.error() != QFileDevice::NoError
                                          ? japaneseSystemError(file.errorString())
                                          : QStringLiteral("読んでいる間にファイルが変わりました")));
  }
  return buffer;
}

}  // namespace

std::unique_ptr<QPDF> openPdfInMemory(const QString& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  const QByteArray name = QFile::encodeName(path);
  std::unique_ptr<Buffer> bytes = readWhole(path);
  if (bytes) {
    pdf->processInputSource(std::make_shared<BufferInputSource>(name.toStdString(), bytes.release(), true));
  } else {
    pdf->processFile(name.constData());
  }
  return pdf;
}

void OpenedPdfs::keep(const QString& path, OpenedPdf opened) { opened_.insert_or_assign(path, std::move(opened)); }

std::optional<OpenedPdf> OpenedPdfs::take(const QString& path) {
  const auto found = opened_.find(path);
  if (found == opened_.end()) return std::nullopt;
  OpenedPdf opened = std::move(found->second);
  opened_.erase(found);
  if (!(regularFileVersion(path) == std::optional<FileVersion>(opened.version))) return std::nullopt;
  return opened;
}

}  // namespace plakato

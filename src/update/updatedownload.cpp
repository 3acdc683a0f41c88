#include "update/updatedownload.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace plakato {

QString desktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString numberedFileName(const QString& name, int n) {
  if (n <= 1) return name;
  const QString number = QStringLiteral(" (%1)").arg(n);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A leading dot starts a hidden name, not an extension.
  if (dot <= 0) return name + number;
  return name.left(dot) + number + name.mid(dot);
}

UpdateDownload::UpdateDownload(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

UpdateDownload::~UpdateDownload() {
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
  }
  // partial_ removes its file as it goes.
}

void UpdateDownload::start(const QUrl& address, const QSslConfiguration& tls, const QString& folder,
                           const QString& fileName) {
  if (running()) return;
  failure_.clear();
  folder_ = folder;
  fileName_ = fileName;
  if (!QDir().mkpath(folder)) {
    emit failed(QStringLiteral("フォルダを作れません：") + QDir::toNativeSeparators(folder));
    return;
  }
  partial_ = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral(".plakato-download-XXXXXX")));
  if (!partial_->open()) {
    const QString reason = partial_->errorString();
    partial_.reset();
    emit failed(QStringLiteral("書き込めません：") + reason);
    return;
  }

  QNetworkRequest request(address);
  request.setSslConfiguration(tls);
  request.setTransferTimeout(timeoutMs_);
  // The body as stored, so its size is the size the server announces.
  request.setRawHeader("Accept-Encoding", "identity");
  reply_ = network_->get(request);
  connect(reply_, &QNetworkReply::readyRead, this, &UpdateDownload::receive);
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    if (total > 0) emit progressed(100.0 * double(received) / double(total));
  });
  connect(reply_, &QNetworkReply::finished, this, &UpdateDownload::replyFinished);
}

namespace {

bool successStatus(const QVariant& status) {
  return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
}

}  // namespace

void UpdateDownload::receive() {
  if (!reply_ || !failure_.isEmpty()) return;
  const QByteArray data = reply_->readAll();
  // An error page is not the file: it is not written.
  if (!successStatus(reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute))) return;
  if (partial_->write(data) != data.size()) {
    failure_ = QStringLiteral("書き込めません：") + partial_->errorString();
    reply_->abort();
  }
}

void UpdateDownload::replyFinished() {
  QNetworkReply* reply = reply_;
  if (!reply) return;
  receive();
  reply_ = nullptr;
  reply->deleteLater();

  if (!failure_.isEmpty()) return fail(failure_);
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid() && !successStatus(status)) {
    return fail(QStringLiteral("サーバーの応答：HTTP ") + QString::number(status.toInt()));
  }
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    return fail(QStringLiteral("サーバーから応答がありません。"));
  }
  if (reply->error() != QNetworkReply::NoError) return fail(reply->errorString());

  bool known = false;
  const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  if (!known || total <= 0) return fail(QStringLiteral("サーバーがファイルの大きさを示しませんでした。"));
  if (!partial_->flush()) return fail(QStringLiteral("書き込めません：") + partial_->errorString());
  if (partial_->size() != total) return fail(QStringLiteral("ファイルが途中までしか届きませんでした。"));

  const QString saved = keep();
  if (saved.isEmpty()) return;
  emit finished(saved);
}

// Gives the finished file its name, or the first free numbered one; a rename
// never replaces a file that is there.
QString UpdateDownload::keep() {
  const QDir folder(folder_);
  for (int n = 1; n < 1000; ++n) {
    const QString candidate = folder.filePath(numberedFileName(fileName_, n));
    const QFileInfo there(candidate);
    if (there.exists() || there.isSymLink()) continue;
    if (partial_->rename(candidate)) {
      partial_->setAutoRemove(false);
      partial_.reset();
      return candidate;
    }
    const QFileInfo now(candidate);
    if (!now.exists() && !now.isSymLink()) {
      fail(QStringLiteral("書き込めません：") + partial_->errorString());
      return QString();
    }
  }
  fail(QStringLiteral("空いているファイル名がありません：") + fileName_);
  return QString();
}

void UpdateDownload::fail(const QString& reason) {
  partial_.reset();
  emit failed(reason);
}

}  // namespace plakato

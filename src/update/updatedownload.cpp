#include "update/updatedownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QStorageInfo>
#include <array>
#include <cerrno>

#include "common/atomicfile.h"
#include "common/nativepaths.h"
#include "common/numbers.h"
#include "common/systemerrors.h"
#include "common/temporaryfilerecord.h"
#include "update/updatefetch.h"

namespace plakato {

namespace {

QString cannotWrite(const QString& systemText) {
  return QStringLiteral("書き込めません：") + japaneseSystemError(systemText);
}

// Writes the whole of data. A write that stops short (a disk that fills
// takes what fits and says nothing), of data or of what the file buffered,
// is tried again for the rest, so that the system then says why it takes no
// more ("No space left on device"): Qt reports a short write with no reason
// ("Unknown error").
bool writeWhole(QFileDevice& file, const char* data, qint64 size) {
  while (size > 0) {
    const qint64 pending = file.bytesToWrite();
    const qint64 n = file.write(data, size);
    if (n > 0) {
      data += n;
      size -= n;
    } else if (file.bytesToWrite() >= pending) {
      return false;  // nothing more went: the system has said why
    }
  }
  return true;
}

// Flushes what the file still buffers, the same way: a flush that writes
// part of it is tried again for the rest.
bool flushWhole(QFileDevice& file) {
  for (;;) {
    const qint64 pending = file.bytesToWrite();
    if (file.flush()) return true;
    if (file.bytesToWrite() >= pending) return false;  // nothing more went: the system has said why
  }
}

}  // namespace

// The file as it arrives: hidden in the target folder under a name of the
// pattern AtomicFile gives its temporary files (common/atomicfile.h), and
// listed in the record of temporary files while it exists, so that one a
// kill leaves behind is removed at the next start
// (common/temporaryfilerecord.h). Removed when it goes unless kept. It is
// made with the mode any new file gets (0666 less the umask), which the
// kept file keeps.
class PartialDownload {
 public:
  PartialDownload() = default;
  ~PartialDownload() {
    file_.close();
    if (!path_.isEmpty()) ::unlink(path_.constData());
    entry_.clear();
  }
  PartialDownload(const PartialDownload&) = delete;
  PartialDownload& operator=(const PartialDownload&) = delete;

  // Makes the file for fileName in folder; false with the system's reason
  // in *error.
  bool create(const QString& folder, const QString& fileName, QString* error) {
    const int fd = createTemporaryFile(QDir(QDir(folder).absolutePath()).filePath(fileName), entry_, &path_);
    if (fd < 0) {
      *error = qt_error_string(errno);
      return false;
    }
    if (file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    *error = file_.errorString();
    return false;
  }

  QFile& file() { return file_; }

  // Gives the file the name path, never over a file there: renamed where
  // the file system can refuse to replace, else linked under the new name
  // and its old name removed, else (a file system without links) renamed
  // once nothing is found under the new name. False with the system's
  // reason in *error.
  bool keepAs(const QString& path, QString* error) {
    file_.close();
    const QByteArray target = encodeNativePath(path);
    if (::renameat2(AT_FDCWD, path_.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return failed(error);
      if (::link(path_.constData(), target.constData()) == 0) {
        ::unlink(path_.constData());
      } else {
        if (errno != EPERM && errno != EOPNOTSUPP) return failed(error);
        struct stat there {};
        if (::lstat(target.constData(), &there) == 0) {
          *error = qt_error_string(EEXIST);
          return false;
        }
        if (::rename(path_.constData(), target.constData()) != 0) return failed(error);
      }
    }
    path_.clear();
    entry_.clear();
    return true;
  }

 private:
  static bool failed(QString* error) {
    *error = qt_error_string(errno);
    return false;
  }

  QFile file_;
  QByteArray path_;  // encoded; empty once kept
  TemporaryFileEntry entry_;
};

QString desktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString numberedFileName(const QString& name, int n) {
  if (n <= 1) return name;
  const QString number = QStringLiteral(" (%1)").arg(n);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A leading dot starts a hidden name, not an extension.
  if (dot <= 0) return name + number;
  return name.left(dot) + number + name.mid(dot);
}

QString sizeText(qint64 bytes) {
  constexpr qint64 kMb = 1024 * 1024;
  constexpr qint64 kGb = 1024 * kMb;
  if (bytes > 0 && bytes % kGb == 0) return QStringLiteral("%1 GB").arg(groupedNumber(bytes / kGb));
  if (bytes > 0 && bytes % kMb == 0) return QStringLiteral("%1 MB").arg(groupedNumber(bytes / kMb));
  return QStringLiteral("%1 バイト").arg(groupedNumber(bytes));
}

qint64 freeSpace(const QString& folder) {
  const QStorageInfo storage(folder);
  return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

QString networkFailureReason(QNetworkReply::NetworkError error, const QString& qtText) {
  QString japanese;
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      japanese = QStringLiteral("サーバーに接続できません");
      break;
    case QNetworkReply::RemoteHostClosedError:
      japanese = QStringLiteral("サーバーが接続を切りました");
      break;
    case QNetworkReply::HostNotFoundError:
      japanese = QStringLiteral("サーバーが見つかりません");
      break;
    case QNetworkReply::TimeoutError:  // (a stalled answer stopped by the download: ended())
      japanese = QStringLiteral("サーバーから応答がありません");
      break;
    case QNetworkReply::SslHandshakeFailedError:
      japanese = QStringLiteral("サーバーの証明書を確かめられません");
      break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
      japanese = QStringLiteral("ネットワークに接続できません");
      break;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
      japanese = QStringLiteral("サーバーの転送先に進めません");
      break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
      japanese = QStringLiteral("プロキシサーバーを通して接続できません");
      break;
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
      japanese = QStringLiteral("サーバーがファイルを渡しませんでした");
      break;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
      japanese = QStringLiteral("サーバーの応答を読めません");
      break;
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
      japanese = QStringLiteral("サーバーでエラーが起きました");
      break;
    default:
      japanese = QStringLiteral("ネットワークのエラーが起きました");
      break;
  }
  const QString text = qtText.trimmed();
  return text.isEmpty() ? japanese : japanese + QStringLiteral("（") + text + QStringLiteral("）");
}

UpdateDownload::UpdateDownload(QObject* parent) : QObject(parent), fetch_(new UpdateFetch(this)) {
  connect(fetch_, &UpdateFetch::answered, this, &UpdateDownload::answered);
  connect(fetch_, &UpdateFetch::readyRead, this, &UpdateDownload::receive);
  connect(fetch_, &UpdateFetch::progressed, this, [this](qint64 received, qint64 total) {
    if (total > 0) emit progressed(100.0 * double(received) / double(total));
  });
  connect(fetch_, &UpdateFetch::finished, this, &UpdateDownload::ended);
}

UpdateDownload::~UpdateDownload() {
  // The fetch stops and lets its buffer go; partial_ removes its file.
  fetch_->disconnect(this);
  delete fetch_;
}

bool UpdateDownload::running() const { return fetch_->running(); }

qint64 UpdateDownload::peakBytesHeld() const { return fetch_->peakBytesHeld(); }

void UpdateDownload::start(const QUrl& address, const QSslConfiguration& tls, const QString& folder,
                           const QString& fileName) {
  if (running()) return;
  failure_.clear();
  folder_ = folder;
  fileName_ = fileName;
  announced_ = -1;
  received_ = 0;
  written_ = 0;
  if (!QDir().mkpath(folder)) {
    emit failed(QStringLiteral("フォルダを作れません：") + QDir::toNativeSeparators(folder));
    return;
  }
  partial_ = std::make_unique<PartialDownload>();
  QString reason;
  if (!partial_->create(folder, fileName, &reason)) {
    partial_.reset();
    emit failed(cannotWrite(reason));
    return;
  }

  QNetworkRequest request(address);
  request.setSslConfiguration(tls);
  request.setTransferTimeout(timeoutMs_);
  // The body as stored, so its size is the size the server announces.
  request.setRawHeader("Accept-Encoding", "identity");
  fetch_->start(request, "GET", QByteArray(), kDownloadReadBuffer);
}

void UpdateDownload::answered() {
  QNetworkReply* reply = fetch_->reply();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // An error page is not the file: nothing of it is written.
  if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299) {
    return stop(QStringLiteral("サーバーの応答：HTTP ") + QString::number(status.toInt()));
  }
  bool known = false;
  const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  announced_ = known && total > 0 ? total : -1;
  // A size that the bound or the disk cannot take is refused before a byte
  // of it is written.
  if (announced_ > sizeLimit_) {
    return stop(QStringLiteral("サーバーが示した大きさ（%1 バイト）がダウンロードの上限（%2）を超えています。")
                    .arg(groupedNumber(announced_), sizeText(sizeLimit_)));
  }
  const qint64 free = announced_ > 0 ? freeSpace_(folder_) : -1;
  if (free >= 0 && announced_ > free) {
    return stop(QStringLiteral("サーバーが示した大きさ（%1 バイト）が保存先の空き領域（%2 バイト）を超えています。")
                    .arg(groupedNumber(announced_), groupedNumber(free)));
  }
}

// Moves what the network holds into the file, never past the size the
// server announced or, without one, past the size limit.
void UpdateDownload::receive() {
  if (!failure_.isEmpty() || !partial_) return;
  std::array<char, 64 * 1024> piece;
  for (;;) {
    const qint64 n = fetch_->read(piece.data(), qint64(piece.size()));
    if (n <= 0) return;
    received_ += n;
    if (announced_ >= 0 && received_ > announced_) {
      return stop(QStringLiteral("サーバーが示した大きさ（%1 バイト）を超えて届きました。").arg(groupedNumber(announced_)));
    }
    if (announced_ < 0 && received_ > sizeLimit_) {
      return stop(QStringLiteral("大きさを示さないファイルの上限（%1）を超えました。").arg(sizeText(sizeLimit_)));
    }
    if (!writeWhole(partial_->file(), piece.data(), n)) return stop(cannotWrite(partial_->file().errorString()));
    written_ += n;
  }
}

void UpdateDownload::stop(const QString& reason) {
  failure_ = reason;
  fetch_->abort();
}

void UpdateDownload::ended() {
  if (fetch_->refusal() != RedirectRefusal::None) {
    return fail(redirectRefusalReason(fetch_->refusal(), fetch_->refusedAddress()));
  }
  receive();
  if (!failure_.isEmpty()) return fail(failure_);
  QNetworkReply* reply = fetch_->reply();
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    return fail(QStringLiteral("サーバーから応答がありません。"));
  }
  if (reply->error() != QNetworkReply::NoError) return fail(networkFailureReason(reply->error(), reply->errorString()));

  if (announced_ < 0) return fail(QStringLiteral("サーバーがファイルの大きさを示しませんでした。"));
  if (!flushWhole(partial_->file())) return fail(cannotWrite(partial_->file().errorString()));
  if (received_ != announced_ || partial_->file().size() != announced_) {
    return fail(QStringLiteral("ファイルが途中までしか届きませんでした。"));
  }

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
    QString reason;
    if (partial_->keepAs(candidate, &reason)) {
      partial_.reset();
      return candidate;
    }
    const QFileInfo now(candidate);
    if (!now.exists() && !now.isSymLink()) {
      fail(cannotWrite(reason));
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

#pragma once
// The download of a newer version from the update server into a folder (the
// operator's desktop). The file is written as a hidden temporary file in
// that folder as it arrives, through a read buffer of kDownloadReadBuffer
// bytes, and takes its own name only once the whole of it has arrived, so a
// failed download leaves nothing behind and a file already there is never
// written over: the new one takes a free name beside it. The temporary file
// is listed in the record of temporary files while it exists
// (common/temporaryfilerecord.h), so that one a kill leaves behind is
// removed at the next start.

#include <QNetworkReply>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace plakato {

class PartialDownload;
class UpdateFetch;

// The desktop folder (QStandardPaths::DesktopLocation).
QString desktopFolder();

// The n-th name tried for a file: the name itself for 1, then with " (n)"
// before its extension ("Plakato.dmg", "Plakato (2).dmg", ...).
QString numberedFileName(const QString& name, int n);

// A size as the download's reasons give it: whole GB or MB where it is one,
// else bytes ("2 GB").
QString sizeText(qint64 bytes);

// The bytes a new file may take in folder's file system (QStorageInfo);
// negative when that cannot be told.
qint64 freeSpace(const QString& folder);

// Why a download failed when the network says so (error, with Qt's text),
// in Japanese, Qt's text beside it.
QString networkFailureReason(QNetworkReply::NetworkError error, const QString& qtText);

// How long a download may go without receiving anything.
constexpr int kDownloadTimeoutMs = 60000;
// The read buffer between the network and the file: the network hands over
// at most this much at a time, and once the answer has ended what it still
// held, so the download holds at most twice this of the file in memory.
constexpr qint64 kDownloadReadBuffer = 256 * 1024;
// The most a download may bring, whatever size the server announces: a larger
// announced size is refused before anything is written, and a body without
// an announced size is stopped there.
constexpr qint64 kDownloadSizeLimit = 2LL * 1024 * 1024 * 1024;

class UpdateDownload : public QObject {
  Q_OBJECT
 public:
  explicit UpdateDownload(QObject* parent = nullptr);
  // A download still running is stopped at once and its partial file
  // removed.
  ~UpdateDownload() override;

  void setTimeout(int ms) { timeoutMs_ = ms; }
  // The bound of every download; kDownloadSizeLimit unless set.
  void setSizeLimit(qint64 bytes) { sizeLimit_ = bytes; }
  // How the free space of the target folder's file system is learnt;
  // freeSpace() unless set. A size announced above it is refused before
  // anything is written.
  void setFreeSpaceQuery(std::function<qint64(const QString& folder)> query) { freeSpace_ = std::move(query); }
  bool running() const;

  // Starts fetching address into folder (made when missing) as fileName, a
  // plain file name. Returns at once; the outcome comes as finished() or
  // failed(), the latter also from within start() when nothing could be
  // begun. Ignored while a download runs.
  void start(const QUrl& address, const QSslConfiguration& tls, const QString& folder, const QString& fileName);

  // The most bytes of the file the download held unread at once during the
  // last download (what the network had buffered when it was read).
  qint64 peakBytesHeld() const;
  // The bytes of the file written during the last download.
  qint64 bytesWritten() const { return written_; }

 signals:
  // The share received, 0 to 100; only while the server has said how much
  // it sends.
  void progressed(double percent);
  // The whole file has arrived and lies at savedPath.
  void finished(const QString& savedPath);
  // Nothing was kept; reason says why.
  void failed(const QString& reason);

 private:
  void answered();
  void receive();
  void ended();
  void stop(const QString& reason);
  void fail(const QString& reason);
  QString keep();

  int timeoutMs_ = kDownloadTimeoutMs;
  qint64 sizeLimit_ = kDownloadSizeLimit;
  std::function<qint64(const QString&)> freeSpace_ = freeSpace;
  UpdateFetch* fetch_ = nullptr;
  std::unique_ptr<PartialDownload> partial_;
  QString folder_;
  QString fileName_;
  qint64 announced_ = -1;  // the size the server announced; -1: none
  qint64 received_ = 0;
  qint64 written_ = 0;
  QString failure_;  // why the download was stopped while it ran
};

}  // namespace plakato

#pragma once
// The download of a newer version from the update server into a folder (the
// operator's desktop). The file is written as a temporary file in that
// folder (without a name at all where the system allows it) and takes its
// own name only once the whole of it has arrived, so a failed download leaves
// nothing behind and a file already there is never written over: the new one
// takes a free name beside it.

#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace plakato {

// The desktop folder (QStandardPaths::DesktopLocation).
QString desktopFolder();

// The n-th name tried for a file: the name itself for 1, then with " (n)"
// before its extension ("Plakato.dmg", "Plakato (2).dmg", ...).
QString numberedFileName(const QString& name, int n);

// How long a download may go without receiving anything.
constexpr int kDownloadTimeoutMs = 60000;

class UpdateDownload : public QObject {
  Q_OBJECT
 public:
  explicit UpdateDownload(QObject* parent = nullptr);
  // A download still running is stopped and its partial file removed.
  ~UpdateDownload() override;

  void setTimeout(int ms) { timeoutMs_ = ms; }
  bool running() const { return reply_ != nullptr; }

  // Starts fetching address into folder (made when missing) as fileName, a
  // plain file name. Returns at once; the outcome comes as finished() or
  // failed(), the latter also from within start() when nothing could be
  // begun. Ignored while a download runs.
  void start(const QUrl& address, const QSslConfiguration& tls, const QString& folder, const QString& fileName);

 signals:
  // The share received, 0 to 100; only while the server has said how much
  // it sends.
  void progressed(double percent);
  // The whole file has arrived and lies at savedPath.
  void finished(const QString& savedPath);
  // Nothing was kept; reason says why.
  void failed(const QString& reason);

 private:
  void receive();
  void replyFinished();
  void fail(const QString& reason);
  QString keep();

  int timeoutMs_ = kDownloadTimeoutMs;
  QNetworkAccessManager* network_ = nullptr;
  QNetworkReply* reply_ = nullptr;
  std::unique_ptr<QTemporaryFile> partial_;
  QString folder_;
  QString fileName_;
  QString failure_;  // set when writing failed while the reply still ran
};

}  // namespace plakato

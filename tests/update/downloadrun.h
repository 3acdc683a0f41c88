#pragma once
// Runs one download of a newer version to its end, for the tests of the
// download.

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "support/deadlines.h"
#include "update/updatedownload.h"
#include "update/updateserver.h"

namespace plakato::testing {

struct DownloadOutcome {
  bool done = false;
  QString savedPath;
  QString failure;
  QList<double> progress;
};

// Fetches address into folder as fileName and waits for the outcome (at
// most deadlineMs()).
inline DownloadOutcome runDownload(UpdateDownload& download, const QUrl& address, const QSslConfiguration& tls,
                                   const QString& folder, const QString& fileName) {
  DownloadOutcome outcome;
  QEventLoop loop;
  QObject::connect(&download, &UpdateDownload::progressed, &loop, [&](double p) { outcome.progress << p; });
  QObject::connect(&download, &UpdateDownload::finished, &loop, [&](const QString& path) {
    outcome.done = true;
    outcome.savedPath = path;
    loop.quit();
  });
  QObject::connect(&download, &UpdateDownload::failed, &loop, [&](const QString& reason) {
    outcome.done = true;
    outcome.failure = reason;
    loop.quit();
  });
  QTimer::singleShot(deadlineMs(), &loop, &QEventLoop::quit);
  download.start(address, tls, folder, fileName);
  if (!outcome.done) loop.exec();
  QObject::disconnect(&download, nullptr, &loop, nullptr);
  return outcome;
}

// The same from server's download address for fileName.
inline DownloadOutcome runDownload(UpdateDownload& download, const UpdateServer& server, const QString& folder,
                                   const QString& fileName) {
  return runDownload(download, server.downloadAddress(fileName), server.tlsConfiguration(), folder, fileName);
}

}  // namespace plakato::testing

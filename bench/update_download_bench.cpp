// The memory a large download of a newer version takes: one file fetched
// from an update server through the program's own download into a folder,
// with the process's resident size before it starts (the program idle) and
// its peak while it runs.
//
//   update_download_bench ADDRESS FOLDER
//
// ADDRESS is the update server's base address (bench/update_download.sh
// starts build/plakato_updateserver for it); the file lands in FOLDER and is
// removed afterwards.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "update/updatedownload.h"
#include "update/updateserver.h"

namespace {

// A "Vm...:" figure of /proc/self/status in KiB (0 when missing).
long long statusKib(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
  }
  return 0;
}

// Starts the peak (VmHWM) afresh from the present size.
void resetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

double mib(long long kib) { return double(kib) / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: update_download_bench ADDRESS FOLDER\n");
    return 2;
  }
  const plakato::UpdateServer server = plakato::UpdateServer::fromAddress(QString::fromLocal8Bit(argv[1]));
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const QString name = QStringLiteral("Plakato-bench.dmg");
  plakato::UpdateDownload download;

  QString saved;
  QString failure;
  QEventLoop loop;
  QObject::connect(&download, &plakato::UpdateDownload::finished, &loop, [&](const QString& path) {
    saved = path;
    loop.quit();
  });
  QObject::connect(&download, &plakato::UpdateDownload::failed, &loop, [&](const QString& reason) {
    failure = reason;
    loop.quit();
  });

  const long long idle = statusKib("VmRSS");
  resetPeak();
  QElapsedTimer clock;
  clock.start();
  download.start(server.downloadAddress(name), server.tlsConfiguration(), folder, name);
  if (saved.isEmpty() && failure.isEmpty()) loop.exec();
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  const long long peak = statusKib("VmHWM");

  if (!failure.isEmpty()) {
    std::fprintf(stderr, "download failed: %s\n", qPrintable(failure));
    return 1;
  }
  const qint64 bytes = QFileInfo(saved).size();
  QFile::remove(saved);
  std::printf("downloaded %lld bytes in %.2f s (%.0f MiB/s)\n", static_cast<long long>(bytes), seconds,
              double(bytes) / 1048576.0 / seconds);
  std::printf("resident size idle %.1f MiB, peak during the download %.1f MiB (+%.1f MiB)\n", mib(idle), mib(peak),
              mib(peak - idle));
  std::printf("held unread at once at most %.0f KiB (read buffer %.0f KiB)\n", double(download.peakBytesHeld()) / 1024.0,
              double(plakato::kDownloadReadBuffer) / 1024.0);
  return 0;
}

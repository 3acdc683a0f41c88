// The download of a newer version: what lands in the folder, under which
// name, and that every failure leaves nothing behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

#include "common/atomicfile.h"
#include "common/numbers.h"
#include "common/temporaryfilerecord.h"
#include "downloadrun.h"
#include "support/capturedlog.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/localhttpserver.h"
#include "support/qtprinters.h"
#include "support/rownames.h"
#include "support/specialfiles.h"
#include "support/unwritablefolder.h"
#include "update/updatedownload.h"
#include "update/updateserver.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// A body of n bytes that is not the same all through.
QByteArray patternBody(int n) {
  QByteArray body(n, '\0');
  for (int i = 0; i < n; ++i) body[i] = char((i * 7 + i / 251) & 0xff);
  return body;
}

// Starts downloading Plakato230.dmg into folder from server, which sends
// part of the file and never the rest, and waits until part of it is
// written.
void startStalledDownload(UpdateDownload& download, LocalHttpServer& server, const QString& folder) {
  server.answerOthers({LocalHttpServer::response(200, patternBody(100000)).left(20000), true});
  const UpdateServer updates = UpdateServer::fromAddress(server.base());
  download.start(updates.downloadAddress(QStringLiteral("Plakato230.dmg")), updates.tlsConfiguration(), folder,
                 QStringLiteral("Plakato230.dmg"));
  waitUntil([&] { return !server.requests.isEmpty() && download.bytesWritten() > 0; });
}

class UpdateDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureGuiApplication(); }
  FixtureDir dir;
};

TEST_F(UpdateDownloadTest, TheWholeFileLandsUnderItsName) {
  LocalHttpServer server;
  const QByteArray body = patternBody(600 * 1024);
  server.answer("/download/Plakato%202.3.0.dmg", {LocalHttpServer::response(200, body), false});
  UpdateDownload download;
  const QString folder = dir.path("Desktop");
  const DownloadOutcome outcome = runDownload(download, UpdateServer::fromAddress(server.base()), folder,
                                      QStringLiteral("Plakato 2.3.0.dmg"));
  ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
  EXPECT_EQ(outcome.savedPath, QDir(folder).filePath(QStringLiteral("Plakato 2.3.0.dmg")));
  EXPECT_EQ(fileContents(outcome.savedPath), body);
  EXPECT_EQ(folderEntries(folder), QStringList{"Plakato 2.3.0.dmg"});
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_EQ(server.requests.first().method, QByteArray("GET"));
  // Progress: shares of the announced size, rising to the whole.
  ASSERT_FALSE(outcome.progress.isEmpty());
  for (int i = 0; i < outcome.progress.size(); ++i) {
    EXPECT_GE(outcome.progress[i], 0.0);
    EXPECT_LE(outcome.progress[i], 100.0);
    if (i > 0) {
      EXPECT_GE(outcome.progress[i], outcome.progress[i - 1]);
    }
  }
  EXPECT_DOUBLE_EQ(outcome.progress.last(), 100.0);
}

TEST_F(UpdateDownloadTest, AFileAlreadyThereIsNeverWrittenOver) {
  LocalHttpServer server;
  server.answerOthers({LocalHttpServer::response(200, "new version"), false});
  const QString folder = dir.path("Desktop");
  QDir().mkpath(folder);
  for (const char* name : {"Plakato230.dmg", "Plakato230 (2).dmg"}) {
    QFile old(QDir(folder).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  UpdateDownload download;
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
  EXPECT_EQ(outcome.savedPath, QDir(folder).filePath(QStringLiteral("Plakato230 (3).dmg")));
  EXPECT_EQ(fileContents(outcome.savedPath), QByteArray("new version"));
  EXPECT_EQ(fileContents(QDir(folder).filePath(QStringLiteral("Plakato230.dmg"))), QByteArray("old"));
  EXPECT_EQ(fileContents(QDir(folder).filePath(QStringLiteral("Plakato230 (2).dmg"))), QByteArray("old"));
  EXPECT_EQ(folderEntries(folder).size(), 3);
}

TEST(NumberedFileName, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(numberedFileName(QStringLiteral("Plakato.dmg"), 1), QStringLiteral("Plakato.dmg"));
  EXPECT_EQ(numberedFileName(QStringLiteral("Plakato.dmg"), 2), QStringLiteral("Plakato (2).dmg"));
  EXPECT_EQ(numberedFileName(QStringLiteral("Plakato.tar.gz"), 3), QStringLiteral("Plakato.tar (3).gz"));
  EXPECT_EQ(numberedFileName(QStringLiteral("Plakato"), 2), QStringLiteral("Plakato (2)"));
  EXPECT_EQ(numberedFileName(QStringLiteral(".plakato"), 2), QStringLiteral(".plakato (2)"));
}

struct FailureCase {
  const char* name;
  QByteArray reply;
  bool keepOpen;
  const char* reason;  // how the reason begins (Qt's own text may follow)
  // The server stalls: the download waits 500 ms for more (else longer
  // than the test can last, so that only the server's answer ends it).
  bool stalls = false;
};

class DownloadFailures : public UpdateDownloadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailures, LeaveNothingBehind) {
  const FailureCase& c = GetParam();
  LocalHttpServer server;
  server.answerOthers({c.reply, c.keepOpen});
  UpdateDownload download;
  download.setTimeout(c.stalls ? 500 : deadlineMs(2 * kWaitMs));
  const QString folder = dir.path("Desktop");
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  EXPECT_TRUE(outcome.done) << c.name;
  EXPECT_TRUE(outcome.savedPath.isEmpty()) << c.name;
  EXPECT_TRUE(outcome.failure.startsWith(QString::fromUtf8(c.reason))) << c.name << ": " << outcome.failure.toStdString();
  EXPECT_EQ(folderEntries(folder), QStringList{}) << c.name;
  EXPECT_FALSE(download.running()) << c.name;
  // Without a size announced there is nothing to divide by: a share is only
  // ever told of a known, positive total.
  for (const double share : outcome.progress) {
    EXPECT_TRUE(std::isfinite(share)) << c.name;
    EXPECT_GE(share, 0.0) << c.name;
    EXPECT_LE(share, 100.0) << c.name;
  }
}

const QByteArray kPart = patternBody(4000);

INSTANTIATE_TEST_SUITE_P(
    Failures, DownloadFailures,
    ::testing::Values(
        FailureCase{"missing page", LocalHttpServer::response(404, "<html>not found</html>"), false,
                    "サーバーの応答：HTTP 404"},
        FailureCase{"server error", LocalHttpServer::response(503, "busy"), false, "サーバーの応答：HTTP 503"},
        FailureCase{"no size", LocalHttpServer::response(200, patternBody(5000), false), false,
                    "サーバーがファイルの大きさを示しませんでした。"},
        FailureCase{"empty", LocalHttpServer::response(200, QByteArray()), false,
                    "サーバーがファイルの大きさを示しませんでした。"},
        FailureCase{"cut short", LocalHttpServer::response(200, patternBody(10000)).left(3000), false,
                    "サーバーが接続を切りました（"},
        FailureCase{"stalls", LocalHttpServer::response(200, patternBody(10000)).left(3000), true,
                    "サーバーから応答がありません。", true},
        FailureCase{"no answer", QByteArray(), true, "サーバーから応答がありません。", true}),
    rowName<FailureCase>);

TEST_F(UpdateDownloadTest, ARefusedConnectionFails) {
  UpdateDownload download;
  const QString folder = dir.path("Desktop");
  const DownloadOutcome outcome = runDownload(
      download, UpdateServer::fromAddress(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())), folder,
      QStringLiteral("Plakato230.dmg"));
  EXPECT_TRUE(outcome.failure.startsWith(QStringLiteral("サーバーに接続できません（"))) << outcome.failure.toStdString();
  EXPECT_EQ(folderEntries(folder), QStringList{});
}

TEST_F(UpdateDownloadTest, AMissingFolderIsMade) {
  LocalHttpServer server;
  server.answerOthers({LocalHttpServer::response(200, "file"), false});
  UpdateDownload download;
  const QString folder = dir.path("home/nobody/Desktop");
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
  EXPECT_EQ(fileContents(QDir(folder).filePath(QStringLiteral("Plakato230.dmg"))), QByteArray("file"));
}

TEST_F(UpdateDownloadTest, AFolderThatTakesNoFileFailsWithoutARequest) {
  LocalHttpServer server;
  server.answerOthers({LocalHttpServer::response(200, "file"), false});
  const QString folder = dir.path("Desktop");
  QDir().mkpath(folder);
  UnwritableFolder locked(folder);
  if (!locked.active()) GTEST_SKIP() << "the folder cannot be made unwritable here";
  UpdateDownload download;
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  EXPECT_FALSE(outcome.failure.isEmpty());
  EXPECT_TRUE(server.requests.isEmpty());
  EXPECT_EQ(folderEntries(folder), QStringList{});
}

TEST_F(UpdateDownloadTest, AStoppedDownloadLeavesNothing) {
  LocalHttpServer server;
  const QString folder = dir.path("Desktop");
  auto download = std::make_unique<UpdateDownload>();
  startStalledDownload(*download, server, folder);
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_TRUE(download->running());
  // Nothing under the file's name while it is incomplete.
  EXPECT_FALSE(folderEntries(folder).contains(QStringLiteral("Plakato230.dmg")));
  download.reset();
  EXPECT_EQ(folderEntries(folder), QStringList{});
}

// The partial file is hidden in the folder under a name of the temporary
// files' pattern and listed in the record of temporary files while it is
// written. A kill frees the record entry's lock with the process: the next
// start's sweep then removes the file (here the entry is taken as a kill
// leaves it, copied into a record of its own whose lock nobody holds), and
// nothing is left on the desktop.
TEST_F(UpdateDownloadTest, APartialFileAKillLeavesIsRemovedAtTheNextStart) {
  const QString record = dir.path("record");
  setTemporaryFileRecordFolder(record);
  const auto noRecord = qScopeGuard([] { setTemporaryFileRecordFolder(QString()); });
  LocalHttpServer server;
  const QString folder = dir.path("Desktop");
  auto download = std::make_unique<UpdateDownload>();
  startStalledDownload(*download, server, folder);
  ASSERT_TRUE(download->running());
  ASSERT_GT(download->bytesWritten(), 0);

  const QStringList partial = folderEntries(folder);
  ASSERT_EQ(partial.size(), 1);
  EXPECT_TRUE(partial[0].startsWith(QStringLiteral(".Plakato230.dmg."))) << partial[0].toStdString();
  EXPECT_TRUE(isTemporaryFileName(QFile::encodeName(partial[0])));
  const QStringList entries = folderEntries(record);
  ASSERT_EQ(entries.size(), 1);
  const QByteArray entry = fileContents(QDir(record).filePath(entries[0]));
  EXPECT_EQ(entry, QFile::encodeName(QDir(folder).absolutePath()) + '\0' + QFile::encodeName(partial[0]) + '\0');
  // The entry's writer still runs: the sweep leaves it and its file.
  EXPECT_EQ(removeLeftoverTemporaryFiles(record), QStringList{});
  EXPECT_EQ(folderEntries(folder), partial);

  const QString afterKill = dir.path("record after a kill");
  ASSERT_TRUE(QDir().mkpath(afterKill));
  ASSERT_TRUE(QFile::copy(QDir(record).filePath(entries[0]), QDir(afterKill).filePath(entries[0])));
  EXPECT_EQ(removeLeftoverTemporaryFiles(afterKill), QStringList{QDir(folder).filePath(partial[0])});
  EXPECT_EQ(folderEntries(folder), QStringList{});
  EXPECT_EQ(folderEntries(afterKill), QStringList{});

  download.reset();
  EXPECT_EQ(folderEntries(record), QStringList{});
}

TEST_F(UpdateDownloadTest, CertificatesAreCheckedForTheDownloadToo) {
  TestCertificates certificates;
  ASSERT_TRUE(certificates.ok()) << certificates.error().toStdString();
  LocalHttpServer server(certificates);
  server.answerOthers({LocalHttpServer::response(200, "signed"), false});
  const QString folder = dir.path("Desktop");
  {
    UpdateDownload download;
    const DownloadOutcome refused =
        runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
    EXPECT_TRUE(refused.failure.startsWith(QStringLiteral("サーバーの証明書を確かめられません（")))
        << refused.failure.toStdString();
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(folderEntries(folder), QStringList{});
  }
  UpdateDownload download;
  const DownloadOutcome trusted = runDownload(download, UpdateServer::fromAddress(server.base(), certificates.authorityFile()),
                                      folder, QStringLiteral("Plakato230.dmg"));
  ASSERT_TRUE(trusted.failure.isEmpty()) << trusted.failure.toStdString();
  EXPECT_EQ(fileContents(trusted.savedPath), QByteArray("signed"));
}

// ---------------------------------------------------------------------------
// The file streams to disk: whatever the server sends, the download holds no
// more than its read buffer, and stops where the size runs out.

struct StreamCase {
  const char* name;
  LocalHttpServer::Answer answer;
  qint64 sizeLimit;
  const char* failure;  // empty: the file is kept
  qint64 keptBytes;
};

class StreamedDownloads : public UpdateDownloadTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamedDownloads, HoldNoMoreThanTheReadBuffer) {
  const StreamCase& c = GetParam();
  LocalHttpServer server;
  server.answerOthers(c.answer);
  UpdateDownload download;
  download.setSizeLimit(c.sizeLimit);
  const QString folder = dir.path("Desktop");
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  ASSERT_TRUE(outcome.done) << c.name;
  EXPECT_GT(download.peakBytesHeld(), 0) << c.name;
  // The network hands over a read buffer at a time, and once the answer has
  // ended whatever it still held: never more than two buffers, whatever the
  // size of the body.
  EXPECT_LE(download.peakBytesHeld(), 2 * kDownloadReadBuffer) << c.name;
  EXPECT_FALSE(download.running()) << c.name;
  const QString failure = QString::fromUtf8(c.failure);
  EXPECT_EQ(outcome.failure, failure) << c.name;
  if (!failure.isEmpty()) {
    EXPECT_EQ(folderEntries(folder), QStringList{}) << c.name;
    return;
  }
  const QByteArray kept = fileContents(outcome.savedPath);
  EXPECT_EQ(kept.size(), c.keptBytes) << c.name;
  EXPECT_EQ(kept.left(64 * 1024), patternBody(64 * 1024)) << c.name;
}

constexpr qint64 kMb = 1024 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Bodies, StreamedDownloads,
    ::testing::Values(
        StreamCase{"endless without a size", LocalHttpServer::streamedBody(LocalHttpServer::kEndless, -1), 8 * kMb,
                   "大きさを示さないファイルの上限（8 MB）を超えました。", 0},
        StreamCase{"endless past its announced size",
                   LocalHttpServer::streamedBody(LocalHttpServer::kEndless, kMb, true), kDownloadSizeLimit,
                   "サーバーが示した大きさ（1,048,576 バイト）を超えて届きました。", 0},
        StreamCase{"larger than announced", LocalHttpServer::streamedBody(3 * kMb, kMb, true), kDownloadSizeLimit,
                   "サーバーが示した大きさ（1,048,576 バイト）を超えて届きました。", 0},
        StreamCase{"32 MB as announced", LocalHttpServer::streamedBody(32 * kMb, 32 * kMb), kDownloadSizeLimit, "",
                   32 * kMb}),
    rowName<StreamCase>);

TEST(SizeText, NamesWholeGigabytesAndMegabytes) {
  EXPECT_EQ(sizeText(kDownloadSizeLimit), QStringLiteral("2 GB"));
  EXPECT_EQ(sizeText(8 * kMb), QStringLiteral("8 MB"));
  EXPECT_EQ(sizeText(1536 * kMb), QStringLiteral("1536 MB"));
  EXPECT_EQ(sizeText(1000), QStringLiteral("1000 バイト"));
}

// The finished file is as readable as any other download under the user's
// umask, not private to its owner as its temporary file was.
class DownloadedFileMode : public UpdateDownloadTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(DownloadedFileMode, FollowsTheUmask) {
  const mode_t mask = GetParam();
  LocalHttpServer server;
  server.answerOthers({LocalHttpServer::response(200, "file"), false});
  const mode_t saved = ::umask(mask);
  UpdateDownload download;
  const DownloadOutcome outcome = runDownload(download, UpdateServer::fromAddress(server.base()),
                                              dir.path("Desktop"), QStringLiteral("Plakato230.dmg"));
  ::umask(saved);
  ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(outcome.savedPath).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
}

INSTANTIATE_TEST_SUITE_P(Umasks, DownloadedFileMode, ::testing::Values(mode_t(022), mode_t(077), mode_t(002)));

// ---------------------------------------------------------------------------
// The announced size: more than the bound or than the disk takes is refused
// before a byte of it is written.

TEST_F(UpdateDownloadTest, ATerabyteAnnouncedIsRefusedBeforeAByteIsWritten) {
  constexpr qint64 kTerabyte = 1024LL * 1024 * 1024 * 1024;
  LocalHttpServer server;
  // Were the announcement believed, 16 MB would be written before the
  // server hangs up.
  server.answerOthers(LocalHttpServer::streamedBody(16 * kMb, kTerabyte));
  UpdateDownload download;
  const QString folder = dir.path("Desktop");
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  EXPECT_EQ(outcome.failure,
            QStringLiteral("サーバーが示した大きさ（1,099,511,627,776 バイト）がダウンロードの上限（2 GB）を超えています。"));
  EXPECT_EQ(download.bytesWritten(), 0);
  EXPECT_EQ(folderEntries(folder), QStringList{});
  EXPECT_FALSE(download.running());
}

struct AnnouncedCase {
  const char* name;
  qint64 announced;
  qint64 sizeLimit;
  qint64 freeBytes;     // what the free-space query answers; -1: it cannot tell
  const char* failure;  // empty: the file is kept
};

class AnnouncedSizes : public UpdateDownloadTest, public ::testing::WithParamInterface<AnnouncedCase> {};

TEST_P(AnnouncedSizes, AreHeldToTheBoundAndTheFreeSpace) {
  const AnnouncedCase& c = GetParam();
  const QString failure = QString::fromUtf8(c.failure);
  LocalHttpServer server;
  // A refused size is announced over a body of at most 16 MB: were it taken,
  // that much would be written before the server hangs up.
  server.answerOthers(
      LocalHttpServer::streamedBody(failure.isEmpty() ? c.announced : std::min(c.announced, 16 * kMb), c.announced));
  UpdateDownload download;
  download.setSizeLimit(c.sizeLimit);
  QStringList asked;
  download.setFreeSpaceQuery([&](const QString& folder) {
    asked << folder;
    return c.freeBytes;
  });
  const QString folder = dir.path("Desktop");
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  EXPECT_EQ(outcome.failure, failure) << c.name;
  for (const QString& where : asked) EXPECT_EQ(where, folder) << c.name;
  if (!failure.isEmpty()) {
    EXPECT_EQ(download.bytesWritten(), 0) << c.name;
    EXPECT_EQ(folderEntries(folder), QStringList{}) << c.name;
    return;
  }
  EXPECT_EQ(QFileInfo(outcome.savedPath).size(), c.announced) << c.name;
  EXPECT_EQ(folderEntries(folder), QStringList{"Plakato230.dmg"}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AnnouncedSizes,
    ::testing::Values(
        AnnouncedCase{"over the bound", 16 * kMb, 8 * kMb, -1,
                      "サーバーが示した大きさ（16,777,216 バイト）がダウンロードの上限（8 MB）を超えています。"},
        AnnouncedCase{"one byte over the bound", 8 * kMb + 1, 8 * kMb, -1,
                      "サーバーが示した大きさ（8,388,609 バイト）がダウンロードの上限（8 MB）を超えています。"},
        AnnouncedCase{"the bound itself", 8 * kMb, 8 * kMb, -1, ""},
        AnnouncedCase{"over the free space", 4 * kMb, kDownloadSizeLimit, kMb,
                      "サーバーが示した大きさ（4,194,304 バイト）が保存先の空き領域（1,048,576 バイト）を超えています。"},
        AnnouncedCase{"one byte over the free space", kMb, kDownloadSizeLimit, kMb - 1,
                      "サーバーが示した大きさ（1,048,576 バイト）が保存先の空き領域（1,048,575 バイト）を超えています。"},
        AnnouncedCase{"the free space itself", kMb, kDownloadSizeLimit, kMb, ""},
        AnnouncedCase{"free space unknown", kMb, kDownloadSizeLimit, -1, ""}),
    rowName<AnnouncedCase>);

// The free space asked is that of the disk the folder lies on.
TEST_F(UpdateDownloadTest, MoreThanTheDiskHoldsIsRefused) {
  const QString folder = dir.path("Desktop");
  QDir().mkpath(folder);
  const qint64 free = freeSpace(folder);
  ASSERT_GT(free, 0);
  // Well above what is free even if the disk's use changes meanwhile.
  const qint64 announced = 2 * free + 1024 * kMb;
  LocalHttpServer server;
  server.answerOthers(LocalHttpServer::streamedBody(kMb, announced));
  UpdateDownload download;
  download.setSizeLimit(std::numeric_limits<qint64>::max());
  const DownloadOutcome outcome =
      runDownload(download, UpdateServer::fromAddress(server.base()), folder, QStringLiteral("Plakato230.dmg"));
  EXPECT_TRUE(outcome.failure.startsWith(QStringLiteral("サーバーが示した大きさ（%1 バイト）が保存先の空き領域（").arg(groupedNumber(announced))))
      << outcome.failure.toStdString();
  EXPECT_TRUE(outcome.failure.endsWith(QStringLiteral(" バイト）を超えています。"))) << outcome.failure.toStdString();
  EXPECT_EQ(download.bytesWritten(), 0);
  EXPECT_EQ(folderEntries(folder), QStringList{});
}

// ---------------------------------------------------------------------------
// The reasons are Japanese, with the system's own text beside them.

TEST_F(UpdateDownloadTest, ANameThatCannotBeNumberedFailsInJapanese) {
  LocalHttpServer server;
  server.answerOthers({LocalHttpServer::response(200, "new"), false});
  const QString folder = dir.path("Desktop");
  QDir().mkpath(folder);
  // 255 bytes: the name is there already, and " (2)" makes it too long.
  const QString name = QString(251, QLatin1Char('p')) + QStringLiteral(".dmg");
  QFile old(QDir(folder).filePath(name));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  UpdateDownload download;
  const DownloadOutcome outcome = runDownload(download, UpdateServer::fromAddress(server.base()), folder, name);
  EXPECT_TRUE(outcome.failure.startsWith(QStringLiteral("書き込めません：ファイル名が長すぎます（")))
      << outcome.failure.toStdString();
  EXPECT_EQ(folderEntries(folder), QStringList{name});
  EXPECT_EQ(fileContents(old.fileName()), QByteArray("old"));
}

// A disk that fills while a file of unannounced size arrives (a file-size
// limit, as the process sees a full disk): the write that crosses it stops
// short, and the reason is the system's, not Qt's "Unknown error" for the
// short write. Written in pieces of every size the network hands over, the
// file's own buffer included.
TEST_F(UpdateDownloadTest, ADiskThatFillsIsNamedAsTheSystemSays) {
  for (const qint64 limit : {kMb + 1000, 3 * kMb + 17}) {
    SCOPED_TRACE(limit);
    LocalHttpServer server;
    server.answerOthers(LocalHttpServer::streamedBody(8 * kMb, -1, true));
    const QString folder = dir.path(QStringLiteral("Desktop-%1").arg(limit));
    QDir().mkpath(folder);
    UpdateDownload download;
    DownloadOutcome outcome;
    {
      const FileSizeLimit full(static_cast<rlim_t>(limit));
      outcome = runDownload(download, UpdateServer::fromAddress(server.base()), folder,
                            QStringLiteral("Plakato230.dmg"));
    }
    EXPECT_EQ(outcome.failure,
              QStringLiteral("書き込めません：ファイルが大きすぎます（%1）").arg(fileTooLargeReason()));
    EXPECT_EQ(folderEntries(folder), QStringList{});
  }
}

struct NetworkReasonCase {
  QNetworkReply::NetworkError error;
  const char* qtText;
  const char* reason;
};

class NetworkReasons : public ::testing::TestWithParam<NetworkReasonCase> {};

TEST_P(NetworkReasons, AreJapaneseWithQtsTextBeside) {
  const NetworkReasonCase& c = GetParam();
  EXPECT_EQ(networkFailureReason(c.error, QString::fromUtf8(c.qtText)), QString::fromUtf8(c.reason)) << c.error;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, NetworkReasons,
    ::testing::Values(
        NetworkReasonCase{QNetworkReply::ConnectionRefusedError, "Connection refused",
                          "サーバーに接続できません（Connection refused）"},
        NetworkReasonCase{QNetworkReply::RemoteHostClosedError, "Connection closed",
                          "サーバーが接続を切りました（Connection closed）"},
        NetworkReasonCase{QNetworkReply::HostNotFoundError, "Host updates.example.com not found",
                          "サーバーが見つかりません（Host updates.example.com not found）"},
        NetworkReasonCase{QNetworkReply::TimeoutError, "Socket operation timed out",
                          "サーバーから応答がありません（Socket operation timed out）"},
        NetworkReasonCase{QNetworkReply::SslHandshakeFailedError, "SSL handshake failed",
                          "サーバーの証明書を確かめられません（SSL handshake failed）"},
        NetworkReasonCase{QNetworkReply::TemporaryNetworkFailureError, "Network unreachable",
                          "ネットワークに接続できません（Network unreachable）"},
        NetworkReasonCase{QNetworkReply::ProxyNotFoundError, "Proxy not found",
                          "プロキシサーバーを通して接続できません（Proxy not found）"},
        NetworkReasonCase{QNetworkReply::ProtocolFailure, "Invalid chunk size",
                          "サーバーの応答を読めません（Invalid chunk size）"},
        NetworkReasonCase{QNetworkReply::UnknownNetworkError, "", "ネットワークのエラーが起きました"}));

// ---------------------------------------------------------------------------
// Expected ends leave nothing on standard error: Qt says nothing of a reply
// the download has stopped, refused or seen end.

struct QuietCase {
  const char* name;
  LocalHttpServer::Answer answer;
  bool stoppedByItsOwner;  // the download is dropped while it runs
};

class QuietEnds : public UpdateDownloadTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietEnds, SayNothingOnStandardError) {
  const QuietCase& c = GetParam();
  LocalHttpServer server;
  server.answerOthers(c.answer);
  const QString folder = dir.path("Desktop");
  const UpdateServer updates = UpdateServer::fromAddress(server.base());
  CapturedLog log;
  auto download = std::make_unique<UpdateDownload>();
  download->setTimeout(500);
  if (c.stoppedByItsOwner) {
    download->start(updates.downloadAddress(QStringLiteral("Plakato230.dmg")), updates.tlsConfiguration(), folder,
                    QStringLiteral("Plakato230.dmg"));
    ASSERT_TRUE(waitUntil([&] { return server.bytesStreamed >= 4 * kDownloadReadBuffer; })) << c.name;
    ASSERT_TRUE(download->running()) << c.name;
  } else {
    const DownloadOutcome outcome = runDownload(*download, updates, folder, QStringLiteral("Plakato230.dmg"));
    EXPECT_FALSE(outcome.failure.isEmpty()) << c.name;
  }
  download.reset();
  // What the network had on its way when the download ended comes in now.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_TRUE(log.lines.isEmpty()) << c.name << ": " << log.lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(folderEntries(folder), QStringList{}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, QuietEnds,
    ::testing::Values(
        QuietCase{"missing page", {LocalHttpServer::response(404, "<html>not found</html>"), false}, false},
        QuietCase{"missing page, long", {LocalHttpServer::response(404, QByteArray(4 * 1024 * 1024, 'x')), false},
                  false},
        QuietCase{"server error", {LocalHttpServer::response(500, "down"), true}, false},
        QuietCase{"stalls", {LocalHttpServer::response(200, patternBody(10000)).left(3000), true}, false},
        QuietCase{"no answer", LocalHttpServer::silence(), false},
        QuietCase{"cut short", {LocalHttpServer::response(200, patternBody(10000)).left(3000), false}, false},
        QuietCase{"past its announced size", LocalHttpServer::streamedBody(3 * kMb, kMb, true), false},
        QuietCase{"a terabyte announced", LocalHttpServer::streamedBody(16 * kMb, 1024 * 1024 * kMb), false},
        QuietCase{"stopped by its owner", LocalHttpServer::streamedBody(LocalHttpServer::kEndless, -1), true}),
    rowName<QuietCase>);

}  // namespace

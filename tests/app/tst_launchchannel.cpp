// Later launches hand their documents to the running instance.

#include <QtTest>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/instancelock.h"
#include "app/launchchannel.h"
#include "common/nativepaths.h"
#include "common/termination.h"
#include "support/deadlines.h"
#include "support/fixtures.h"

using namespace plakato;
using plakato::testing::deadlineMs;

namespace {

// A socket file with nobody listening, as a killed instance leaves it.
bool leaveStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  if (size_t(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);  // the file stays behind
  return bound && QFileInfo::exists(path);
}

}  // namespace

class LaunchChannelTest : public QObject {
  Q_OBJECT

 private slots:
  void namesDependOnUserAndSettingsFolder() {
    const QString a = LaunchChannel::nameFor("alice:1000", "/home/alice/.local/share/Velmora/doririvazi");
    QCOMPARE(LaunchChannel::nameFor("alice:1000", "/home/alice/.local/share/Velmora/doririvazi"), a);
    QVERIFY(LaunchChannel::nameFor("alice:1000", "/tmp/test-1/Velmora/doririvazi") != a);
    QVERIFY(LaunchChannel::nameFor("bob:1001", "/home/alice/.local/share/Velmora/doririvazi") != a);
    QVERIFY(QFileInfo(a).fileName().startsWith(QStringLiteral("plakato-")));
  }

  void theDefaultNameFollowsTheSettingsFolder() {
    QTemporaryDir one, two;
    qputenv("XDG_DATA_HOME", QFile::encodeName(one.path()));
    const QString first = LaunchChannel::defaultName();
    qputenv("XDG_DATA_HOME", QFile::encodeName(two.path()));
    const QString second = LaunchChannel::defaultName();
    qunsetenv("XDG_DATA_HOME");
    QVERIFY(first != second);
  }

  void documentsReachTheRunningInstance() {
    QTemporaryDir dir;
    const QString name = dir.filePath("channel");
    LaunchChannel server(name);
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    // Only the owner may open the socket.
    const QFile::Permissions permissions = QFileInfo(name).permissions();
    QVERIFY(!(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));

    QSignalSpy received(&server, &LaunchChannel::documentsReceived);
    LaunchChannel::Forwarding result = LaunchChannel::Forwarding::Failed;
    const QStringList documents{"/abs/a.pdf", "relative/b.png", "/with space/日本語.jpg"};
    std::thread client([&] { result = LaunchChannel::forward(name, documents); });
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, deadlineMs());
    client.join();
    QCOMPARE(result, LaunchChannel::Forwarding::Delivered);
    const QStringList got = received.first().first().toStringList();
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0], QStringLiteral("/abs/a.pdf"));
    QCOMPARE(got[1], QFileInfo(QStringLiteral("relative/b.png")).absoluteFilePath());
    QCOMPARE(got[2], QStringLiteral("/with space/日本語.jpg"));

    // A later launch without documents is delivered as an empty batch.
    std::thread plain([&] { result = LaunchChannel::forward(name, {}); });
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, deadlineMs());
    plain.join();
    QCOMPARE(result, LaunchChannel::Forwarding::Delivered);
    QCOMPARE(received.last().first().toStringList(), QStringList{});
  }

  // A name that is not UTF-8 arrives with its bytes; a relative one is made
  // absolute from the working folder's bytes, whose own name is not UTF-8.
  void namesThatAreNotUtf8ArriveAsTheirBytes() {
    plakato::testing::FixtureDir dir;
    const QString name = dir.path("bytes");
    LaunchChannel server(name);
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    QSignalSpy received(&server, &LaunchChannel::documentsReceived);
    const QByteArray folder = QFile::encodeName(dir.root()) + "/\x8e\xca\x90\x5e";
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    // The working folder is changed only while the launch makes its paths.
    const QByteArray before = QFile::encodeName(QDir::currentPath());
    std::atomic<bool> made{false};
    LaunchChannel::Forwarding result = LaunchChannel::Forwarding::Failed;
    QCOMPARE(::chdir(folder.constData()), 0);
    std::thread client([&] {
      result = LaunchChannel::forward(
          name, {decodeNativePath("/abs/\x83\x65\x83\x58\x83\x67.pdf"), decodeNativePath("b\xff.png")});
      made = true;
    });
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, deadlineMs());
    QTRY_VERIFY_WITH_TIMEOUT(made, deadlineMs());
    client.join();
    QCOMPARE(::chdir(before.constData()), 0);
    QCOMPARE(result, LaunchChannel::Forwarding::Delivered);
    const QStringList got = received.first().first().toStringList();
    QCOMPARE(got.size(), 2);
    QCOMPARE(encodeNativePath(got[0]), QByteArray("/abs/\x83\x65\x83\x58\x83\x67.pdf"));
    QCOMPARE(encodeNativePath(got[1]), folder + "/b\xff.png");
  }

  void aHeldChannelKeepsBatchesInOrderUntilReleased() {
    QTemporaryDir dir;
    const QString name = dir.filePath("held");
    LaunchChannel server(name);
    QVERIFY(server.listen());
    server.hold();
    QSignalSpy received(&server, &LaunchChannel::documentsReceived);
    std::atomic<int> delivered{0};
    std::atomic<bool> done{false};
    std::thread client([&] {
      for (const QStringList& batch : {QStringList{"/a/1.pdf"}, QStringList{"/a/2.pdf", "/a/3.pdf"}}) {
        if (LaunchChannel::forward(name, batch) == LaunchChannel::Forwarding::Delivered) ++delivered;
      }
      done = true;
    });
    // Both batches are taken (the later launches end) but not handed on.
    QTRY_VERIFY_WITH_TIMEOUT(done, deadlineMs());
    client.join();
    QCOMPARE(delivered.load(), 2);
    QTest::qWait(100);
    QCOMPARE(received.count(), 0);
    server.release();
    QCOMPARE(received.count(), 2);
    QCOMPARE(received[0].first().toStringList(), QStringList{"/a/1.pdf"});
    QCOMPARE(received[1].first().toStringList(), (QStringList{"/a/2.pdf", "/a/3.pdf"}));
    // Released, later batches go on at once.
    std::thread later([&] { LaunchChannel::forward(name, {"/a/4.pdf"}); });
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 3, deadlineMs());
    later.join();
    QCOMPARE(received[2].first().toStringList(), QStringList{"/a/4.pdf"});
  }

  void nobodyListening() {
    QTemporaryDir dir;
    QCOMPARE(LaunchChannel::forward(dir.filePath("none"), {"/a.pdf"}, 1000), LaunchChannel::Forwarding::NoInstance);
  }

  void aStaleChannelIsRemovedNotTrusted() {
    QTemporaryDir dir;
    const QString name = dir.filePath("stale");
    QVERIFY(leaveStaleSocket(name));
    QCOMPARE(LaunchChannel::forward(name, {"/a.pdf"}, 1000), LaunchChannel::Forwarding::NoInstance);
    LaunchChannel server(name);
    QVERIFY2(server.listen(), qPrintable(server.errorString()));
    QSignalSpy received(&server, &LaunchChannel::documentsReceived);
    LaunchChannel::Forwarding result = LaunchChannel::Forwarding::Failed;
    std::thread client([&] { result = LaunchChannel::forward(name, {"/b.pdf"}); });
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, deadlineMs());
    client.join();
    QCOMPARE(result, LaunchChannel::Forwarding::Delivered);
  }

  void aLiveChannelIsNotTakenOver() {
    QTemporaryDir dir;
    const QString name = dir.filePath("live");
    LaunchChannel first(name);
    QVERIFY(first.listen());
    // The second instance's listen runs on another thread while this one
    // serves the first.
    bool secondListened = true;
    std::unique_ptr<QThread> other(QThread::create([&] {
      LaunchChannel again(name);
      secondListened = again.listen();
    }));
    other->start();
    QTRY_VERIFY_WITH_TIMEOUT(other->isFinished(), deadlineMs());
    QVERIFY(!secondListened);
    QVERIFY(QFileInfo::exists(name));
  }

  // The lock decides: a launch while another instance holds it hands its
  // documents over, whether or not it could have listened itself.
  void aLaunchWhileTheLockIsHeldHandsItsDocumentsOver() {
    QTemporaryDir dir;
    const QString name = dir.filePath("locked");
    LaunchChannel first(name);
    QCOMPARE(first.claimOrHandOver({"/first.pdf"}), LaunchChannel::Launch::Run);
    QVERIFY(QFileInfo::exists(name + ".lock"));
    QSignalSpy received(&first, &LaunchChannel::documentsReceived);
    LaunchChannel::Launch second = LaunchChannel::Launch::Failed;
    std::thread other([&] {
      LaunchChannel again(name);
      second = again.claimOrHandOver({"/second.pdf"}, deadlineMs());
    });
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, deadlineMs());
    other.join();
    QCOMPARE(second, LaunchChannel::Launch::HandedOver);
    QCOMPARE(received.first().first().toStringList(), QStringList{"/second.pdf"});
  }

  // A request to end the program (SIGTERM, SIGINT) ends a launch that waits
  // to hand its documents to the instance holding the lock, long before its
  // time to wait is up: whether that instance does not listen yet or takes
  // the connection and never answers.
  void aLaunchAskedToEndStopsHandingOver_data() {
    QTest::addColumn<bool>("listens");
    QTest::newRow("not listening yet") << false;
    QTest::newRow("listening, never answering") << true;
  }
  void aLaunchAskedToEndStopsHandingOver() {
    QFETCH(bool, listens);
    QTemporaryDir dir;
    const QString name = dir.filePath("silent");
    InstanceLock holder(name + ".lock");
    QCOMPARE(holder.tryLock(), InstanceLock::Attempt::Taken);
    QLocalServer silent;  // takes connections, answers none
    if (listens) QVERIFY(silent.listen(name));
    std::atomic<bool> done{false};
    LaunchChannel::Launch result = LaunchChannel::Launch::HandedOver;
    std::thread launch([&] {
      LaunchChannel channel(name);
      result = channel.claimOrHandOver({"/a.pdf"}, 120000);
      done = true;
    });
    // Whatever happens below, the launch is asked to end and waited for.
    const auto end = qScopeGuard([&] {
      noteTerminationRequest();
      launch.join();
      clearTerminationRequest();
    });
    if (listens) {
      QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), deadlineMs());  // the documents wait for an answer
    } else {
      QTest::qWait(300);  // a few rounds of looking for the channel
    }
    QVERIFY(!done);
    noteTerminationRequest();
    QTRY_VERIFY_WITH_TIMEOUT(done, deadlineMs());
    QCOMPARE(result, LaunchChannel::Launch::Stopped);
  }

  // A lock left by an instance that was killed (its process is gone) is
  // taken over, however recent it is.
  void aLockOfAnEndedProcessIsTakenOver() {
    QTemporaryDir dir;
    const QString name = dir.filePath("stale");
    const pid_t child = ::fork();
    if (child == 0) {
      QLockFile lock(name + ".lock");
      ::_exit(lock.tryLock(0) ? 0 : 1);  // ends without unlocking
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(QFileInfo::exists(name + ".lock"));
    LaunchChannel channel(name);
    QCOMPARE(channel.claimOrHandOver({}, 2000), LaunchChannel::Launch::Run);
  }

  // One holder at a time; the file is there while the lock is held and gone
  // once it is freed, after which the next launch takes it.
  void theLockFileIsHeldByOneAndRemovedWhenFreed() {
    QTemporaryDir dir;
    const QString path = dir.filePath("instance.lock");
    InstanceLock first(path);
    InstanceLock second(path);
    QCOMPARE(first.tryLock(), InstanceLock::Attempt::Taken);
    QCOMPARE(first.tryLock(), InstanceLock::Attempt::Taken);
    QCOMPARE(second.tryLock(), InstanceLock::Attempt::Held);
    QVERIFY(QFileInfo::exists(path));
    QFile holder(path);
    QVERIFY(holder.open(QIODevice::ReadOnly));
    QCOMPARE(holder.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    holder.close();

    first.unlock();
    QVERIFY(!first.isLocked());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(second.tryLock(), InstanceLock::Attempt::Taken);
    QCOMPARE(first.tryLock(), InstanceLock::Attempt::Held);
    second.unlock();

    // A channel that ran frees its lock when it ends.
    const QString name = dir.filePath("ended");
    {
      LaunchChannel channel(name);
      QCOMPARE(channel.claimOrHandOver({}), LaunchChannel::Launch::Run);
      QVERIFY(QFileInfo::exists(name + ".lock"));
    }
    QVERIFY(!QFileInfo::exists(name + ".lock"));
    LaunchChannel next(name);
    QCOMPARE(next.claimOrHandOver({}, 2000), LaunchChannel::Launch::Run);
  }

  // A folder where no file can be made: the program runs alone and says why.
  void aLockThatCannotBeMadeRunsAlone() {
    QTemporaryDir dir;
    LaunchChannel channel(dir.filePath("missing/folder/channel"));
    QCOMPARE(channel.claimOrHandOver({}), LaunchChannel::Launch::RunAlone);
    QVERIFY(channel.errorString().contains("cannot make the lock file"));
  }

  void garbageIsRefused() {
    QTemporaryDir dir;
    const QString name = dir.filePath("garbage");
    LaunchChannel server(name);
    QVERIFY(server.listen());
    QSignalSpy received(&server, &LaunchChannel::documentsReceived);
    std::atomic<bool> sent{false}, dropped{false}, done{false};
    std::thread client([&] {
      QLocalSocket socket;
      socket.connectToServer(name);
      if (socket.waitForConnected(deadlineMs())) {
        socket.write(QByteArray(64, 'x'));
        sent = socket.waitForBytesWritten(deadlineMs());
        dropped = socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(deadlineMs());
      }
      done = true;
    });
    // The server's side runs here, in the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(done, deadlineMs(2 * testing::kWaitMs));
    client.join();
    QVERIFY(sent);
    QVERIFY(dropped);  // the connection was dropped
    QTRY_COMPARE_WITH_TIMEOUT(server.findChildren<QLocalSocket*>().size(), 0, deadlineMs());
    QCOMPARE(received.count(), 0);
  }
};

QTEST_MAIN(LaunchChannelTest)
#include "tst_launchchannel.moc"

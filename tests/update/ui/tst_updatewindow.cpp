// The update window: its design, the link, and the download into the desktop
// folder through its button.

#include <QtTest>

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/startup.h"
#include "common/ui/uifont.h"
#include "linkchecks.h"
#include "support/capturedlog.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/localhttpserver.h"
#include "support/openedaddresses.h"
#include "support/scripteddialogs.h"
#include "update/ui/linklabel.h"
#include "update/ui/updatewindow.h"
#include "update/updatedownload.h"
#include "update/updateserver.h"

using namespace plakato;
using plakato::testing::CapturedLog;
using plakato::testing::coloursWhenPointedAt;
using plakato::testing::deadlineMs;
using plakato::testing::fileContents;
using plakato::testing::folderEntries;
using plakato::testing::LocalHttpServer;
using plakato::testing::OpenedAddresses;
using plakato::testing::pressAndRelease;
using plakato::testing::ScopedDialogs;

// Every test gets a fresh temporary HOME, because the downloads land in its Desktop folder;
// cleanup closes any window left open before that home is removed.
class UpdateWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home_;
  // HOME as it was before init, written back in cleanup.
  QByteArray savedHome_;

  // The folder downloads are expected to land in; it does not exist until a test or a download
  // creates it.
  QString desktop() const { return home_->filePath(QStringLiteral("Desktop")); }

  // Offers fileName from server, as start-up does, and presses
  // "最新版をダウンロード".
  static UpdateWindow* offerAndPressDownload(const LocalHttpServer& server, const QString& fileName) {
    // The window is reached only through UpdateWindow::offer, as start-up reaches it, and the
    // click starts the download.
    UpdateWindow* window = UpdateWindow::offer(UpdateServer::fromAddress(server.base()), fileName);
    QTest::mouseClick(window->downloadButton(), Qt::LeftButton);
    return window;
  }

  // The last line of every refusal: where the new version can be had, the
  // site the window's link opens.
  static QString toTheSite(const UpdateWindow* window) {
    // The ending is built from the address the window's own link holds; in
    // aFailedDownloadSaysSoAndKeepsNothing that is server.base() plus "/".
    return QStringLiteral("\n最新版はWebサイト（") + window->siteLink()->address().toString() +
           QStringLiteral("）からダウンロードしてください。");
  }

  // Closes the window on screen, if any, and lets it go.
  static void closeCurrent() {
    if (UpdateWindow* window = UpdateWindow::current()) window->close();
    // Delivers the DeferredDelete events, so the window is really gone before the next test or
    // before HOME is restored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void initTestCase() { applyApplicationLook(); }

  // The desktop folder follows HOME; a fresh, empty home for every test, with
  // no Desktop folder yet.
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    savedHome_ = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home_->path()));
    // XDG_CONFIG_HOME is pointed into the temporary home as well, so nothing the window writes
    // reaches the real user configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_->filePath(QStringLiteral(".config"))));
  }
  void cleanup() {
    closeCurrent();
    qputenv("HOME", savedHome_);
    qunsetenv("XDG_CONFIG_HOME");
    home_.reset();
  }

  void design() {
    // Constructed directly rather than offered, which shows the design before any offer: the
    // progress bar and download button are hidden here, while offer shows the button.
    UpdateWindow window(UpdateServer::fromAddress(QStringLiteral("https://updates.example.com")),
                        QStringLiteral("Plakato230.dmg"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Plakato Ver.2.2.1"));
    QCOMPARE(window.size(), QSize(310, 130));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // Unlike the about box, this window keeps the title-bar close button but offers no minimise or
    // maximise.
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    struct {
      QWidget* control;
      QRect geometry;
      const char* text;
      bool hidden;
    } rows[] = {
        {window.iconCanvas(), {18, 16, 48, 48}, "", false},
        {window.foundLabel(), {78, 17, 220, 20}, "新しいバージョンが見つかりました。", false},
        {window.closeButton(), {232, 93, 60, 20}, "閉じる", false},
        {window.downloadProgress(), {20, 68, 200, 20}, "", true},
        {window.siteLink(), {78, 43, 220, 20}, "サイトを見に行く https://updates.example.com/", false},
        {window.downloadButton(), {20, 93, 200, 20}, "最新版をダウンロード", true},
    };
    // The window is shown before the loop so that the visibility checks reflect the window as it
    // appears on screen.
    window.show();
    for (const auto& r : rows) {
      QCOMPARE(r.control->geometry(), r.geometry);
      QCOMPARE(r.control->isHidden(), r.hidden);
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(r.control)) text = button->text();
      if (auto* label = qobject_cast<QLabel*>(r.control)) text = label->text();
      QCOMPARE(text, QString::fromUtf8(r.text));
      // The icon canvas and the progress bar have no caption, so the width check applies only to
      // rows with text.
      if (!text.isEmpty()) QVERIFY2(captionWidthNeeded(r.control) <= captionWidthAvailable(r.control), r.text);
    }
    QCOMPARE(window.iconCanvas()->pixmap().size(), QSize(48, 48));
    QCOMPARE(window.iconCanvas()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(window.foundLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(window.siteLink()->textColour(), QColor(0, 0, 0xFF));
    QVERIFY(window.closeButton()->isDefault());
    QVERIFY(window.downloadButton()->isDefault());
    QCOMPARE(window.downloadProgress()->maximum(), 100);
    // The bar starts at half of its maximum of 100; downloadsIntoTheDesktopFolder expects it to
    // stay at 50 until the first progress arrives.
    QCOMPARE(window.downloadProgress()->value(), 50);
    // Centred on the main screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Two pixels of slack allow for rounding when an odd difference in size is split evenly.
    QVERIFY(qAbs(window.geometry().center().x() - screen.center().x()) <= 2);
    QVERIFY(qAbs(window.geometry().center().y() - screen.center().y()) <= 2);
  }

  void offeringShowsOneWindowWithItsDownloadButton() {
    const UpdateServer server = UpdateServer::fromAddress(QStringLiteral("https://updates.example.com"));
    UpdateWindow* window = UpdateWindow::offer(server, QStringLiteral("Plakato230.dmg"));
    QVERIFY(window->isVisible());
    QVERIFY(window->downloadButton()->isVisible());
    QVERIFY(window->downloadProgress()->isHidden());
    // A second offer returns the window already on screen instead of opening another.
    QCOMPARE(UpdateWindow::offer(server, QStringLiteral("Plakato230.dmg")), window);
    QPointer<UpdateWindow> watched = window;
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched.isNull());
    QCOMPARE(UpdateWindow::current(), nullptr);
  }

  void theLinkTurnsRedAndOpensTheSite() {
    OpenedAddresses browser;
    UpdateWindow* window = UpdateWindow::offer(UpdateServer::fromAddress(QStringLiteral("https://updates.example.com")),
                                               QStringLiteral("Plakato230.dmg"));
    QVERIFY(QTest::qWaitForWindowExposed(window, plakato::testing::deadlineMs()));
    LinkLabel* link = window->siteLink();
    QCOMPARE(coloursWhenPointedAt(link), std::make_pair(QColor(0xFF, 0, 0), QColor(0, 0, 0xFF)));

    // A release without a press on the link opens nothing.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(browser.opened, QList<QUrl>{});
    // Pressed on the link and released elsewhere: the site opens all the same.
    pressAndRelease(link, QPoint(-60, 40));
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://updates.example.com/"))});
  }

  void downloadsIntoTheDesktopFolder() {
    LocalHttpServer server;
    // 300 KiB, that is 307,200 bytes of 'p', compared byte for byte with the saved file below.
    QByteArray body(300 * 1024, 'p');
    server.answer("/download/Plakato230.dmg", {LocalHttpServer::response(200, body), false});
    ScopedDialogs dialogs;
    // The Desktop folder does not exist beforehand, so the download itself must create it.
    QVERIFY(!QFileInfo::exists(desktop()));
    UpdateWindow* window = offerAndPressDownload(server, QStringLiteral("Plakato230.dmg"));
    QVERIFY(window->downloadProgress()->isVisible());
    QCOMPARE(window->downloadProgress()->value(), 50);  // until the first news of progress
    // The message arrives only when the download ends, so the test polls for up to the deadline
    // instead of checking at once.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->messages.size(), 1, deadlineMs());
    QCOMPARE(dialogs->messages.first(), QStringLiteral("デスクトップにPlakato230.dmgをダウンロードしました。"));
    QCOMPARE(window->downloadProgress()->value(), 100);
    QCOMPARE(folderEntries(desktop()), QStringList{"Plakato230.dmg"});
    QCOMPARE(fileContents(QDir(desktop()).filePath("Plakato230.dmg")), body);
    QVERIFY(window->isVisible());  // the operator closes it
  }

  void theMessageNamesTheFileAsSaved() {
    LocalHttpServer server;
    server.answerOthers({LocalHttpServer::response(200, "new"), false});
    // A file named Plakato230.dmg is already on the desktop; the new one is expected as
    // "Plakato230 (2).dmg", and the old file's "old" contents stay untouched.
    QDir().mkpath(desktop());
    QFile old(QDir(desktop()).filePath("Plakato230.dmg"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ScopedDialogs dialogs;
    offerAndPressDownload(server, QStringLiteral("Plakato230.dmg"));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->messages.size(), 1, deadlineMs());
    QCOMPARE(dialogs->messages.first(), QStringLiteral("デスクトップにPlakato230 (2).dmgをダウンロードしました。"));
    QCOMPARE(fileContents(old.fileName()), QByteArray("old"));
  }

  // Each row pairs a file name the server could offer with the text the refusal message shows for
  // it; characters that cannot be shown as they are appear as U+FFFD.
  void hostileNamesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("parent folder") << "../Plakato230.dmg" << "../Plakato230.dmg";
    QTest::newRow("sub folder") << "old/Plakato230.dmg" << "old/Plakato230.dmg";
    QTest::newRow("absolute") << "/etc/passwd" << "/etc/passwd";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("dot") << "." << ".";
    QTest::newRow("dot dot") << ".." << "..";
    QTest::newRow("option") << "-rf" << "-rf";
    QTest::newRow("line end") << "Plakato230.dmg\n" << "Plakato230.dmg\uFFFD";
    // Where the desktop folder is the home folder, a login script.
    QTest::newRow("hidden") << ".profile" << ".profile";
    QTest::newRow("only dots") << "..." << "...";
    QTest::newRow("one blank") << " " << " ";
    QTest::newRow("trailing blank") << "Plakato230.dmg " << "Plakato230.dmg ";
    QTest::newRow("trailing dot") << "Plakato230." << "Plakato230.";
    // Shown as "Plakatoexe.dmg"; the message does not turn around either.
    QTest::newRow("right-to-left override") << "Plakato\u202Egmd.exe" << "Plakato\uFFFDgmd.exe";
    // 256 characters, one more than 255.
    QTest::newRow("longer than a name may be") << QString(256, QLatin1Char('p')) << QString(256, QLatin1Char('p'));
    // Separators that break the line, characters of no meaning, and ones
    // drawn as nothing: each shown as U+FFFD.
    QTest::newRow("line separator") << "Plakato\u2028230.dmg" << "Plakato\uFFFD230.dmg";
    QTest::newRow("paragraph separator") << "Plakato230.dmg\u2029" << "Plakato230.dmg\uFFFD";
    QTest::newRow("private use") << "Plakato\uE000230.dmg" << "Plakato\uFFFD230.dmg";
    QTest::newRow("unassigned") << "Plakato\u0378230.dmg" << "Plakato\uFFFD230.dmg";
    QTest::newRow("Hangul filler") << "Plakato\u3164.dmg" << "Plakato\uFFFD.dmg";
    QTest::newRow("halfwidth Hangul filler") << "Plakato\uFFA0.dmg" << "Plakato\uFFFD.dmg";
    QTest::newRow("Hangul choseong filler") << "\u115FPlakato.dmg" << "\uFFFDPlakato.dmg";
    QTest::newRow("Braille blank") << "Plakato\u2800.dmg" << "Plakato\uFFFD.dmg";
    QTest::newRow("Mongolian vowel separator") << "Pla\u180Ekato.dmg" << "Pla\uFFFDkato.dmg";
    QTest::newRow("variation selector") << "Plakato\uFE0F.dmg" << "Plakato\uFFFD.dmg";
  }

  void hostileNamesAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    LocalHttpServer server;
    server.answerOthers({LocalHttpServer::response(200, "file"), false});
    ScopedDialogs dialogs;
    UpdateWindow* window = offerAndPressDownload(server, name);
    // No dialog is polled for here, so the test waits 200 ms to give any request or file write
    // time to happen before checking that none did.
    QTest::qWait(200);
    QCOMPARE(dialogs->messages, QStringList{QStringLiteral("ファイル名「") + shown +
                                            QStringLiteral("」が正しくないため、ダウンロードできません。") +
                                            toTheSite(window)});
    // The name is refused before any request is made, so the server sees nothing.
    QVERIFY(server.requests.isEmpty());
    QVERIFY(window->downloadProgress()->isHidden());
    QVERIFY(!QFileInfo::exists(desktop()) || folderEntries(desktop()).isEmpty());
    QVERIFY(folderEntries(home_->path()).size() <= 1);  // at most the empty Desktop folder
  }

  void aFailedDownloadSaysSoAndKeepsNothing() {
    LocalHttpServer server;
    server.answerOthers({LocalHttpServer::response(404, "<html>not found</html>"), false});
    ScopedDialogs dialogs;
    UpdateWindow* window =
        UpdateWindow::offer(UpdateServer::fromAddress(server.base()), QStringLiteral("Plakato230.dmg"));
    // The log is captured only from the click onward, so anything written while offering the
    // window does not count.
    CapturedLog log;
    QTest::mouseClick(window->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->messages.size(), 1, deadlineMs());
    QCOMPARE(dialogs->messages.first(),
             QStringLiteral("最新版をダウンロードできませんでした。\nサーバーの応答：HTTP 404") + toTheSite(window));
    QCOMPARE(window->siteLink()->address(), QUrl(server.base() + QStringLiteral("/")));
    // Nothing came: the bar is empty, not left at half.
    QVERIFY(window->downloadProgress()->isVisible());
    // After a failure the bar stays visible but drops to 0.
    QCOMPARE(window->downloadProgress()->value(), 0);
    QCOMPARE(folderEntries(desktop()), QStringList{});
    // Nothing on standard error from Qt either, also of what the network
    // still had on its way.
    QTest::qWait(300);
    // The 300 ms wait lets late network events arrive before the log is checked.
    QCOMPARE(log.lines, QStringList{});
  }

  void aTerabyteAnnouncedIsRefusedInJapanese() {
    LocalHttpServer server;
    // The announced size is 1024^4, that is 1,099,511,627,776 bytes, the figure the message shows
    // against the 2 GB limit.
    server.answerOthers(LocalHttpServer::streamedBody(16 * 1024 * 1024, 1024LL * 1024 * 1024 * 1024));
    ScopedDialogs dialogs;
    UpdateWindow* window = offerAndPressDownload(server, QStringLiteral("Plakato230.dmg"));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->messages.size(), 1, deadlineMs());
    QCOMPARE(dialogs->messages.first(),
             QStringLiteral("最新版をダウンロードできませんでした。\n"
                            "サーバーが示した大きさ（1,099,511,627,776 バイト）がダウンロードの上限（2 GB）を超えています。") +
                 toTheSite(window));
    QCOMPARE(window->downloadProgress()->value(), 0);
    QCOMPARE(folderEntries(desktop()), QStringList{});
  }

  // A press after a failed download starts again at half.
  void aNewTryStartsAtHalf() {
    LocalHttpServer server;
    server.answerOthers({LocalHttpServer::response(503, "busy"), false});
    ScopedDialogs dialogs;
    UpdateWindow* window = offerAndPressDownload(server, QStringLiteral("Plakato230.dmg"));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->messages.size(), 1, deadlineMs());
    // The 503 reply leaves the bar at 0, as any failure does.
    QCOMPARE(window->downloadProgress()->value(), 0);
    // The server now streams with LocalHttpServer::kEndless, so the second download is still
    // running when it is checked.
    server.answerOthers(LocalHttpServer::streamedBody(LocalHttpServer::kEndless, -1));
    QTest::mouseClick(window->downloadButton(), Qt::LeftButton);
    QVERIFY(window->download()->running());
    // A new press sets the bar back to 50 at once, before any data has come.
    QCOMPARE(window->downloadProgress()->value(), 50);
  }

  void closingDuringADownloadStopsItAndKeepsNothing() {
    LocalHttpServer server;
    server.answerOthers(LocalHttpServer::streamedBody(LocalHttpServer::kEndless, -1));
    ScopedDialogs dialogs;
    UpdateWindow* window = offerAndPressDownload(server, QStringLiteral("Plakato230.dmg"));
    // More than eight read buffers have passed through, so memory use is measured during a long
    // transfer rather than at its start.
    QTRY_VERIFY_WITH_TIMEOUT(server.bytesStreamed > 8 * kDownloadReadBuffer, deadlineMs());
    QPointer<UpdateDownload> download = window->download();
    QVERIFY(download->running());
    CapturedLog log;
    // No more than two read buffers are held at a time, however much has streamed.
    QVERIFY(download->peakBytesHeld() <= 2 * kDownloadReadBuffer);
    // While the download runs, nothing lies on the desktop under its final name.
    QVERIFY(!folderEntries(desktop()).contains(QStringLiteral("Plakato230.dmg")));
    // A second press while it runs starts nothing more.
    QTest::mouseClick(window->downloadButton(), Qt::LeftButton);
    QTest::qWait(200);
    // The second press must not open another connection, so the request count stays at 1.
    QCOMPARE(server.requests.size(), 1);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(UpdateWindow::current(), nullptr);
    // Closing the window also destroys the download object; the QPointer sees that after the
    // deferred deletes run.
    QVERIFY(download.isNull());  // and with it the connection and its buffer
    QCOMPARE(folderEntries(desktop()), QStringList{});
    QCOMPARE(dialogs->messages, QStringList{});
    // The connection is closed: once the server has noticed, it sends no more.
    QTRY_COMPARE_WITH_TIMEOUT(server.openConnections(), 0, deadlineMs());
    // Once no connection is open, the streamed count must stay the same over 300 ms, showing the
    // server has stopped sending.
    const qint64 sent = server.bytesStreamed;
    QTest::qWait(300);
    QCOMPARE(server.bytesStreamed, sent);
    // Stopping a running download writes nothing to standard error.
    QCOMPARE(log.lines, QStringList{});
  }
};

QTEST_MAIN(UpdateWindowTest)
#include "tst_updatewindow.moc"

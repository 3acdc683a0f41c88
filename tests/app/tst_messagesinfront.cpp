// The messages of a run stand in front, in the started program with the
// stand-in and the messages on screen: a booklet run of a layout document,
// which the stand-in cannot place (a source gone before its placing would
// only be left out), fails to place it, and the layout application's reply
// opens in a message box while the run works; every script of the run has
// brought the stand-in's document window forward (it raises itself once the
// box's event loop runs). The box lies over every window of the program, the document
// window included, belongs to the progress window and takes the input; so
// does the outcome message after the run.
//
// On the offscreen platform the stacking is the one an X server without a
// window manager keeps (support/windowstacking.h); under Xvfb with no window
// manager (tests/app/windowsinfront_e2e.sh) the server's order is read too.

#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "app/standinprogram.h"
#include "app/widgetdialogs.h"
#include "common/ui/messagetext.h"
#include "engines/ui/imposerun.h"
#include "engines/ui/progresswindow.h"
#include "standin/ui/documentwindow.h"
#include "support/deadlines.h"
#include "support/mainwindowcontrols.h"
#include "support/windowstacking.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// One message box as it stood once the program had had its turns.
struct SeenBox {
  QString text;
  QWidget* parent = nullptr;
  bool onTop = false;            // in the stacking the windows' events give
  bool active = false;           // the application's active window
  QStringList notBelow;          // windows of the program that were not under it
  QString serverFault;           // on an X server: what the server shows otherwise
};

// Presses OK on every message box the program opens, after noting where it
// stands among the program's windows.
class MessageBoxWatch : public QObject {
 public:
  MessageBoxWatch(const WindowStacking& stacking, QList<QWidget*> others)
      : stacking_(stacking), others_(std::move(others)) {
    connect(&poll_, &QTimer::timeout, this, &MessageBoxWatch::look);
    poll_.start(20);
  }
  QList<SeenBox> seen;

 private:
  void look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (busy_ || !box) return;
    busy_ = true;
    // Everything waiting runs: the document window's raise, the window
    // system's maps and focus; then, should the box not stand in front yet,
    // until it does (on a busy machine the window system may be late).
    for (int i = 0; i < 10; ++i) QTest::qWait(30);
    SeenBox s;
    const auto look = [&] {
      s = SeenBox{};
      s.text = withoutWordJoiners(box->text());
      s.parent = box->parentWidget();
      s.onTop = stacking_.top() == box;
      s.active = QApplication::activeWindow() == box;
      for (QWidget* other : others_) {
        if (other->isVisible() && !stacking_.isAbove(box, other)) s.notBelow << other->objectName();
      }
      s.serverFault = serverFault(box);
      return s.onTop && s.active && s.notBelow.isEmpty() && s.serverFault.isEmpty();
    };
    plakato::testing::waitUntil(look);  // else the box is seen where it stands
    seen << s;
    box->done(QMessageBox::Ok);
    busy_ = false;
  }

  QString serverFault(QMessageBox* box) const {
    const std::optional<QList<WId>> server = WindowStacking::serverStacking();
    if (!server) return QString();
    const qsizetype at = server->indexOf(box->winId());
    for (QWidget* other : others_) {
      if (other->isVisible() && server->indexOf(other->winId()) <= at) {
        return QStringLiteral("the server has ") + other->objectName() + QStringLiteral(" over the box");
      }
    }
    const std::optional<QWindow*> there = WindowStacking::windowOnTopAt(box->frameGeometry().center());
    if (!there || *there != box->windowHandle()) return QStringLiteral("the server shows another window over the box");
    return QString();
  }

  const WindowStacking& stacking_;
  QList<QWidget*> others_;
  QTimer poll_;
  bool busy_ = false;
};

}  // namespace

class MessagesInFrontTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QVERIFY(!isImpositionRunning()); }

  void aMessageDuringARunStandsOverTheDocumentWindow() {
    IsolatedSettings settings;
    FixtureDir dir;
    writeLayoutDocument(dir.path("book.indd"), 4);
    Program program({dir.path("book.indd")});
    QCOMPARE(program.app->workspace()->files().count(), 4);
    MainWindow* main = program.app->mainWindow();
    main->launchTimer()->stop();
    main->setObjectName(QStringLiteral("main window"));
    DocumentWindow* document = program.app->documentWindow();
    QVERIFY(document);
    document->setObjectName(QStringLiteral("document window"));
    ProgressWindow& progress = ProgressWindow::shared();
    progress.setObjectName(QStringLiteral("progress window"));
    // The document window covers the screen: wherever a message opens, it
    // lies over that place unless the message stands in front.
    document->show();
    document->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QVERIFY(QTest::qWaitForWindowExposed(document, plakato::testing::deadlineMs()));
    QVERIFY(QTest::qWaitForWindowExposed(main, plakato::testing::deadlineMs()));

    program.app->workspace()->editSettings([](JobSettings& s) {
      s.mode = Mode::Booklet;
      s.bookletKind = BookletKind::SaddleStitch;
      s.bookletBinding = BindingSide::Left;
    });
    WidgetDialogs onScreen;
    Dialogs* before = setDialogs(&onScreen);
    WindowStacking stacking;
    MessageBoxWatch watch(stacking, {main, document, &progress});
    MainWindowControls(main).runButton->click();
    setDialogs(before);

    // The layout application's reply during the run, then the outcome.
    QCOMPARE(watch.seen.size(), 2);
    const SeenBox& during = watch.seen[0];
    QVERIFY2(during.text.contains(QStringLiteral("book.indd")), qPrintable(during.text));
    QCOMPARE(during.parent, &progress);
    const SeenBox& outcome = watch.seen[1];
    QCOMPARE(outcome.text, QStringLiteral("貼り込みは失敗しました。"));
    for (const SeenBox& s : watch.seen) {
      QVERIFY2(s.onTop, qPrintable(s.text));
      QVERIFY2(s.notBelow.isEmpty(), qPrintable(s.text + QStringLiteral(": under ") + s.notBelow.join(u',')));
      QVERIFY2(s.active, qPrintable(s.text));
      QVERIFY2(s.serverFault.isEmpty(), qPrintable(s.text + QStringLiteral(": ") + s.serverFault));
    }
    // The document window did come forward while the first box was up: the
    // case the box must stand against.
    const qsizetype raised = stacking.log.lastIndexOf(QStringLiteral("document window raised"));
    const qsizetype opened = stacking.log.indexOf(QStringLiteral("Plakato shown"));
    QVERIFY2(opened >= 0 && raised > opened, qPrintable(stacking.log.join(u',')));
  }
};

QTEST_MAIN(MessagesInFrontTest)
#include "tst_messagesinfront.moc"

// Where the program's other windows open: the sheet PDF書出し設定 and the
// stand-in's document window come up over the main window, not at the
// screen's top-left corner where a screen without a window manager would put
// them. The real windows, as the program starts them.

#include <QtTest>

#include <QCheckBox>
#include <QPushButton>
#include <QScreen>

#include "app/application.h"
#include "app/startup.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "run/ui/outputsettingssheet.h"
#include "standin/runnerchoice.h"
#include "standin/ui/documentwindow.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "support/scripteddialogs.h"
#include "workspace/workspace.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// The window lies over the main window: its centre within the main window,
// its corner not the screen's.
void expectOver(const QWidget* window, const QWidget* main) {
  const QRect placed = window->frameGeometry();
  const QRect screen = main->screen()->availableGeometry();
  const QString where =
      QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height());
  QVERIFY2(main->frameGeometry().contains(placed.center()), qPrintable(where));
  QVERIFY(placed.topLeft() != screen.topLeft());
}

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

  OpenedSources sources;

  LayoutSession session;

 private slots:
  void initTestCase() {
    applyApplicationLook();
    qunsetenv("PLAKATO_SCRIPT_RUNNER");  // the stand-in
    installChosenScriptRunner(session, sources);
  }

  void documentWindowAndSheetOpenOverTheMainWindow() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    FixtureDir dir;
    writeNumberedPdf(dir.path("two.pdf"), 2);
    auto app = startApplication({}, session, sources);
    MainWindow* window = app->mainWindow();
    MainWindowControls c(window);
    QVERIFY(QTest::qWaitForWindowExposed(window, plakato::testing::deadlineMs()));
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY(window->frameGeometry().topLeft() != screen.topLeft());

    // A run brings the stand-in's window forward.
    QVERIFY(!app->documentWindow()->isVisible());
    dialogs->fileAnswers.enqueue(dir.path("two.pdf"));
    c.openFileButton->click();
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    c.runButton->click();
    QCOMPARE(dialogs->messages, QStringList{QStringLiteral("貼り込み完了しました。")});
    QVERIFY(app->documentWindow()->isVisible());
    expectOver(app->documentWindow(), window);

    // The export switch opens the sheet, centred over the main window.
    c.exportPdfCheck->click();
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(window);
    QVERIFY(sheet && sheet->isVisible());
    expectOver(sheet, window);
    // (The frame, unknown before the first show, may shift it by its margin.)
    QVERIFY2(qAbs(sheet->frameGeometry().center().x() - window->geometry().center().x()) <= 4,
             qPrintable(QStringLiteral("sheet %1+%2, window %3+%4")
                            .arg(sheet->frameGeometry().x()).arg(sheet->frameGeometry().width())
                            .arg(window->geometry().x()).arg(window->geometry().width())));
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"

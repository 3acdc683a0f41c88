// The main window's size and bleed controls, the mode tabs with their
// controls and sheet paging, and the preview canvas that frames the picture
// it is given.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "common/pictures.h"
#include "app/startup.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/previewcanvas.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "templates/papersizelist.h"
#include "templates/settingsfiles.h"
#include "workspace/workspace.h"

using namespace plakato;
using plakato::testing::MainWindowControls;
using plakato::testing::putFile;

// Each test gets isolated settings before its window is built, and the window is released before
// those settings.
class SettingControlsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<plakato::testing::IsolatedSettings> settings;
  std::unique_ptr<plakato::testing::WorkspaceWindow> made;
  Workspace* workspace = nullptr;
  MainWindow* window = nullptr;
  MainWindowControls& c() { return made->controls; }
  // A running count of redraw requests; tests compare differences against a value taken
  // beforehand.
  int redraws() const { return window->previewRedrawRequests(); }

  // Opens the window: the size popup shows the size list (the built-in sizes
  // on a first start, or sizes written to the file before) and chooses the
  // starting size.
  void fillSizePopup() { window->open(); }
  // Height and width joined by 'x', so two empty fields read "x".
  QString sizes() { return c().heightField->text() + u'x' + c().widthField->text(); }

 private slots:
  // Applied once for the whole test case, before any window is built.
  void initTestCase() { applyApplicationLook(); }
  void init() {
    settings = std::make_unique<plakato::testing::IsolatedSettings>();
    made = std::make_unique<plakato::testing::WorkspaceWindow>();
    workspace = &made->workspace;
    window = &made->window;
  }
  void cleanup() {
    made.reset();
    settings.reset();
  }

  // ---- sheet size and bleed ----------------------------------------------------

  void choosingASizeCopiesItsHeightAndWidth() {
    fillSizePopup();
    // The opening selection of index 0 has already copied A6's sizes.
    QCOMPARE(sizes(), QStringLiteral("148x105"));  // the first entry, chosen as the window opened
    // The typed expression is overwritten when a size is chosen, never evaluated, and the choice
    // counts as a single redraw.
    c().heightField->setText(QStringLiteral("1+1"));
    const int before = redraws();
    c().paperSizePopup->setCurrentIndex(2);
    QCOMPARE(c().paperSizePopup->currentText(), QStringLiteral("A4"));
    QCOMPARE(sizes(), QStringLiteral("297x210"));
    QCOMPARE(redraws(), before + 1);
    // Index 8 is the ninth built-in size, whose stored height and width are copied just as they
    // are.
    c().paperSizePopup->setCurrentIndex(8);
    QCOMPARE(sizes(), QStringLiteral("91x55"));
  }

  void noSizeChosenChangesNothing() {
    fillSizePopup();
    c().paperSizePopup->setCurrentIndex(2);
    c().widthField->setText(QStringLiteral("200"));
    const int before = redraws();
    // Clearing the selection leaves both texts, including the width typed by hand, and asks for no
    // redraw.
    c().paperSizePopup->setCurrentIndex(-1);
    QCOMPARE(sizes(), QStringLiteral("297x200"));
    QCOMPARE(redraws(), before);
  }

  void sizeEditorEntryHandsTheSizesToTheEditor() {
    // A size list whose A4 is marked default.
    QList<PaperSize> stored = builtInPaperSizes();
    // Row 2 is A4; marking it makes it the starting selection.
    stored[2].isDefault = true;
    putFile(paperSizeListPath(), paperSizeListBytes(stored));
    fillSizePopup();
    QCOMPARE(c().paperSizePopup->currentIndex(), 2);
    QList<QList<PaperSize>> handed;
    QStringList fieldsWhenHanded;
    // The handler runs inside the popup's change, so fieldsWhenHanded records the page fields as
    // they stand when the list is handed over.
    connect(window, &MainWindow::sizeListEditorRequested, this, [&](const QList<PaperSize>& sizeList) {
      handed << sizeList;
      fieldsWhenHanded << sizes();
    });
    const int before = redraws();
    c().paperSizePopup->setCurrentIndex(c().paperSizePopup->count() - 1);
    QCOMPARE(handed.size(), 1);
    QCOMPARE(fieldsWhenHanded, QStringList{QStringLiteral("x")});  // emptied before the editor opens
    QCOMPARE(sizes(), QStringLiteral("x"));
    QCOMPARE(redraws(), before + 1);
    const QList<PaperSize>& list = handed.first();
    // The popup's 13 rows minus the editor entry, with A4's mark carried through.
    QCOMPARE(list.size(), 12);  // every size but the editor entry
    QCOMPARE(list.first(), (PaperSize{"A6", "148", "105", false}));
    QCOMPARE(list[2], (PaperSize{"A4", "297", "210", true}));
    QCOMPARE(list[3], (PaperSize{"A3", "420", "297", false}));
    QCOMPARE(list.last(), (PaperSize{"A判4裁", "440", "312", false}));
    // Choosing a size and the editor again hands the list again.
    c().paperSizePopup->setCurrentIndex(0);
    c().paperSizePopup->setCurrentIndex(c().paperSizePopup->count() - 1);
    QCOMPARE(handed.size(), 2);
  }

  void swapExchangesTheTexts_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::newRow("A4") << "297" << "210";
    QTest::newRow("empty width") << "297" << "";
    QTest::newRow("expression") << "2*3" << "abc";
  }
  // The texts are exchanged as they are, empty or not a number; each click asks for one redraw and
  // leaves the chosen size in the popup.
  void swapExchangesTheTexts() {
    QFETCH(QString, height);
    QFETCH(QString, width);
    fillSizePopup();
    c().paperSizePopup->setCurrentIndex(2);
    c().heightField->setText(height);
    c().widthField->setText(width);
    const int before = redraws();
    c().swapSizeButton->click();
    QCOMPARE(c().heightField->text(), width);
    QCOMPARE(c().widthField->text(), height);
    c().swapSizeButton->click();
    QCOMPARE(c().heightField->text(), height);
    QCOMPARE(c().widthField->text(), width);
    QCOMPARE(redraws(), before + 2);
    QCOMPARE(c().paperSizePopup->currentText(), QStringLiteral("A4"));
  }

  void bleedChoiceOnlyRedraws() {
    c().bleedField->setText(QStringLiteral("5"));
    const int before = redraws();
    // Switching bleed off neither clears nor disables the field; each choice only redraws.
    c().bleedOffButton->click();
    QCOMPARE(c().bleedField->text(), QStringLiteral("5"));
    QVERIFY(c().bleedField->isEnabled());
    c().bleedOnButton->click();
    QCOMPARE(redraws(), before + 2);
    QVERIFY(workspace->settings().bleedOn());
  }

  // ---- mode tabs ---------------------------------------------------------------

  void changingTheTabShowsTheFirstSheet() {
    // Each tab change sets spread back to 1 and asks for one redraw.
    workspace->sheet.spread = 4;
    const int before = redraws();
    c().modeTabs->setCurrentIndex(2);
    QCOMPARE(workspace->sheet.spread, 1);
    workspace->sheet.spread = 4;
    c().modeTabs->setCurrentIndex(1);
    QCOMPARE(workspace->sheet.spread, 1);
    QCOMPARE(redraws(), before + 2);
  }

  // Each of these controls redraws once when changed, and does nothing else.
  void controlsThatRedraw_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"captionPositionPopup", "spreadBindingPopup", "bookletBindingPopup", "twoUpKindPopup",
                             "headDirectionPopup", "cellFrameCheck", "filePreviewCheck", "twoUpOneSidedButton",
                             "twoUpTwoSidedButton"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }
  void controlsThatRedraw() {
    QFETCH(QString, name);
    QWidget* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    // Enabled first so that the change takes effect on a control that may start disabled; popups
    // move to index 1 and buttons are clicked.
    control->setEnabled(true);
    const JobSettings before = workspace->settings();
    const int count = redraws();
    if (auto* popup = qobject_cast<QComboBox*>(control)) {
      popup->setCurrentIndex(1);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      button->click();
    }
    QCOMPARE(redraws(), count + 1);
    const JobSettings after = workspace->settings();
    // Neither fit nor mode changes, and spread stays at 1.
    QVERIFY(after.fit == before.fit);
    QVERIFY(after.mode == before.mode);
    QCOMPARE(workspace->sheet.spread, 1);
  }

  void pageOrderHidesThePaging() {
    QVERIFY(c().previousSheetButton->isHidden());
    QVERIFY(c().nextSheetButton->isHidden());
    QVERIFY(!c().sheetLabel->isHidden());
    const int before = redraws();
    // Index 3 hides the sheet label as well as the paging buttons; index 2 shows all three again.
    c().bookletKindPopup->setCurrentIndex(3);  // ページ順
    QVERIFY(c().previousSheetButton->isHidden());
    QVERIFY(c().nextSheetButton->isHidden());
    QVERIFY(c().sheetLabel->isHidden());
    // (The redraw shows the sheet label again on the other tabs:
    // tests/diagrams/ui/tst_previewredraw.cpp.)
    c().bookletKindPopup->setCurrentIndex(2);  // 袋綴じ
    QVERIFY(!c().previousSheetButton->isHidden());
    QVERIFY(!c().nextSheetButton->isHidden());
    QVERIFY(!c().sheetLabel->isHidden());
    QCOMPARE(redraws(), before + 2);
  }

  // spread and totalSpread before; the button; spread afterwards.
  void paging_data() {
    QTest::addColumn<int>("spread");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("after");
    // Traced from the rows: back stops at 1; forward stops at totalSpread; forward from 5 with a
    // total of 3 drops to 3; back from 5 only subtracts one, giving 4; back from 0 rises to 1.
    QTest::newRow("back on the first sheet") << 1 << 5 << 0 << 1;
    QTest::newRow("back") << 3 << 5 << 0 << 2;
    QTest::newRow("forward") << 3 << 5 << 1 << 4;
    QTest::newRow("forward on the last sheet") << 5 << 5 << 1 << 5;
    QTest::newRow("forward beyond a lowered total") << 5 << 3 << 1 << 3;
    QTest::newRow("back beyond a lowered total") << 5 << 3 << 0 << 4;
    QTest::newRow("back from below one") << 0 << 3 << 0 << 1;
  }
  void paging() {
    QFETCH(int, spread);
    QFETCH(int, total);
    QFETCH(int, button);
    QFETCH(int, after);
    workspace->sheet.spread = spread;
    workspace->sheet.totalSpread = total;
    const int before = redraws();
    (button == 0 ? c().previousSheetButton : c().nextSheetButton)->click();
    QCOMPARE(workspace->sheet.spread, after);
    QCOMPARE(redraws(), before + 1);  // redrawn also when the sheet stays
  }

  // ---- the preview canvas --------------------------------------------------------

  void canvasFrames_data() {
    // Every picture is scaled to fit a 300x200 box at (280, 20) and centred, with sizes rounded
    // down: 600x600 becomes 200x200 at x 330; 842x595 becomes 283 wide at x 288; 7x3 becomes 128
    // high at y 56; 1x1000 becomes 0 wide at x 430; 150x100 is enlarged to fill the box.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("300 x 200") << QSize(300, 200) << QRect(280, 20, 300, 200);
    QTest::newRow("1200 x 800") << QSize(1200, 800) << QRect(280, 20, 300, 200);
    QTest::newRow("150 x 100 is enlarged") << QSize(150, 100) << QRect(280, 20, 300, 200);
    QTest::newRow("600 x 600") << QSize(600, 600) << QRect(330, 20, 200, 200);
    QTest::newRow("842 x 595") << QSize(842, 595) << QRect(288, 20, 283, 200);
    QTest::newRow("300 x 201") << QSize(300, 201) << QRect(281, 20, 298, 199);
    QTest::newRow("7 x 3") << QSize(7, 3) << QRect(280, 56, 300, 128);
    QTest::newRow("1 x 1000") << QSize(1, 1000) << QRect(430, 20, 0, 200);
  }
  void canvasFrames() {
    QFETCH(QSize, picture);
    QFETCH(QRect, frame);
    QCOMPARE(PreviewCanvas::frameFor(picture), frame);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    PreviewCanvas* canvas = c().previewCanvas;
    canvas->setBackdrop(image);
    // The canvas is moved to the computed frame, measured in centralWidget coordinates.
    QCOMPARE(QRect(canvas->mapTo(c().centralWidget, QPoint(0, 0)), canvas->size()), frame);
    canvas->setBackdrop(image);  // the same picture again: the same frame
    QCOMPARE(canvas->geometry(), frame);
  }

  void canvasDrawsTheWholePicture() {
    // Shown and exposed first, so that grab() paints the canvas at its real size.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, plakato::testing::deadlineMs()));
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 300, 300, Qt::white);  // the top-left quarter
    c().previewCanvas->setBackdrop(image);
    const QImage shot = c().previewCanvas->grab().toImage();
    // The 600x600 picture is shrunk to 200x200, so its white 300x300 quarter covers the top-left
    // 100x100: (50, 50) is white, (150, 150) and (150, 50) are blue.
    QCOMPARE(shot.size(), QSize(200, 200));
    QCOMPARE(QColor(shot.pixel(50, 50)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(150, 150)), QColor(Qt::blue));
    QCOMPARE(QColor(shot.pixel(150, 50)), QColor(Qt::blue));
  }

  void canvasWithoutAPictureShowsTheNeutralDiagram() {
    PreviewCanvas* canvas = c().previewCanvas;
    // An empty image puts the default picture in its place; equal cache keys mean the same image
    // data, and its frame matches that of a 300x200 picture.
    canvas->setBackdrop(QImage());
    QCOMPARE(canvas->backdrop().cacheKey(), pictures::defaultZu().cacheKey());
    QCOMPARE(canvas->geometry(), QRect(280, 20, 300, 200));
  }
};

// Builds the test application and runs every private slot above as a test.
QTEST_MAIN(SettingControlsTest)
#include "tst_settingcontrols.moc"

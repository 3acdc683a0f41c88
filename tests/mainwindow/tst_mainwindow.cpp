// The main window as it is built: every control's place, caption, value and
// state, the popups' rows, the radio groups, the focus order, the models it
// shows, the job snapshot and the adding of documents to the file list.

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "common/pictures.h"
#include "app/startup.h"
#include "common/startuptrace.h"
#include "common/ui/popuplists.h"
#include "common/ui/uifont.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/previewcanvas.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "support/scripteddialogs.h"
#include "templates/papersizelist.h"
#include "workspace/workspace.h"

using namespace plakato;
using plakato::testing::FixtureDir;
using plakato::testing::MainWindowControls;
using plakato::testing::addDocumentAndWait;
using plakato::testing::addDocumentsAndWait;
using plakato::testing::waitForDocumentsAdded;
using plakato::testing::settingsDifference;
using plakato::testing::settingsShownBy;
using plakato::testing::ScopedDialogs;

// Each test function, and each data row of it, gets a window built afresh by init and torn down by
// cleanup, so no click or setting from one case carries into the next; only the isolated settings
// member lives for the whole run.
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // Opening and closing the window read and write the size list and the
  // templates: never the user's own.
  plakato::testing::IsolatedSettings settings;
  // Owns the workspace and the window that shows it; workspace and window below point into it, so
  // they are valid only between init and cleanup, and stale after cleanup until the next init sets
  // them again.
  std::unique_ptr<plakato::testing::WorkspaceWindow> made;
  Workspace* workspace = nullptr;
  MainWindow* window = nullptr;

  // Shorthand for the named controls of the current window; like the pointers above, it is only
  // usable while made holds a window.
  MainWindowControls& c() { return made->controls; }

  // findChild searches every descendant of the window, not only direct children. A missing name is
  // logged and gives null, so the caller's QVERIFY fails with the name already in the test output
  // rather than crashing on the pointer.
  QWidget* control(const QString& name) const {
    QWidget* found = window->findChild<QWidget*>(name);
    if (!found) qWarning("no control named %s", qPrintable(name));
    return found;
  }
  // Places a control in the central widget's coordinates, the ones the geometry table uses, by
  // mapping its top-left corner through every parent between them and keeping its own size. For
  // example, a child at (5, 27) of a group placed at (20, 6) on the central widget comes out at
  // (25, 33).
  QRect windowGeometry(QWidget* w) const {
    return QRect(w->mapTo(made->controls.centralWidget, QPoint(0, 0)), w->size());
  }

 private slots:
  // Runs once, before the first init, so every window built for the tests is measured in the
  // application's look rather than in the default style's.
  void initTestCase() { applyApplicationLook(); }

  // A new window for this case: shown and waited on until exposed, so sizes, visibility and popups
  // are checked on a window that is really on screen; a window that never shows within the
  // deadline fails here.
  void init() {
    made = std::make_unique<plakato::testing::WorkspaceWindow>();
    workspace = &made->workspace;
    window = &made->window;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, plakato::testing::deadlineMs()));
  }
  // Dropping the holder destroys the window and the workspace together.
  void cleanup() { made.reset(); }

  // The title gains its version only once open() runs; the window's size is fixed, since the
  // minimum and the maximum are equal, and it offers a close button but no minimise or maximise
  // button. Before any document, the sheet shows spread 1 of 2 with one empty page label.
  void frame() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Plakato"));
    window->open();
    QCOMPARE(window->windowTitle(), QStringLiteral("Plakato Ver.2.2.1"));
    QCOMPARE(c().centralWidget->size(), QSize(600, 600));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(workspace->sheet.spread, 1);
    QCOMPARE(workspace->sheet.totalSpread, 2);
    QCOMPARE(workspace->sheet.pageNumberLabels, QStringList{QString()});
    QVERIFY(workspace->settings().outputSettings.isEmpty());
    QCOMPARE(&window->workspace(), workspace);
    QCOMPARE(c().previousSheetButton->text(), QStringLiteral("前頁"));
    QCOMPARE(c().nextSheetButton->text(), QStringLiteral("次頁"));
    // Building and opening the window do not start the two-second single-shot launch timer.
    QVERIFY(!window->launchTimer()->isActive());
    QCOMPARE(window->launchTimer()->interval(), 2000);
    QVERIFY(window->launchTimer()->isSingleShot());
  }

  // control, kind, left, top, width, height (window coordinates), text,
  // enabled, hidden, checked (1 on, 0 off, -1 not a checkable control)
  void controls_data() {
    // One row per named control; the data tag is the control's object name, which controls() looks
    // up with currentDataTag().
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("checked");
    // Most rows give only name, kind, geometry and text: a control is enabled, not hidden and not
    // checkable unless the row says so.
    auto row = [](const char* name, const char* kind, QRect g, const char* text, bool enabled = true,
                  bool hidden = false, int checked = -1) {
      // The captions are read as UTF-8 because most of them are Japanese; kind stays Latin-1 since
      // it is compared with a class name.
      QTest::newRow(name) << QString::fromLatin1(kind) << g << QString::fromUtf8(text) << enabled << hidden
                          << checked;
    };
    // Document settings
    row("documentGroup", "QGroupBox", {20, 6, 250, 120}, "ドキュメント設定");
    row("paperSizeLabel", "QLabel", {25, 33, 70, 20}, "定型サイズ :");
    row("paperSizePopup", "QComboBox", {100, 34, 150, 20}, "");
    row("heightLabel", "QLabel", {25, 66, 19, 20}, "縦");
    row("heightField", "QLineEdit", {48, 66, 40, 22}, "");
    row("heightUnitLabel", "QLabel", {90, 66, 24, 20}, "mm");
    row("widthLabel", "QLabel", {116, 66, 19, 20}, "横");
    row("widthField", "QLineEdit", {139, 66, 40, 22}, "");
    row("widthUnitLabel", "QLabel", {181, 66, 24, 20}, "mm");
    row("swapSizeButton", "QPushButton", {210, 67, 45, 22}, "反転");
    row("bleedLabel", "QLabel", {24, 97, 57, 20}, "塗足し：");
    row("bleedOffButton", "QRadioButton", {81, 98, 50, 20}, "不要", true, false, 0);
    row("bleedOnButton", "QRadioButton", {141, 98, 50, 20}, "要", true, false, 1);
    row("bleedField", "QLineEdit", {191, 97, 40, 22}, "3");
    row("bleedUnitLabel", "QLabel", {233, 97, 24, 20}, "mm");
    // File list and its buttons
    row("fileList", "QTreeView", {20, 130, 250, 300}, "");
    // The count reads 0 while the list is empty.
    row("pageTotalLabel", "QLabel", {20, 433, 250, 20}, "Pages Total : 0");
    // Not of the design: shown while documents are being added.
    row("addingProgressBar", "QProgressBar", {20, 438, 90, 10}, "", true, true);
    row("openFileButton", "QPushButton", {20, 464, 120, 30}, "ファイルを開く");
    row("clearListButton", "QPushButton", {20, 494, 120, 30}, "全リスト削除");
    row("moveToTopButton", "QPushButton", {20, 524, 120, 30}, "先頭に移動");
    row("moveToEndButton", "QPushButton", {20, 554, 120, 30}, "末尾に移動");
    row("addBlankPageButton", "QPushButton", {150, 464, 120, 30}, "白ページを追加");
    row("removeSelectedButton", "QPushButton", {150, 494, 120, 30}, "選択リスト削除");
    row("moveUpButton", "QPushButton", {150, 524, 120, 30}, "一つ上に");
    row("moveDownButton", "QPushButton", {150, 554, 120, 30}, "一つ下に");
    // Preview
    row("filePreviewCheck", "QCheckBox", {280, 0, 130, 20}, "ファイルプレビュー", true, false, 0);
    // metaObject()->className() gives the class with its namespace, so the kind is written in
    // full.
    row("previewCanvas", "plakato::PreviewCanvas", {280, 20, 300, 200}, "");
    row("sheetLabel", "QLabel", {282, 222, 298, 20}, "Spread : ");
    // Both sheet buttons are hidden at start, while the sheet label shows no spread yet.
    row("previousSheetButton", "QPushButton", {370, 222, 60, 20}, "前頁", true, true);
    row("nextSheetButton", "QPushButton", {431, 222, 60, 20}, "次頁", true, true);
    row("sheetTotalLabel", "QLabel", {494, 222, 86, 20}, "Total : ");
    // Placement
    row("placementGroup", "QGroupBox", {280, 390, 300, 110}, "貼込設定");
    row("scaleLabel", "QLabel", {290, 414, 90, 20}, "倍率：");
    row("scaleWidthLabel", "QLabel", {381, 413, 19, 20}, "W");
    row("scaleWidthField", "QLineEdit", {404, 413, 40, 22}, "100");
    row("scaleWidthUnitLabel", "QLabel", {448, 413, 20, 20}, "%");
    row("scaleHeightLabel", "QLabel", {480, 413, 19, 20}, "H");
    row("scaleHeightField", "QLineEdit", {503, 413, 40, 22}, "100");
    row("scaleHeightUnitLabel", "QLabel", {547, 413, 20, 20}, "%");
    row("offsetLabel", "QLabel", {290, 441, 90, 20}, "オフセット：");
    row("offsetVerticalLabel", "QLabel", {381, 440, 19, 20}, "縦");
    row("offsetVerticalField", "QLineEdit", {404, 439, 40, 22}, "0", false);
    row("offsetVerticalUnitLabel", "QLabel", {448, 440, 24, 20}, "mm");
    row("offsetHorizontalLabel", "QLabel", {480, 440, 19, 20}, "横");
    row("offsetHorizontalField", "QLineEdit", {503, 439, 40, 22}, "0", false);
    row("offsetHorizontalUnitLabel", "QLabel", {547, 440, 24, 20}, "mm");
    // The three fit buttons are checkable push buttons; センター is on at start, and with it the scale
    // fields apply and the offset fields above stay disabled.
    row("fitCentreButton", "QPushButton", {295, 470, 90, 22}, "センター", true, false, 1);
    row("fitFrameButton", "QPushButton", {385, 470, 90, 22}, "フィット", true, false, 0);
    row("fitProportionalButton", "QPushButton", {475, 470, 90, 22}, "Pフィット", true, false, 0);
    row("pdfOptionsGroup", "QGroupBox", {280, 505, 190, 80}, "PDF配置オプション");
    row("transparentBackgroundCheck", "QCheckBox", {290, 530, 100, 20}, "背景を透明に", true, false, 0);
    row("pdfCropPopup", "QComboBox", {290, 554, 170, 20}, "トリミング");
    row("templateButton", "QPushButton", {482, 507, 98, 22}, "テンプレート");
    // The check box has no caption of its own; the export settings button next to it is disabled
    // at start, while the box is off.
    row("exportPdfCheck", "QCheckBox", {482, 532, 20, 20}, "", true, false, 0);
    row("exportSettingsButton", "QPushButton", {505, 531, 75, 22}, "PDF書出し", false);
    row("runButton", "QPushButton", {482, 555, 98, 30}, "貼込");
    // Mode tabs
    row("modeTabs", "QTabWidget", {280, 240, 300, 145}, "");
    row("singlePageButton", "QRadioButton", {300, 278, 87, 20}, "単ページ", true, false, 1);
    row("contactSheetButton", "QRadioButton", {300, 303, 127, 20}, "コンタクトシート", true, false, 0);
    // The contact sheet's fields and caption popup are disabled while 単ページ is the choice; with
    // コンタクトシート chosen, the settings test below expects the rows field enabled. The frame box is
    // checked even while disabled.
    row("contactRowsField", "QLineEdit", {320, 325, 40, 22}, "4", false);
    row("contactColumnsField", "QLineEdit", {412, 325, 39, 22}, "3", false);
    row("contactRowsLabel", "QLabel", {297, 325, 19, 20}, "縦");
    row("contactColumnsLabel", "QLabel", {388, 325, 19, 20}, "横");
    row("contactRowsUnitLabel", "QLabel", {362, 325, 20, 20}, "個");
    row("contactColumnsUnitLabel", "QLabel", {453, 325, 20, 20}, "個");
    row("captionLabel", "QLabel", {300, 354, 83, 20}, "キャプション :");
    row("captionPositionPopup", "QComboBox", {390, 355, 60, 20}, "下", false);
    row("captionNoteLabel", "QLabel", {457, 355, 116, 20}, "ファイル名+ページ");
    row("spreadPagesButton", "QRadioButton", {391, 278, 100, 20}, "見開きページ", true, false, 0);
    row("spreadBindingPopup", "QComboBox", {490, 277, 80, 20}, "左綴じ", false);
    row("cellFrameCheck", "QCheckBox", {477, 325, 96, 20}, "枠つき", false, false, 1);
    row("bookletKindLabel", "QLabel", {281, 282, 73, 20}, "製本形式：");
    row("bookletKindPopup", "QComboBox", {356, 283, 80, 20}, "中綴じ");
    row("bookletBindingPopup", "QComboBox", {356, 314, 80, 20}, "左綴じ");
    row("bookletBindingLabel", "QLabel", {281, 313, 73, 20}, "綴じ方向：");
    row("gutterLabel", "QLabel", {281, 344, 73, 20}, "ノドあき：");
    row("gutterField", "QLineEdit", {356, 345, 42, 22}, "0");
    row("gutterUnitLabel", "QLabel", {402, 345, 24, 20}, "mm");
    row("multiUpRowsField", "QLineEdit", {313, 283, 40, 22}, "1");
    row("multiUpColumnsField", "QLineEdit", {404, 283, 40, 22}, "1");
    row("multiUpRowsLabel", "QLabel", {290, 283, 19, 20}, "縦");
    row("multiUpColumnsLabel", "QLabel", {381, 283, 19, 20}, "横");
    row("multiUpRowsUnitLabel", "QLabel", {355, 283, 20, 20}, "個");
    row("multiUpColumnsUnitLabel", "QLabel", {446, 283, 20, 20}, "個");
    row("multiUpOneSidedButton", "QRadioButton", {469, 285, 50, 20}, "片面", true, false, 1);
    row("multiUpTwoSidedButton", "QRadioButton", {524, 285, 50, 20}, "両面", true, false, 0);
    row("multiUpOrderLabel", "QLabel", {456, 324, 121, 20}, "垂直展開片面");
    row("stepRepeatButton", "QToolButton", {412, 319, 32, 32}, "", true, false, 0);
    row("cutAndStackButton", "QToolButton", {364, 319, 32, 32}, "", true, false, 0);
    row("flowHorizontalButton", "QToolButton", {331, 319, 32, 32}, "", true, false, 0);
    row("flowVerticalButton", "QToolButton", {298, 319, 32, 32}, "", true, false, 1);
    row("multiUpSizeCaption", "QLabel", {298, 357, 112, 20}, "ドキュメントサイズ：");
    row("multiUpSizeLabel", "QLabel", {410, 357, 162, 20}, "");
    row("twoUpGapUnitLabel", "QLabel", {383, 330, 23, 22}, "mm");
    row("twoUpGapField", "QLineEdit", {350, 330, 30, 22}, "0");
    row("twoUpGapLabel", "QLabel", {298, 329, 50, 22}, "ドブ幅");
    row("twoUpSizeCaption", "QLabel", {298, 357, 112, 20}, "ドキュメントサイズ：");
    row("twoUpSizeLabel", "QLabel", {410, 357, 162, 20}, "");
    row("twoUpKindPopup", "QComboBox", {298, 275, 75, 20}, "2丁付");
    row("twoUpOneSidedButton", "QRadioButton", {420, 275, 60, 20}, "片面", true, false, 1);
    row("twoUpTwoSidedButton", "QRadioButton", {485, 275, 60, 20}, "両面", true, false, 0);
    row("headDirectionPopup", "QComboBox", {350, 303, 170, 20}, "左頁：上天／右頁：下天");
    row("headDirectionLabel", "QLabel", {298, 301, 50, 22}, "1折表台");
    row("centreCutCheck", "QCheckBox", {420, 332, 148, 20}, "センターを1度裁ち", true, false, 0);
  }

  // The kind is matched exactly, so a subclass of the expected widget fails. The shown text is
  // taken from the first type that matches: label text, button caption, field text, the popup's
  // current row or the group's title; any other kind, such as the tree view, tabs, progress bar or
  // canvas, shows "", as its rows say.
  void controls() {
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, hidden);
    QFETCH(int, checked);
    QWidget* w = control(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), kind);
    QCOMPARE(windowGeometry(w), geometry);
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(w)) shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) shown = button->text();
    else if (auto* field = qobject_cast<QLineEdit*>(w)) shown = field->text();
    else if (auto* popup = qobject_cast<QComboBox*>(w)) shown = popup->currentText();
    else if (auto* group = qobject_cast<QGroupBox*>(w)) shown = group->title();
    QCOMPARE(shown, text);
    // isEnabledTo asks whether the control, or any parent up to but not including the central
    // widget, is disabled, so the answer does not depend on the state of the window itself.
    QCOMPARE(w->isEnabledTo(c().centralWidget), enabled);
    // isHidden is true only for a widget hidden itself; a control on a tab page that is not
    // current is not hidden, because the tabs hide the page and not its children, so the mode
    // controls all read false here.
    QCOMPARE(w->isHidden(), hidden);
    // -1 marks a control that is not checkable; any other value also requires the control to be a
    // checkable button.
    if (checked >= 0) {
      auto* button = qobject_cast<QAbstractButton*>(w);
      QVERIFY(button);
      QVERIFY(button->isCheckable());
      QCOMPARE(button->isChecked(), checked == 1);
    }
  }

  // The count keeps the table above and the window in step: a named widget added to or dropped
  // from the window, and not among the pages or Qt's own, changes it.
  void everyNamedControlIsInTheTable() {
    // Every widget with a name is a control of the design or a tab page.
    const QStringList pages{"pastePage", "bookletPage", "multiUpPage", "twoUpPage", "centralWidget"};
    int named = 0;
    for (QWidget* w : c().centralWidget->findChildren<QWidget*>()) {
      // Qt gives its own helper widgets names that start with qt_; unnamed widgets are the
      // window's inner frames and layouts.
      if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
      if (pages.contains(w->objectName())) continue;
      if (qobject_cast<QTabBar*>(w->parentWidget())) continue;  // the tab bar's own scroll buttons
      ++named;
    }
    // The 107 controls of the design less the launch timer and the two hidden
    // tables, whose rows are the workspace's paper sizes and templates, and
    // the bar that shows documents being added.
    QCOMPARE(named, 105);
  }

  // Every text field of the window must be right-aligned; the line edit inside an editable popup
  // belongs to the popup and is skipped.
  void textFieldsAreRightAligned() {
    for (QLineEdit* field : c().centralWidget->findChildren<QLineEdit*>()) {
      if (field->parent() && qobject_cast<QComboBox*>(field->parent())) continue;
      QVERIFY2(field->alignment() & Qt::AlignRight, qPrintable(field->objectName()));
    }
  }

  // Searches the whole window, not only the central widget. Each named label or button must have
  // room for its caption, by the helpers' own measure, and a font between 9 and 12 pixels; a font
  // set in points reports -1 as its pixel size and so fails the range check.
  void captionsAreNeverCut() {
    int checkedCaptions = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
      if (!caption || w->objectName().startsWith(QLatin1String("qt_")) || w->objectName().isEmpty()) continue;
      if (qobject_cast<QTabBar*>(w->parentWidget())) continue;
      QVERIFY2(captionWidthNeeded(w) <= captionWidthAvailable(w),
               qPrintable(QStringLiteral("%1 needs %2, has %3")
                              .arg(w->objectName())
                              .arg(captionWidthNeeded(w))
                              .arg(captionWidthAvailable(w))));
      QVERIFY2(w->font().pixelSize() >= 9 && w->font().pixelSize() <= 12, qPrintable(w->objectName()));
      ++checkedCaptions;
    }
    // The count stops the loop from passing on too few widgets when names change; the four sizes
    // after it are the ones no caption had to shrink from.
    QCOMPARE(checkedCaptions, 77);  // 42 labels, 21 bevel buttons, 9 radio buttons, 5 check boxes
    // The font sizes the design asks for where nothing had to give.
    QCOMPARE(c().runButton->font().pixelSize(), 12);
    QCOMPARE(c().bleedLabel->font().pixelSize(), 12);
    QCOMPARE(c().fileList->font().pixelSize(), 10);
    QCOMPARE(c().modeTabs->tabBar()->font().pixelSize(), 11);
    QCOMPARE(c().singlePageButton->font().pixelSize(), 12);
  }

  // Rows and current index of each popup as built; the paper size popup is empty, with no current
  // row, until the window is opened.
  void popupRows_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");
    QTest::newRow("paperSizePopup") << QStringList{} << -1;
    QTest::newRow("pdfCropPopup") << QStringList{"境界線ボックス（表示中のレイヤーのみ）", "境界線ボックス（すべてのレイヤー）",
                                                 "アート", "トリミング", "トンボ", "裁ち落とし", "メディア"}
                                  << 3;
    QTest::newRow("captionPositionPopup") << QStringList{"下", "上", "なし"} << 0;
    QTest::newRow("spreadBindingPopup") << QStringList{"左綴じ", "右綴じ"} << 0;
    QTest::newRow("bookletKindPopup") << QStringList{"中綴じ", "無線綴じ", "袋綴じ", "ページ順"} << 0;
    QTest::newRow("bookletBindingPopup") << QStringList{"左綴じ", "右綴じ"} << 0;
    QTest::newRow("twoUpKindPopup") << QStringList{"2丁付", "2面付"} << 0;
    QTest::newRow("headDirectionPopup") << QStringList{"左頁：上天／右頁：下天", "左頁：下天／右頁：上天",
                                                       "左頁：右天／右頁：左天", "左頁：左天／右頁：右天",
                                                       "左頁：左天／右頁：左天", "左頁：右天／右頁：右天"}
                                        << 0;
  }
  // The rows are compared in order, so a reordered popup fails as well as a renamed row.
  void popupRows() {
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    auto* popup = qobject_cast<QComboBox*>(control(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(popup);
    QStringList shown;
    for (int i = 0; i < popup->count(); ++i) shown << popup->itemText(i);
    QCOMPARE(shown, rows);
    QCOMPARE(popup->currentIndex(), current);
  }

  // An open popup's list shows every row whole, however narrow the closed
  // popup is: the style's own measure of each row (its text, the check
  // column and the margins of a menu row) fits the list's width. The sizes
  // popup follows its list.
  void openPopupsShowWholeRows() {
    // Opening fills the sizes popup; the long size appended after it must show in the open list
    // too, which checks that the popup follows its model after the window is opened.
    window->open();  // the paper sizes in their popup
    workspace->paperSizes().append(PaperSize{QStringLiteral("菊全判（四六判の倍・長辺基準）"), QStringLiteral("939"),
                                             QStringLiteral("636")});
    int rows = 0;
    // Each popup is opened in turn and closed before the next, so only one list is ever open and
    // its viewport width is that popup's own.
    for (QComboBox* popup : c().centralWidget->findChildren<QComboBox*>()) {
      popup->showPopup();
      const QAbstractItemView* view = popup->view();
      QVERIFY(view->isVisible());
      for (int row = 0; row < popup->count(); ++row) {
        QVERIFY2(popupRowWidth(popup, row) <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 row %2 \"%3\" needs %4, has %5")
                                .arg(popup->objectName())
                                .arg(row)
                                .arg(popup->itemText(row))
                                .arg(popupRowWidth(popup, row))
                                .arg(view->viewport()->width())));
        ++rows;
      }
      popup->hidePopup();
    }
    // More than 20 rows in all proves the sizes popup was filled and the loop measured real rows,
    // not empty popups.
    QVERIFY(rows > 20);
    // The crop popup's longest row is wider than the closed popup.
    const int crop = c().pdfCropPopup->findText(QStringLiteral("境界線ボックス（表示中のレイヤーのみ）"));
    // The widest crop row needs more than the closed popup's width, so the check above passes only
    // because the open list is widened beyond the popup, not because the rows happen to be short.
    QVERIFY(popupRowWidth(c().pdfCropPopup, crop) > c().pdfCropPopup->width());
  }

  // Visibility is meaningful here because init showed the window: only the current page's controls
  // are visible, and switching to index 2 shows the multi-up page and hides the paste page.
  void tabPages() {
    QTabWidget* tabs = c().modeTabs;
    QCOMPARE(tabs->count(), 4);
    const QStringList captions{"貼り込み", "ブックレット機能", "多丁付", "2面付"};
    for (int i = 0; i < 4; ++i) QCOMPARE(tabs->tabText(i), captions[i]);
    QCOMPARE(tabs->currentIndex(), 0);
    // A control belongs to its page: shown with it, hidden with it.
    QVERIFY(c().singlePageButton->isVisible());
    QVERIFY(!c().bookletKindPopup->isVisible());
    tabs->setCurrentIndex(2);
    QVERIFY(c().flowVerticalButton->isVisible());
    QVERIFY(!c().singlePageButton->isVisible());
  }

  // The list shows the workspace's own file model. The three visible columns fill the viewport
  // exactly: the path column is hidden, the No. and Page columns are fixed and the name column
  // stretches into whatever remains.
  void fileListSettings() {
    QTreeView* list = c().fileList;
    QCOMPARE(list->model(), &workspace->files());
    QAbstractItemModel* model = list->model();
    QCOMPARE(model->columnCount(), 4);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("No."));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Page"));
    // No. 50 pixels, the page at least 50 (as wide as six digits need:
    // tst_filelist), the name the rest of the list's width (150 less the
    // list's frame, less the scroll bar when it shows).
    QCOMPARE(list->columnWidth(0), 50);
    QVERIFY(list->columnWidth(2) >= 50);
    QCOMPARE(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2), list->viewport()->width());
    QVERIFY(list->isColumnHidden(3));
    QVERIFY(!list->isHeaderHidden());
    QCOMPARE(list->header()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(list->header()->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(list->header()->sectionResizeMode(2), QHeaderView::Fixed);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
    QCOMPARE(list->focusPolicy(), Qt::ClickFocus);  // Tab skips the list
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(list->palette().color(QPalette::Base), QColor(221, 221, 221));
    QCOMPARE(list->palette().color(QPalette::AlternateBase), QColor(Qt::white));
    QCOMPARE(list->palette().color(QPalette::HighlightedText), QColor(Qt::white));
    QVERIFY(list->alternatingRowColors());
    // A row is appended only so there is a cell whose visual rect can be measured; an empty list
    // has no row height to check.
    workspace->files().append(FileListRow{"1", "a.pdf", "1", "/x/a.pdf"});
    QCOMPARE(list->visualRect(model->index(0, 0)).height(), 14);
    QCOMPARE(c().pageTotalLabel->palette().color(QPalette::WindowText), QColor(80, 80, 80));
  }

  // The size popup is empty until the window opens; then it shows the
  // workspace's sizes, the built-in ones on a first start, which mark no
  // default.
  void paperSizesAtStart() {
    // The size popup stays empty before open(), even though the workspace already holds the
    // built-in sizes listed below.
    QCOMPARE(c().paperSizePopup->count(), 0);
    const PaperSizeModel& sizes = workspace->paperSizes();
    const QStringList headings{"Name", "Height", "Wide", "Default"};
    QCOMPARE(sizes.columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
      QCOMPARE(sizes.headerData(column, Qt::Horizontal).toString(), headings[column]);
    }
    // The twelve built-in sizes, height before width in millimetres, then a last row with no
    // dimensions; none is marked default.
    const QList<QStringList> rows{
        {"A6", "148", "105"},   {"A5", "210", "148"},     {"A4", "297", "210"},  {"A3", "420", "297"},
        {"B6", "182", "128"},   {"B5", "257", "182"},     {"B4", "364", "257"},  {"B3", "515", "364"},
        {"名刺", "91", "55"},    {"はがき", "148", "100"}, {"菊四", "469", "318"}, {"A判4裁", "440", "312"},
        {"サイズ編集…", "", ""}};
    QCOMPARE(sizes.rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
      for (int column = 0; column < 3; ++column) QCOMPARE(sizes.data(sizes.index(r, column)).toString(), rows[r][column]);
      // The Default column gives no CheckStateRole value at all, so no check box is drawn in it.
      QVERIFY(!sizes.data(sizes.index(r, 3), Qt::CheckStateRole).isValid());  // no check box
      QVERIFY(!sizes.size(r).isDefault);
    }
    // After opening, the popup uses the workspace's model itself, so its 13 rows are the model's
    // rows and it follows later changes to them.
    window->open();
    QCOMPARE(c().paperSizePopup->model(), &workspace->paperSizes());
    QCOMPARE(c().paperSizePopup->count(), 13);
    QCOMPARE(c().paperSizePopup->itemText(12), QStringLiteral("サイズ編集…"));
  }

  // The template table has 57 columns, numbered 0 to 56, and starts without any template.
  void templatesHave57Columns() {
    const TemplateListModel& templates = workspace->templates();
    QCOMPARE(templates.columnCount(), 57);
    QCOMPARE(templates.rowCount(), 0);
    QCOMPARE(templates.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(templates.headerData(56, Qt::Horizontal).toString(), QStringLiteral("Window6.ComboBox1(9)"));
  }

  // Each toggle button's icon, drawn at the picture's own size, must match its picture pixel for
  // pixel; both sides are converted to ARGB32 first so that images of different formats but equal
  // pixels still compare equal.
  void toggleIconsAtStart() {
    struct {
      QAbstractButton* button;
      const char* picture;
      QSize size;
    } cases[] = {
        {c().flowVerticalButton, "non", {28, 28}},
        {c().flowHorizontalButton, "z", {28, 28}},
        {c().cutAndStackButton, "kushi", {28, 28}},
        {c().stepRepeatButton, "repeat", {28, 28}},
        {c().fitCentreButton, "centericon", {16, 16}},
        {c().fitFrameButton, "fiticon", {16, 16}},
        {c().fitProportionalButton, "profiticon", {16, 16}},
    };
    for (const auto& each : cases) {
      const QImage expected = pictures::named(QString::fromLatin1(each.picture)).convertToFormat(QImage::Format_ARGB32);
      QVERIFY2(!expected.isNull(), each.picture);
      QCOMPARE(expected.size(), each.size);
      const QImage shown = each.button->icon().pixmap(each.size).toImage().convertToFormat(QImage::Format_ARGB32);
      QVERIFY2(shown == expected, each.picture);
    }
    QVERIFY(!c().previewCanvas->backdrop().isNull());
    // Equal cache keys mean the canvas holds an image sharing the default picture's data, not
    // merely one with like pixels.
    QCOMPARE(c().previewCanvas->backdrop().cacheKey(), pictures::defaultZu().cacheKey());
  }

  // The paste kinds, the multi-up sides, the two-up sides and the bleed form separate radio
  // groups: a choice in one leaves the others as they were.
  void radioGroupsAreIndependent() {
    MainWindowControls& c = made->controls;
    QTest::mouseClick(c.contactSheetButton, Qt::LeftButton);
    QVERIFY(c.contactSheetButton->isChecked());
    QVERIFY(!c.singlePageButton->isChecked());
    QVERIFY(!c.spreadPagesButton->isChecked());
    QVERIFY(c.multiUpOneSidedButton->isChecked());
    QVERIFY(c.twoUpOneSidedButton->isChecked());
    QVERIFY(c.bleedOnButton->isChecked());

    c.multiUpTwoSidedButton->click();
    QVERIFY(!c.multiUpOneSidedButton->isChecked());
    QVERIFY(c.twoUpOneSidedButton->isChecked());
    QVERIFY(c.contactSheetButton->isChecked());

    c.bleedOffButton->click();
    QVERIFY(!c.bleedOnButton->isChecked());
    QVERIFY(c.bleedOffButton->isChecked());
    QCOMPARE(c.bleedField->text(), QStringLiteral("3"));
    QVERIFY(c.bleedField->isEnabled());  // 不要 neither empties nor disables the bleed
    c.bleedOffButton->click();            // clicking the one that is on keeps it on
    QVERIFY(c.bleedOffButton->isChecked());

    // Two-sided in the two-up group leaves the multi-up group's two-sided choice on, as set
    // earlier in this test.
    c.twoUpTwoSidedButton->click();
    QVERIFY(c.twoUpTwoSidedButton->isChecked());
    QVERIFY(!c.twoUpOneSidedButton->isChecked());
    QVERIFY(c.multiUpTwoSidedButton->isChecked());
  }

  // Walks the window's focus chain once round, starting and ending at the sizes popup, keeping
  // only widgets whose direct parent is the given container and that take Tab focus. Each list is
  // therefore the relative Tab order inside one container, not the window's whole order.
  void focusOrderWithinEachPart() {
    auto orderWithin = [&](QWidget* parent) {
      QStringList order;
      QWidget* first = c().paperSizePopup;
      QWidget* w = first;
      do {
        // The TabFocus bit is set for Tab, strong and wheel focus but not for click focus, which
        // is how the file list, set to click focus, drops out.
        if (w->parentWidget() == parent && (w->focusPolicy() & Qt::TabFocus)) order << w->objectName();
        w = w->nextInFocusChain();
      } while (w != first);
      return order;
    };
    const MainWindowControls& c = made->controls;
    QCOMPARE(orderWithin(c.pastePage),
             (QStringList{"singlePageButton", "spreadPagesButton", "spreadBindingPopup", "contactSheetButton",
                          "contactRowsField", "contactColumnsField", "cellFrameCheck", "captionPositionPopup"}));
    QCOMPARE(orderWithin(c.bookletPage), (QStringList{"bookletKindPopup", "bookletBindingPopup", "gutterField"}));
    QCOMPARE(orderWithin(c.multiUpPage),
             (QStringList{"multiUpRowsField", "multiUpColumnsField", "multiUpOneSidedButton", "multiUpTwoSidedButton",
                          "stepRepeatButton", "cutAndStackButton", "flowHorizontalButton", "flowVerticalButton"}));
    QCOMPARE(orderWithin(c.twoUpPage), (QStringList{"twoUpGapField", "twoUpKindPopup", "twoUpOneSidedButton",
                                                    "twoUpTwoSidedButton", "headDirectionPopup", "centreCutCheck"}));
    QCOMPARE(orderWithin(c.documentGroup),
             (QStringList{"paperSizePopup", "heightField", "widthField", "swapSizeButton", "bleedOffButton",
                          "bleedOnButton", "bleedField"}));
    QCOMPARE(orderWithin(c.placementGroup),
             (QStringList{"scaleWidthField", "scaleHeightField", "offsetVerticalField", "offsetHorizontalField",
                          "fitCentreButton", "fitFrameButton", "fitProportionalButton"}));
    QCOMPARE(orderWithin(c.pdfOptionsGroup), (QStringList{"transparentBackgroundCheck", "pdfCropPopup"}));
    // At window level only the relative order of the eight list buttons is checked; the list, the
    // export settings button and the canvas must not be reachable with Tab.
    const QStringList windowLevel = orderWithin(c.centralWidget);
    const QStringList listButtons{"openFileButton",     "clearListButton",      "moveToTopButton", "moveToEndButton",
                                  "addBlankPageButton", "removeSelectedButton", "moveUpButton",    "moveDownButton"};
    QStringList buttonsInOrder;
    for (const QString& name : windowLevel) {
      if (listButtons.contains(name)) buttonsInOrder << name;
    }
    QCOMPARE(buttonsInOrder, listButtons);
    QVERIFY(!windowLevel.contains(QStringLiteral("fileList")));
    QVERIFY(!windowLevel.contains(QStringLiteral("exportSettingsButton")));
    QVERIFY(!windowLevel.contains(QStringLiteral("previewCanvas")));
  }

  // Every row of the binding table names a control of the window, of the
  // kind its form needs; a popup or the tabs have the rows the table reads.
  void everyBoundControlIsThere() {
    // Rows with no control are skipped before the switch, so every row reaching it names a control
    // that must exist under the central widget and be of the type its stored form needs.
    for (const SettingBinding& b : settingBindings()) {
      if (!b.control) continue;
      QWidget* control = c().centralWidget->findChild<QWidget*>(QString::fromLatin1(b.control));
      QVERIFY2(control, b.control);
      switch (b.form) {
        case StoredForm::Text:
          QVERIFY2(qobject_cast<QLineEdit*>(control), b.control);
          break;
        case StoredForm::SizeName:
          QVERIFY2(qobject_cast<QComboBox*>(control), b.control);
          break;
        case StoredForm::Index:
          if (auto* popup = qobject_cast<QComboBox*>(control)) {
            // An index is stored as a row of a popup or a page of the tabs, so their count must
            // equal the choices the binding expects.
            QCOMPARE(popup->count(), b.choices);
          } else {
            auto* tabs = qobject_cast<QTabWidget*>(control);
            QVERIFY2(tabs, b.control);
            QCOMPARE(tabs->count(), b.choices);
          }
          break;
        case StoredForm::Flag:
        case StoredForm::Opposite:
          QVERIFY2(qobject_cast<QAbstractButton*>(control), b.control);
          break;
        case StoredForm::Output:
          // Reached only by a row whose form is Output and which still names a control, since rows
          // without one were skipped above.
          QFAIL("an output setting has no control");
      }
    }
  }

  // The workspace starts with the design defaults, and the controls show
  // them.
  void settingsAtStart() {
    // A default-built JobSettings is the design's defaults; on a mismatch the message lists the
    // settings that differ. The controls are read back into settings and compared the same way.
    const JobSettings d;  // the design defaults
    QVERIFY2(workspace->settings() == d, qPrintable(settingsDifference(workspace->settings(), d)));
    const JobSettings shown = settingsShownBy(window, workspace->settings());
    QVERIFY2(shown == d, qPrintable(settingsDifference(shown, d)));
    QCOMPARE(d.paperSizeName, QString());
    QCOMPARE(d.pageHeightMm, QString());
    QCOMPARE(d.pageWidthMm, QString());
    // With the defaults the scale fields apply and the offset fields do not, matching the disabled
    // offset fields in the table.
    QVERIFY(d.scaleFieldsApply());
    QVERIFY(!d.offsetFieldsApply());
    QVERIFY(d.outputSettings.isEmpty());
  }

  // Every edit of a control, by the operator or by code, is written into the
  // workspace.
  void editsReachTheWorkspace() {
    // The edits are made from code: setText emits textChanged but not textEdited, and setChecked
    // or setCurrentIndex emit no click, so these reach the workspace only if the window follows
    // the change signals and not just the operator's actions.
    MainWindowControls& c = made->controls;
    c.heightField->setText(QStringLiteral("297"));
    c.widthField->setText(QStringLiteral("210"));
    c.bleedField->setText(QStringLiteral("5"));
    c.fitFrameButton->click();
    // The indices map to the last rows of their popups and tabs: crop row 6 is メディア and becomes
    // Media, tab 3 is 2面付 and becomes TwoUp, booklet row 2 is 袋綴じ and becomes FoldBinding, head
    // direction row 5 becomes RightRight.
    c.pdfCropPopup->setCurrentIndex(6);
    c.modeTabs->setCurrentIndex(3);
    c.spreadPagesButton->setChecked(true);
    c.bookletKindPopup->setCurrentIndex(2);
    c.gutterField->setText(QStringLiteral("4.5"));
    c.multiUpRowsField->setText(QStringLiteral("3"));
    c.stepRepeatButton->click();
    c.multiUpTwoSidedButton->setChecked(true);
    c.headDirectionPopup->setCurrentIndex(5);
    c.twoUpGapField->setText(QStringLiteral("2"));
    c.twoUpTwoSidedButton->setChecked(true);
    c.centreCutCheck->setChecked(true);
    c.cellFrameCheck->setChecked(false);
    c.exportPdfCheck->setChecked(true);
    // Output settings have no control, so they are given to the workspace directly.
    OutputSettings pressQuality;
    pressQuality.presetName = QStringLiteral("[プレス品質]");
    workspace->setOutputSettings(pressQuality);
    const JobSettings& s = workspace->settings();
    QCOMPARE(s.pageHeightMm, QStringLiteral("297"));
    QCOMPARE(s.pageWidthMm, QStringLiteral("210"));
    QCOMPARE(s.bleedMm, QStringLiteral("5"));
    // Frame alone is on, and without センター the scale fields no longer apply.
    QVERIFY(s.fit == FitButtons(FitButton::Frame));
    QVERIFY(!s.scaleFieldsApply());
    QVERIFY(s.pdfCrop == PdfCrop::Media);
    QVERIFY(s.mode == Mode::TwoUp);
    QVERIFY(s.pasteKind == PasteKind::Spreads);
    QVERIFY(s.bookletKind == BookletKind::FoldBinding);
    QCOMPARE(s.gutterMm, QStringLiteral("4.5"));
    QCOMPARE(s.multiUpRows, QStringLiteral("3"));
    QVERIFY(s.multiUpOrder == MultiUpOrder::Repeat);
    QVERIFY(s.multiUpSides == Sides::TwoSided);
    QVERIFY(s.headDirection == HeadDirection::RightRight);
    QCOMPARE(s.twoUpGapMm, QStringLiteral("2"));
    QVERIFY(s.twoUpSides == Sides::TwoSided);
    QVERIFY(s.centreCut);
    QVERIFY(!s.cellFrame);
    QVERIFY(s.exportPdf);
    QCOMPARE(s.outputSettings.presetName, QStringLiteral("[プレス品質]"));
    // The controls show the workspace's settings.
    const JobSettings shown = settingsShownBy(window, s);
    QVERIFY2(shown == s, qPrintable(settingsDifference(shown, s)));
  }

  // Settings the workspace is given are shown, also states no click makes:
  // two fit buttons on, a popup without a row, a radio group with no button
  // on, no multi-up order.
  void theWindowShowsTheWorkspacesSettings() {
    // Settings no click can make: bleed, crop, multi-up sides and head direction empty, two fit
    // buttons on at once, and no multi-up order.
    MainWindowControls& c = made->controls;
    JobSettings s;
    s.paperSizeName = QString();
    s.pageHeightMm = QStringLiteral("420");
    s.bleed = std::nullopt;
    s.fit = FitButton::Centre | FitButton::Proportional;
    s.pdfCrop = std::nullopt;
    s.mode = Mode::MultiUp;
    s.pasteKind = PasteKind::ContactSheet;
    s.captionPosition = CaptionPosition::None;
    s.bookletKind = BookletKind::PageOrder;
    s.multiUpOrder = MultiUpOrder::None;
    s.multiUpSides = std::nullopt;
    s.twoUpSides = Sides::TwoSided;
    s.headDirection = std::nullopt;
    s.cellFrame = false;
    // Both kinds of change must show the same result; each pass first resets to the defaults by
    // replacement, so the second pass starts from the same state as the first and the change to s
    // is a real change.
    for (const SettingsChange how : {SettingsChange::Edited, SettingsChange::Replaced}) {
      workspace->setSettings(JobSettings{}, SettingsChange::Replaced);
      workspace->setSettings(s, how);
      const JobSettings shown = settingsShownBy(window, s);
      QVERIFY2(shown == s, qPrintable(settingsDifference(shown, s)));
      QVERIFY(!c.bleedOffButton->isChecked() && !c.bleedOnButton->isChecked());
      QVERIFY(!c.multiUpOneSidedButton->isChecked() && !c.multiUpTwoSidedButton->isChecked());
      // An empty crop setting leaves the popup with no current row, index -1.
      QCOMPARE(c.pdfCropPopup->currentIndex(), -1);
      QVERIFY(c.fitCentreButton->isChecked() && c.fitProportionalButton->isChecked());
      // センター first: the scales apply, the offsets do not.
      QVERIFY(c.scaleWidthField->isEnabled());
      QVERIFY(!c.offsetVerticalField->isEnabled());
      QVERIFY(c.contactRowsField->isEnabled());
      QCOMPARE(c.multiUpOrderLabel->text(), QString());
      // A click picks a choice again.
      c.bleedOffButton->click();
      QVERIFY(workspace->settings().bleed == Bleed::Off);
    }
  }

  // Extensions are matched without regard to case, only the last one counts, and .ai is read as
  // PDF. Image kinds add one row whatever the file holds, since their files here contain plain
  // text; a PDF whose pages cannot be read, or an indd with no layout application, adds nothing
  // and says so; unknown kinds are refused.
  void addingDocuments_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("pdfPages");  // > 0: written as a PDF of that many pages
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("uncounted");  // told that the file was not added
    QTest::newRow("pdf") << "three.pdf" << 3 << 3 << false << false;
    QTest::newRow("PDF in capitals") << "TWO.PDF" << 2 << 2 << false << false;
    QTest::newRow("ai is read as PDF") << "art.ai" << 2 << 2 << false << false;
    QTest::newRow("pdf that is not a PDF") << "broken.pdf" << 0 << 0 << false << true;
    QTest::newRow("eps") << "logo.eps" << 0 << 1 << false << false;
    QTest::newRow("jpg") << "photo.JPG" << 0 << 1 << false << false;
    QTest::newRow("jpeg") << "photo.jpeg" << 0 << 1 << false << false;
    QTest::newRow("tif") << "scan.tif" << 0 << 1 << false << false;
    QTest::newRow("tiff") << "scan.Tiff" << 0 << 1 << false << false;
    QTest::newRow("png") << "shot.png" << 0 << 1 << false << false;
    QTest::newRow("gif") << "anim.gif" << 0 << 1 << false << false;
    QTest::newRow("bmp") << "old.bmp" << 0 << 1 << false << false;
    QTest::newRow("psd") << "layers.psd" << 0 << 1 << false << false;
    QTest::newRow("indd without a layout application") << "book.indd" << 0 << 0 << false << true;
    QTest::newRow("text") << "notes.txt" << 0 << 0 << true << false;
    QTest::newRow("no extension") << "README" << 0 << 0 << true << false;
    QTest::newRow("jfif is declared but not listable") << "x.jfif" << 0 << 0 << true << false;
    QTest::newRow("two dots") << "report.final.pdf" << 4 << 4 << false << false;
  }

  // Each case writes its file in a temporary directory; ScopedDialogs records the messages the
  // window would show instead of opening dialogs, so the test neither blocks nor misses a message.
  void addingDocuments() {
    QFETCH(QString, fileName);
    QFETCH(int, pdfPages);
    QFETCH(int, rows);
    QFETCH(bool, refused);
    QFETCH(bool, uncounted);
    FixtureDir dir;
    const QString path = dir.path(fileName);
    if (pdfPages > 0) {
      testing::writeNumberedPdf(path, pdfPages);
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not a real document");
    }
    ScopedDialogs dialogs;
    // True once the window has finished adding the document, so the list below is complete.
    QVERIFY(addDocumentAndWait(window, path));
    const QList<FileListRow> list = workspace->files().rows();
    QCOMPARE(list.size(), rows);
    for (int i = 0; i < rows; ++i) {
      QCOMPARE(list[i].name, fileName);
      QCOMPARE(list[i].page, QString::number(i + 1));
      // Every row keeps the file's absolute path with the platform's separators, backslashes on
      // Windows.
      QCOMPARE(list[i].path, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    }
    // A refused kind and an unreadable document give different messages, each naming the file in
    // brackets; a document added as expected gives none.
    if (refused) {
      QCOMPARE(dialogs->messages,
               QStringList{QStringLiteral("[") + fileName + QStringLiteral("] このタイプのファイルには対応していません。")});
    } else if (uncounted) {
      QCOMPARE(dialogs->messages,
               QStringList{QStringLiteral("[") + fileName +
                           QStringLiteral("] ページを読み取れなかったため、リストに追加しませんでした。")});
    } else {
      QCOMPARE(dialogs->messages, QStringList{});
    }
    // The total follows the row count, 0 included for refused and unreadable files.
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : %1").arg(rows));
  }

  // Each addition appends after the rows already there and the numbers run on across additions.
  // b.png is not written here, yet it is expected to add one row; c.pdf is missing too and adds
  // none, so d.pdf becomes row 4.
  void documentsAppendInOrder() {
    FixtureDir dir;
    testing::writeNumberedPdf(dir.path("a.pdf"), 2);
    QVERIFY(addDocumentAndWait(window, dir.path("a.pdf")));
    QVERIFY(addDocumentAndWait(window, dir.path("b.png")));
    QVERIFY(addDocumentAndWait(window, dir.path("c.pdf")));  // missing: no rows
    testing::writeNumberedPdf(dir.path("d.pdf"), 1);
    QVERIFY(addDocumentAndWait(window, dir.path("d.pdf")));
    QStringList seen;
    for (const FileListRow& row : workspace->files().rows()) seen << row.number + " " + row.name + " " + row.page;
    QCOMPARE(seen, (QStringList{"1 a.pdf 1", "2 a.pdf 2", "3 b.png 1", "4 d.pdf 1"}));
  }

  // Numbers are padded with zeros to the digit count of the row total: 9 rows give 1 to 9, 12 rows
  // 01 to 12, 100 rows 001 to 100. New rows are appended with no number until a renumbering.
  void renumberingPadsToTheDigitsOfTheCount() {
    for (int i = 0; i < 9; ++i) workspace->files().append(FileListRow{QString(), QStringLiteral("p.png"), "1", "/p.png"});
    window->renumberFileList();
    QStringList numbers;
    for (const FileListRow& row : workspace->files().rows()) numbers << row.number;
    QCOMPARE(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 9"));
    for (int i = 0; i < 3; ++i) workspace->files().append(FileListRow{QString(), QStringLiteral("p.png"), "1", "/p.png"});
    window->renumberFileList();
    numbers.clear();
    for (const FileListRow& row : workspace->files().rows()) numbers << row.number;
    QCOMPARE(numbers.first(), QStringLiteral("01"));
    QCOMPARE(numbers[8], QStringLiteral("09"));
    QCOMPARE(numbers.last(), QStringLiteral("12"));
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 12"));
    for (int i = 0; i < 88; ++i) workspace->files().append(FileListRow{QString(), QStringLiteral("p.png"), "1", "/p.png"});
    // The third renumbering is not called directly: selecting a row in the list is enough to
    // renumber all 100.
    c().fileList->selectionModel()->select(workspace->files().index(0, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);  // renumbers
    QCOMPARE(workspace->files().rows().first().number, QStringLiteral("001"));
    QCOMPARE(workspace->files().rows().last().number, QStringLiteral("100"));
  }

  // Closing emits closed once and traces its steps in order: the size list is written, then the
  // templates, then the application quits.
  void closingWritesTheListsThenQuits() {
    QStringList trace;
    setStartupTrace(&trace);
    QSignalSpy closed(window, &MainWindow::closed);
    window->close();
    // The trace is removed before the local list goes away, so no later step of the run writes
    // into it.
    setStartupTrace(nullptr);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(trace, (QStringList{"main window: write size list", "main window: write templates",
                                 "main window: quit"}));
  }
};

// Creates the application object that the widgets need and runs every private slot of the fixture;
// the moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"

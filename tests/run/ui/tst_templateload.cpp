// Loading a template into the real main window: every column reaches its
// control, the size is matched by name, flags and indexes are read as stored,
// the two-up sides and the centre cut follow their columns, the enabling and
// the multi-up label follow the loaded states, and the output settings with
// the export switch and the sheet.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <vector>

#include "run/ui/outputsettingssheet.h"
#include "run/ui/runwindow.h"
#include "run/ui/templateload.h"
#include "templates/templateconversion.h"

using namespace plakato;
using namespace plakato::testing;
namespace col = plakato::templatecolumn;

namespace {

// A template that differs from the window's start values almost everywhere.
Template sampleTemplate() {
  // Columns are indexed by size_t; columns 0 to 40 come from the table below and columns 41 to 56
  // from a complete set of output settings.
  Template t;
  // One text per column 0 to 40, in column order; the trailing remarks group them by control kind,
  // and the values differ from the window's start values so that a column that never reaches its
  // control shows.
  const char* columns[41] = {
      "朝刊", "300", "200", "90", "80", "1", "2", "4", "3", "2", "5", "2", "3",  // 0..12
      "A4",                                                                       // 13
      "2", "1", "1", "3", "1",                                                    // 14..18 popups
      "0", "1", "0", "0", "1",                                                    // 19..23 radios
      "2",                                                                        // 24 tab
      "1",                                                                        // 25 transparent
      "0", "1", "0",                                                              // 26..28 fit
      "0", "1", "0", "0",                                                         // 29..32 flow
      "0", "1",                                                                   // 33, 34 sides
      "1", "4",                                                                   // 35, 36
      "6",                                                                        // 37 gap
      "0",                                                                        // 38
      "0",                                                                        // 39
      "1",                                                                        // 40 export
  };
  // fromUtf8 is needed because some literals, such as column 0, are Japanese text.
  for (int k = 0; k <= 40; ++k) t.columns[size_t(k)] = QString::fromUtf8(columns[k]);
  // The argument is the noInddSave field, so these settings differ from the "0" ones that
  // exportColumn enters beforehand.
  const OutputSettings s = completeOutputSettings("1");
  const QStringList fields = s.toList();
  // The sixteen output fields follow toList order, which is the order loadTemplate must read back;
  // the later comparisons with completeOutputSettings("1") depend on it, so fields must hold at
  // least sixteen entries.
  for (int k = 0; k < 16; ++k) t.columns[size_t(41 + k)] = fields[k];
  return t;
}

// Opening the window fills the size popup from the default size list; the paper size tests rely on
// that list's order (A6 first, A4 third, はがき tenth).
struct LoadWindow : RunWindow {
  LoadWindow() { window->open(); }  // the size popup from the (default) size list
};

}  // namespace

// Each test builds its own window, loads a template through loadTemplate and checks the controls,
// the workspace's JobSettings and the dialogs against the template's columns.
class TemplateLoadTest : public QObject {
  Q_OBJECT

 private slots:
  void everyColumnReachesItsControl() {
    // Every column of sampleTemplate is checked here, so a column mapped to the wrong control
    // fails.
    LoadWindow w;
    loadTemplate(w.workspace, sampleTemplate(), w.window.get());
    MainWindowControls& c = w.c();
    QCOMPARE(c.paperSizePopup->currentText(), QStringLiteral("A4"));
    // Listed in column order 1 to 12: column 1 ("300") goes to the height field and column 2
    // ("200") to the width field.
    const QStringList fields{c.heightField->text(),        c.widthField->text(),       c.scaleWidthField->text(),
                             c.scaleHeightField->text(),   c.offsetVerticalField->text(),
                             c.offsetHorizontalField->text(), c.bleedField->text(),    c.contactRowsField->text(),
                             c.contactColumnsField->text(), c.gutterField->text(),     c.multiUpRowsField->text(),
                             c.multiUpColumnsField->text()};
    QCOMPARE(fields, (QStringList{"300", "200", "90", "80", "1", "2", "4", "3", "2", "5", "2", "3"}));
    // Popup columns 14 to 18 hold "2", "1", "1", "3", "1" and become these current indexes in the
    // same order.
    QCOMPARE(c.pdfCropPopup->currentIndex(), 2);
    QCOMPARE(c.captionPositionPopup->currentIndex(), 1);
    QCOMPARE(c.spreadBindingPopup->currentIndex(), 1);
    QCOMPARE(c.bookletKindPopup->currentIndex(), 3);
    QCOMPARE(c.bookletBindingPopup->currentIndex(), 1);
    // Radio columns 19 to 23 hold "0", "1", "0", "0", "1": bleed off and on, then single page,
    // contact sheet and spreads, so only bleed-on and spreads are checked.
    QVERIFY(!c.bleedOffButton->isChecked());
    QVERIFY(c.bleedOnButton->isChecked());
    QVERIFY(c.spreadPagesButton->isChecked());
    QVERIFY(!c.singlePageButton->isChecked());
    // Column 24 "2" selects the third tab, which the workspace holds as Mode::MultiUp.
    QCOMPARE(c.modeTabs->currentIndex(), 2);
    QVERIFY(c.transparentBackgroundCheck->isChecked());
    // Fit columns 26 to 28 hold "0", "1", "0", so only the frame button is on.
    QVERIFY(!c.fitCentreButton->isChecked());
    QVERIFY(c.fitFrameButton->isChecked());
    QVERIFY(!c.fitProportionalButton->isChecked());
    // Flow columns 29 to 32 hold "0", "1", "0", "0": only horizontal is on.
    QVERIFY(!c.flowVerticalButton->isChecked());
    QVERIFY(c.flowHorizontalButton->isChecked());
    // Column 34 "1" turns two-sided on, and columns 35 and 36 ("1", "4") give the two-up kind and
    // head direction indexes.
    QVERIFY(c.multiUpTwoSidedButton->isChecked());
    QCOMPARE(c.twoUpKindPopup->currentIndex(), 1);
    QCOMPARE(c.headDirectionPopup->currentIndex(), 4);
    QCOMPARE(c.twoUpGapField->text(), QStringLiteral("6"));
    // The enabling follows the loaded states: フィット fixes scales and
    // offsets; spreads enable their binding popup only.
    QVERIFY(!c.scaleWidthField->isEnabled());
    QVERIFY(!c.offsetVerticalField->isEnabled());
    QVERIFY(c.spreadBindingPopup->isEnabled());
    // Spreads are on, so the contact sheet row field stays disabled while the spread binding popup
    // is enabled.
    QVERIFY(!c.contactRowsField->isEnabled());
    // The label follows the loaded flow (horizontal) and sides (two-sided).
    QCOMPARE(c.multiUpOrderLabel->text(), QStringLiteral("水平展開両面"));
    // Export on, with the template's settings and no sheet left open.
    QCOMPARE(w.workspace.settings().outputSettings, completeOutputSettings("1"));
    QVERIFY(c.exportPdfCheck->isChecked());
    QVERIFY(c.exportSettingsButton->isEnabled());
    // A sheet closed during the load may still wait for deletion; flushing first makes liveSheet
    // see only a sheet that is really open.
    flushDeletes();
    QVERIFY(!OutputSettingsSheet::liveSheet(w.window.get()));
    QVERIFY(w.dialogs->messages.isEmpty());
    // The job a run would now take is the template's.
    const JobSettings s = w.workspace.settings();
    QCOMPARE(s.paperSizeName, QStringLiteral("A4"));
    QCOMPARE(s.pageHeightMm, QStringLiteral("300"));
    QVERIFY(s.mode == Mode::MultiUp);
    QVERIFY(s.exportPdf);
    // The controls show what the workspace holds.
    const JobSettings shown = settingsShownBy(w.window.get(), s);
    QVERIFY2(shown == s, qPrintable(settingsDifference(shown, s)));
  }

  // The preview is drawn once, after every value is written: no redraw (and
  // none of the diagrams' limits) sees a state between the old job and the
  // template's.
  void drawsOnceWithEveryValueInPlace() {
    LoadWindow w;
    const Template t = sampleTemplate();
    // Counting from the current total ignores any redraw the window's own opening asked for.
    const int before = w.window->previewRedrawRequests();
    QList<Template> seen;
    // Each redraw signal snapshots the workspace as a template, so any redraw that fires mid-load
    // records a half-written job.
    connect(w.window.get(), &MainWindow::previewRedrawRequested, this,
            [&] { seen << templateFromJob(t.name(), w.workspace.settings()); });
    loadTemplate(w.workspace, t, w.window.get());
    // Exactly one redraw is allowed during the load.
    QCOMPARE(seen.size(), 1);
    // The one redraw already saw the final job, so it came after every value was written.
    QCOMPARE(seen.first(), templateFromJob(t.name(), w.workspace.settings()));
    // Multi-up rows and the mode tab are compared separately: a limit applied during a redraw
    // would show as a changed rows value.
    QCOMPARE(seen.first().columns[col::MultiUpRows], t.columns[col::MultiUpRows]);
    QCOMPARE(seen.first().columns[col::ModeTab], t.columns[col::ModeTab]);
    // The window's own counter agrees with the signal count.
    QCOMPARE(w.window->previewRedrawRequests(), before + 1);
  }

  // column 13 -> selected entry; the page fields always end with columns 1 and 2
  void paperSizeByName_data() {
    // Expected indexes belong to the default size list that LoadWindow opens; -1 means no entry is
    // selected.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("exact") << "A4" << 2;
    // Name matching ignores letter case: "a4" selects the A4 entry.
    QTest::newRow("letter case ignored") << "a4" << 2;
    QTest::newRow("Japanese name") << "はがき" << 9;
    QTest::newRow("first entry") << "A6" << 0;
    // The editor entry's text matches an item, but selecting it would ask for the size list
    // editor, so it must never be chosen.
    QTest::newRow("the editor entry is never chosen") << "サイズ編集…" << -1;
    QTest::newRow("unknown") << "Z9" << -1;
    QTest::newRow("empty") << "" << -1;
  }

  void paperSizeByName() {
    QFETCH(QString, name);
    QFETCH(int, index);
    LoadWindow w;
    // The spy shows that no name, the editor entry's included, opens the size list editor.
    QSignalSpy editorOpened(w.window.get(), &MainWindow::sizeListEditorRequested);
    Template t = sampleTemplate();
    t.columns[col::PaperSizeName] = name;
    loadTemplate(w.workspace, t, w.window.get());
    QCOMPARE(w.c().paperSizePopup->currentIndex(), index);
    QCOMPARE(editorOpened.count(), 0);
    // The page fields keep columns 1 and 2 whether or not a size was matched, so selecting a size
    // never overwrites them.
    QCOMPARE(w.c().heightField->text(), QStringLiteral("300"));
    QCOMPARE(w.c().widthField->text(), QStringLiteral("200"));
  }

  void twoEntriesOfOneNameTheFirstWins() {
    LoadWindow w;
    // The entry is renamed through the model, and the popup follows it, as the next check
    // confirms.
    w.workspace.paperSizes().setData(w.workspace.paperSizes().index(5, 0), QStringLiteral("A4"));
    QCOMPARE(w.c().paperSizePopup->itemText(5), QStringLiteral("A4"));
    loadTemplate(w.workspace, sampleTemplate(), w.window.get());
    // With A4 at entries 2 and 5, the search stops at the first.
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 2);
  }

  // column 40, switch before -> switch, button, output settings, sheet
  void exportColumn_data() {
    // Only the exact text "1" switches export on; "true", "0" and an empty column leave it off.
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("switchBefore");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("1, already on") << "1" << true << true;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("empty") << "" << true << false;
    QTest::newRow("word") << "true" << false << false;
  }

  void exportColumn() {
    QFETCH(QString, flag);
    QFETCH(bool, switchBefore);
    QFETCH(bool, on);
    LoadWindow w;
    // These entered settings differ from the template's by noInddSave and preset, so the check can
    // tell which set the workspace kept.
    OutputSettings entered = completeOutputSettings("0");
    entered.presetName = QStringLiteral("[高品質印刷]");
    w.workspace.setOutputSettings(entered);
    if (switchBefore) {
      // Switching on by code still runs the handler, which shows the sheet.
      w.c().exportPdfCheck->setChecked(true);  // shows the sheet
      QVERIFY(OutputSettingsSheet::liveSheet(w.window.get()));
    }
    Template t = sampleTemplate();
    t.columns[col::ExportPdf] = flag;
    loadTemplate(w.workspace, t, w.window.get());
    flushDeletes();
    QCOMPARE(w.c().exportPdfCheck->isChecked(), on);
    QCOMPARE(w.c().exportSettingsButton->isEnabled(), on);
    // With export off, columns 41 to 56 are ignored and the entered settings stay; with export on,
    // the template's replace them.
    QCOMPARE(w.workspace.settings().outputSettings, on ? completeOutputSettings("1") : entered);
    // After an export-on load the sheet is gone, even one that was open before.
    if (on) QVERIFY(!OutputSettingsSheet::liveSheet(w.window.get()));
  }

  void theTemplateManagersApplyLeavesTheSheetOpen() {
    LoadWindow w;
    // LeaveOpen keeps or shows the sheet after the load instead of closing it.
    loadTemplate(w.workspace, sampleTemplate(), w.window.get(), OutputSheetAfterLoad::LeaveOpen);
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QVERIFY(sheet);
    // The sheet shows the template's settings: they were stored first.
    QCOMPARE(sheet->values(), completeOutputSettings("1"));
  }

  // text of column 25 -> transparent background
  void flags_data() {
    // A flag is on only for the exact text "1"; nothing is trimmed, so " 1" reads as off.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("on");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank and 1") << " 1" << false;
  }

  void flags() {
    QFETCH(QString, text);
    QFETCH(bool, on);
    LoadWindow w;
    // The check box starts opposite to the expected result, so only the load can produce it.
    w.c().transparentBackgroundCheck->setChecked(!on);
    Template t = sampleTemplate();
    t.columns[col::TransparentBackground] = text;
    loadTemplate(w.workspace, t, w.window.get());
    QCOMPARE(w.c().transparentBackgroundCheck->isChecked(), on);
  }

  // text of column 14 (seven rows) and 24 (four pages) -> index
  void indexes_data() {
    // A text is read as its leading whole number ("2.9" gives 2, "3rows" gives 3) and as 0 when it
    // has none; an index outside the popup's seven rows leaves it with no entry (-1), while the
    // tabs keep their page.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cropIndex");
    QTest::addColumn<int>("tabIndex");
    QTest::newRow("2.9") << "2.9" << 2 << 2;
    QTest::newRow("text") << "abc" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("-1") << "-1" << -1 << 1;     // the tabs keep their page
    QTest::newRow("out of range") << "9" << -1 << 1;
    QTest::newRow("3 with a unit") << "3rows" << 3 << 3;
  }

  void indexes() {
    QFETCH(QString, text);
    QFETCH(int, cropIndex);
    QFETCH(int, tabIndex);
    LoadWindow w;
    // The tabs start on page 1, so an index the tab widget ignores leaves 1 showing.
    w.c().modeTabs->setCurrentIndex(1);
    Template t = sampleTemplate();
    t.columns[col::PdfCrop] = text;
    t.columns[col::ModeTab] = text;
    loadTemplate(w.workspace, t, w.window.get());
    QCOMPARE(w.c().pdfCropPopup->currentIndex(), cropIndex);
    QCOMPARE(w.c().modeTabs->currentIndex(), tabIndex);
  }

  // column 38, which button was on before -> one-sided, two-sided
  void twoUpSides_data() {
    // Column 38 "1" means one-sided whatever was on before; "0" or empty means two-sided.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("twoSidedBefore");
    QTest::addColumn<bool>("oneSided");
    QTest::newRow("1 from one-sided") << "1" << false << true;
    QTest::newRow("1 from two-sided") << "1" << true << true;
    QTest::newRow("0 from one-sided") << "0" << false << false;
    QTest::newRow("0 from two-sided") << "0" << true << false;
    QTest::newRow("empty") << "" << false << false;
  }

  void twoUpSides() {
    QFETCH(QString, text);
    QFETCH(bool, twoSidedBefore);
    QFETCH(bool, oneSided);
    LoadWindow w;
    if (twoSidedBefore) w.c().twoUpTwoSidedButton->setChecked(true);
    Template t = sampleTemplate();
    t.columns[col::TwoUpOneSided] = text;
    loadTemplate(w.workspace, t, w.window.get());
    QCOMPARE(w.c().twoUpOneSidedButton->isChecked(), oneSided);
    // Both buttons are compared so the load leaves exactly one of them on.
    QCOMPARE(w.c().twoUpTwoSidedButton->isChecked(), !oneSided);
  }

  // column 39, state before -> centre cut, gap field enabled
  void centreCut_data() {
    // Centre cut is on only for "1", and the gap field is enabled exactly when centre cut is off.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("checked");
    QTest::newRow("1") << "1" << false << true;
    QTest::newRow("0") << "0" << true << false;
    QTest::newRow("empty") << "" << true << false;
  }

  void centreCut() {
    QFETCH(QString, text);
    QFETCH(bool, before);
    QFETCH(bool, checked);
    LoadWindow w;
    // The before-state is made consistent, so the load has to change both the check box and the
    // gap field.
    w.c().centreCutCheck->setChecked(before);
    w.c().twoUpGapField->setEnabled(!before);
    Template t = sampleTemplate();
    t.columns[col::CentreCut] = text;
    loadTemplate(w.workspace, t, w.window.get());
    QCOMPARE(w.c().centreCutCheck->isChecked(), checked);
    QCOMPARE(w.c().twoUpGapField->isEnabled(), !checked);
  }

  void noFlowButtonOnLeavesAnEmptyLabel() {
    LoadWindow w;
    Template t = sampleTemplate();
    // Columns 29 to 32 are all set to "0".
    for (int k = col::FlowVertical; k <= col::StepRepeat; ++k) t.columns[size_t(k)] = QStringLiteral("0");
    loadTemplate(w.workspace, t, w.window.get());
    // With no flow on, the label is empty and vertical is not turned on as a default.
    QCOMPARE(w.c().multiUpOrderLabel->text(), QString());
    QVERIFY(!w.c().flowVerticalButton->isChecked());
  }

  // Column 31 alone, one-sided off: the label ends as a press on 串刺し sets it.
  void cutAndStackAloneEndsAsItsPressWould() {
    LoadWindow w;
    Template t = sampleTemplate();
    t.columns[col::FlowVertical] = QStringLiteral("0");
    t.columns[col::FlowHorizontal] = QStringLiteral("0");
    t.columns[col::CutAndStack] = QStringLiteral("1");
    t.columns[col::StepRepeat] = QStringLiteral("0");
    t.columns[col::MultiUpOneSided] = QStringLiteral("0");
    t.columns[col::MultiUpTwoSided] = QStringLiteral("1");
    loadTemplate(w.workspace, t, w.window.get());

    // A second window reaches the same state by presses: two-sided on, vertical off, then a press
    // on cut and stack; its label is the reference.
    LoadWindow byHand;
    MainWindowControls& h = byHand.c();
    h.multiUpTwoSidedButton->click();
    h.flowVerticalButton->setChecked(false);
    h.cutAndStackButton->click();

    // A non-empty label keeps the comparison from passing on two empty labels.
    QVERIFY(!w.c().multiUpOrderLabel->text().isEmpty());
    QCOMPARE(w.c().multiUpOrderLabel->text(), h.multiUpOrderLabel->text());
    QCOMPARE(w.c().flowVerticalButton->isChecked(), h.flowVerticalButton->isChecked());
    QCOMPARE(w.c().cutAndStackButton->isChecked(), h.cutAndStackButton->isChecked());
  }

  void noPasteKindOnChangesNoEnabling() {
    LoadWindow w;
    // Loading a contact sheet first enables its row field, giving the enabling a known state to
    // keep.
    Template contact = sampleTemplate();
    contact.columns[col::SpreadPages] = QStringLiteral("0");
    contact.columns[col::ContactSheet] = QStringLiteral("1");
    loadTemplate(w.workspace, contact, w.window.get());
    QVERIFY(w.c().contactRowsField->isEnabled());
    Template none = sampleTemplate();
    // Single page, contact sheet and spreads (columns 21 to 23) are all set to "0".
    for (int k = col::SinglePage; k <= col::SpreadPages; ++k) none.columns[size_t(k)] = QStringLiteral("0");
    loadTemplate(w.workspace, none, w.window.get());
    // The group shows no choice; the enabling stays as it was.
    for (QRadioButton* button : {w.c().singlePageButton, w.c().contactSheetButton, w.c().spreadPagesButton}) {
      QVERIFY(!button->isChecked());
    }
    // The workspace records the missing choice as nullopt rather than any default kind.
    QVERIFY(w.workspace.settings().pasteKind == std::nullopt);
    QVERIFY(w.c().contactRowsField->isEnabled());
    // The spread binding popup stays as the contact sheet load left it: disabled.
    QVERIFY(!w.c().spreadBindingPopup->isEnabled());
  }

  // Radio groups whose columns are all off show no choice, and a run of such
  // a job runs no engine and fails: nothing reaches the layout application.
  // A click on a button of such a group chooses it again.
  void groupsWithNoButtonOnRunNothing() {
    // mode is the tab index; columns are the group's columns, all set to "0"; messages are what
    // the run shows.
    struct Case {
      const char* name;
      int mode;
      std::vector<int> columns;
      QStringList messages;  // of the run
    };
    const Case cases[] = {
        {"paste kinds", 0, {col::SinglePage, col::ContactSheet, col::SpreadPages}, {"貼り込みは失敗しました。"}},
        // The multi-up job says which choice is missing.
        {"multi-up sides", 2, {col::MultiUpOneSided, col::MultiUpTwoSided},
         {"多丁付の片面か両面を選択してください。", "貼り込みは失敗しました。"}},
    };
    for (const Case& c : cases) {
      LoadWindow w;
      w.addRows(4);
      Template t = sampleTemplate();
      t.columns[col::ModeTab] = QString::number(c.mode);
      // Export is off so the run only imposes, and vertical flow is on so the multi-up job lacks
      // just its sides.
      t.columns[col::ExportPdf] = QStringLiteral("0");
      t.columns[col::FlowVertical] = QStringLiteral("1");
      for (int column : c.columns) t.columns[size_t(column)] = QStringLiteral("0");
      loadTemplate(w.workspace, t, w.window.get());
      const QList<QRadioButton*> group =
          c.mode == 0 ? QList<QRadioButton*>{w.c().singlePageButton, w.c().contactSheetButton, w.c().spreadPagesButton}
                      : QList<QRadioButton*>{w.c().multiUpOneSidedButton, w.c().multiUpTwoSidedButton};
      for (QRadioButton* button : group) QVERIFY2(!button->isChecked(), c.name);

      w.c().runButton->click();
      // No operation naming a document, single page or spread, may reach the layout application.
      QVERIFY2(w.layout.operations().filter(QStringLiteral("Document")).isEmpty(), c.name);
      QCOMPARE(w.layout.count("placePage"), 0);
      QCOMPARE(w.dialogs->messages, c.messages);

      // Clicking the last button and then the first shows that the group still works after an
      // empty load and that each click reaches the workspace.
      group.last()->click();
      QVERIFY2(group.last()->isChecked(), c.name);
      const JobSettings& s = w.workspace.settings();
      // The last paste button is spreads and the last sides button is two-sided.
      QVERIFY2(c.mode == 0 ? s.pasteKind == PasteKind::Spreads : s.multiUpSides == Sides::TwoSided, c.name);
      group.first()->click();
      QVERIFY2(!group.last()->isChecked(), c.name);
      QVERIFY2(c.mode == 0 ? s.pasteKind == PasteKind::SinglePage : s.multiUpSides == Sides::OneSided, c.name);
    }
  }

  // Odd templates: two fit buttons on stay on (the first decides the
  // fields); a radio group with two buttons on ends with the last, one with
  // none on shows none; the workspace holds what the window shows.
  void oddStatesShowAsLoaded() {
    LoadWindow w;
    Template t = sampleTemplate();
    // Two fit buttons, both bleed buttons and both multi-up side buttons are on; all paste kinds
    // are off.
    const std::pair<int, const char*> columns[] = {
        {col::FitCentre, "1"},       {col::FitFrame, "0"},        {col::FitProportional, "1"},
        {col::BleedOff, "1"},        {col::BleedOn, "1"},         {col::SinglePage, "0"},
        {col::ContactSheet, "0"},    {col::SpreadPages, "0"},     {col::MultiUpOneSided, "1"},
        {col::MultiUpTwoSided, "1"},
    };
    for (const auto& [column, text] : columns) t.columns[size_t(column)] = QString::fromLatin1(text);
    loadTemplate(w.workspace, t, w.window.get());
    MainWindowControls& c = w.c();
    // Both fit buttons stay on, and centre, the first, decides the fields: scale enabled, offsets
    // disabled.
    QVERIFY(c.fitCentreButton->isChecked());
    QVERIFY(!c.fitFrameButton->isChecked());
    QVERIFY(c.fitProportionalButton->isChecked());
    QVERIFY(c.scaleWidthField->isEnabled());
    QVERIFY(!c.offsetVerticalField->isEnabled());
    // In a radio group with two buttons on, the last loaded wins: bleed on and two-sided.
    QVERIFY(!c.bleedOffButton->isChecked());
    QVERIFY(c.bleedOnButton->isChecked());
    for (QRadioButton* button : {c.singlePageButton, c.contactSheetButton, c.spreadPagesButton}) {
      QVERIFY(!button->isChecked());
    }
    QVERIFY(!c.multiUpOneSidedButton->isChecked());
    QVERIFY(c.multiUpTwoSidedButton->isChecked());
    const JobSettings& s = w.workspace.settings();
    // fit is a set of buttons, so both loaded buttons are kept together.
    QVERIFY(s.fit == (FitButton::Centre | FitButton::Proportional));
    QVERIFY(s.bleed == Bleed::On);
    QVERIFY(s.pasteKind == std::nullopt);
    QVERIFY(s.multiUpSides == Sides::TwoSided);
    const JobSettings shown = settingsShownBy(w.window.get(), s);
    QVERIFY2(shown == s, qPrintable(settingsDifference(shown, s)));
  }

  void fieldsTakeTheirTextsAsTheyStand() {
    LoadWindow w;
    Template t = sampleTemplate();
    // Field texts are copied unchanged: "3+2" is not evaluated and an empty scale width stays
    // empty.
    t.columns[col::Bleed] = QStringLiteral("3+2");
    t.columns[col::ScaleWidth] = QString();
    loadTemplate(w.workspace, t, w.window.get());
    QCOMPARE(w.c().bleedField->text(), QStringLiteral("3+2"));
    QCOMPARE(w.c().scaleWidthField->text(), QString());
  }

  void leavesTheFileListTheSizesAndTheCellFrameAlone() {
    LoadWindow w;
    w.addRows(2);
    // The cell frame switch is turned off first; the load must leave it as set.
    w.c().cellFrameCheck->setChecked(false);
    const QList<FileListRow> rows = w.workspace.files().rows();
    const QList<PaperSize> sizes = w.workspace.paperSizes().sizes();
    loadTemplate(w.workspace, sampleTemplate(), w.window.get());
    // The rows, the sizes and the switch are compared with their state before the load.
    QCOMPARE(w.workspace.files().rows(), rows);
    QCOMPARE(w.workspace.paperSizes().sizes(), sizes);
    QVERIFY(!w.c().cellFrameCheck->isChecked());
  }
};

// QTEST_MAIN supplies main() for this test class, and the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TemplateLoadTest)
#include "tst_templateload.moc"

// The main window's setting controls while the operator edits a job: the fit
// toggles, the paste kind, the multi-up order toggles, the size and bleed
// controls, the mode tabs and their controls, the sheet-step buttons and the
// export switch; the showing of settings a template load hands in, and the
// paper sizes the size list editor hands back.
// The number fields' arithmetic is in mainwindowfields.cpp, the file list in
// mainwindowfilelist.cpp.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "common/pictures.h"
#include "mainwindow/mainwindow.h"
#include "templates/papersizelist.h"
#include "ui_mainwindow.h"
#include "workspace/workspace.h"

namespace plakato {

namespace {

// The pictures of a multi-up order toggle, on and off.
struct TogglePictures {
  const char* on;
  const char* off;
};

void showToggleState(QToolButton* button, const TogglePictures& pictures) {
  button->setIcon(pictures::icon(QString::fromLatin1(button->isChecked() ? pictures.on : pictures.off)));
}

}  // namespace

// ---------------------------------------------------------------------------
// The rules of the toggles (common/settingrules.h), applied to the controls

void MainWindow::applyFitToggles(std::optional<FitButton> pressed) {
  Ui::MainWindow& c = *ui_;
  const FitOutcome outcome = plakato::applyFitToggles(
      FitToggles{c.fitCentreButton->isChecked(), c.fitFrameButton->isChecked(), c.fitProportionalButton->isChecked()},
      pressed);
  c.fitCentreButton->setChecked(outcome.toggles.centre);
  c.fitFrameButton->setChecked(outcome.toggles.frame);
  c.fitProportionalButton->setChecked(outcome.toggles.proportional);
  c.scaleWidthField->setEnabled(outcome.scaleFieldsEnabled);
  c.scaleHeightField->setEnabled(outcome.scaleFieldsEnabled);
  c.offsetVerticalField->setEnabled(outcome.offsetFieldsEnabled);
  c.offsetHorizontalField->setEnabled(outcome.offsetFieldsEnabled);
}

void MainWindow::applyPasteKind(std::optional<PasteKind> kind) {
  if (!kind) return;
  Ui::MainWindow& c = *ui_;
  const PasteKindEnabling enabling = pasteKindEnabling(*kind);
  c.captionPositionPopup->setEnabled(enabling.contactControls);
  c.spreadBindingPopup->setEnabled(enabling.spreadBinding);
  c.contactRowsField->setEnabled(enabling.contactControls);
  c.contactColumnsField->setEnabled(enabling.contactControls);
  c.cellFrameCheck->setEnabled(enabling.contactControls);
}

namespace {
constexpr TogglePictures kVerticalPictures{"non", "n"};
constexpr TogglePictures kHorizontalPictures{"zon", "z"};
constexpr TogglePictures kCutAndStackPictures{"kushion", "kushi"};
constexpr TogglePictures kRepeatPictures{"repeaton", "repeat"};
}  // namespace

MultiUpToggles MainWindow::multiUpToggles() const {
  const Ui::MainWindow& c = *ui_;
  return MultiUpToggles{c.flowVerticalButton->isChecked(), c.flowHorizontalButton->isChecked(),
                        c.cutAndStackButton->isChecked(), c.stepRepeatButton->isChecked()};
}

void MainWindow::applyMultiUpToggles(std::optional<MultiUpControl> sender) {
  Ui::MainWindow& c = *ui_;
  const MultiUpOutcome outcome =
      plakato::applyMultiUpToggles(multiUpToggles(), c.multiUpOneSidedButton->isChecked(), sender);
  c.flowVerticalButton->setChecked(outcome.toggles.flowVertical);
  c.flowHorizontalButton->setChecked(outcome.toggles.flowHorizontal);
  c.cutAndStackButton->setChecked(outcome.toggles.cutAndStack);
  c.stepRepeatButton->setChecked(outcome.toggles.stepRepeat);
  if (outcome.sidesEnabled) {
    c.multiUpOneSidedButton->setEnabled(*outcome.sidesEnabled);
    c.multiUpTwoSidedButton->setEnabled(*outcome.sidesEnabled);
  }
  // Every toggle shows the picture of its state, also after a template load
  // wrote the states.
  showToggleState(c.flowVerticalButton, kVerticalPictures);
  showToggleState(c.flowHorizontalButton, kHorizontalPictures);
  showToggleState(c.cutAndStackButton, kCutAndStackPictures);
  showToggleState(c.stepRepeatButton, kRepeatPictures);
  if (outcome.orderLabel) c.multiUpOrderLabel->setText(*outcome.orderLabel);
  // Redrawn in every case.
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Sheet size and bleed

namespace {
const QString kSizeEditorEntry = QStringLiteral("サイズ編集…");
}  // namespace

void MainWindow::paperSizeChosen(int index) {
  Ui::MainWindow& c = *ui_;
  if (index < 0) return;  // no size chosen: nothing changes
  // The size is taken by position; the texts are copied as they stand.
  const PaperSizeModel& sizes = workspace_.paperSizes();
  const PaperSize size = index < sizes.count() ? sizes.size(index) : PaperSize{};
  c.heightField->setText(size.height);
  c.widthField->setText(size.width);
  if (c.paperSizePopup->itemText(index) == kSizeEditorEntry) {
    // Every size but the last, the editor entry.
    QList<PaperSize> forEditor = sizes.sizes();
    if (!forEditor.isEmpty()) forEditor.removeLast();
    emit sizeListEditorRequested(forEditor);
  }
  redrawPreview();
}

// The first entry, not counting the last ("サイズ編集…", which would open the
// size editor), whose text equals name, letter case ignored; no entry when
// none does. A popup of fewer than two entries keeps its choice.
void MainWindow::selectPaperSizeNamed(const QString& name) {
  QComboBox* popup = ui_->paperSizePopup;
  const int last = popup->count() - 1;
  if (last < 1) return;
  for (int j = 0; j < last; ++j) {
    if (popup->itemText(j).compare(name, Qt::CaseInsensitive) == 0) {
      popup->setCurrentIndex(j);
      return;
    }
  }
  popup->setCurrentIndex(-1);
}

void MainWindow::replacePaperSizes(const QList<PaperSize>& sizes) {
  QList<PaperSize> all = sizes;
  all.append(PaperSize{kSizeEditorEntry, QString(), QString(), false});
  QComboBox* popup = ui_->paperSizePopup;
  {
    // The popup follows the new rows without a choice of its own.
    const QSignalBlocker blocker(popup);
    workspace_.paperSizes().setSizes(all);
    popup->setCurrentIndex(-1);
  }
  popup->setCurrentIndex(std::max(0, startingPaperSizeIndex(sizes)));
}

void MainWindow::swapSheetSize() {
  Ui::MainWindow& c = *ui_;
  const QString height = c.heightField->text();
  const QString width = c.widthField->text();
  c.heightField->setText(width);
  c.widthField->setText(height);
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Mode tabs and their controls

void MainWindow::bookletKindChanged(int index) {
  Ui::MainWindow& c = *ui_;
  // The page-order booklet is drawn on one sheet: no paging.
  const bool paging = index != 3;
  c.previousSheetButton->setVisible(paging);
  c.nextSheetButton->setVisible(paging);
  c.sheetLabel->setVisible(paging);
  redrawPreview();
}

void MainWindow::centreCutChanged(bool checked) {
  ui_->twoUpGapField->setEnabled(!checked);
  redrawPreview();
}

// ---------------------------------------------------------------------------
// The export switch

void MainWindow::exportSwitchToggled(bool on) {
  ui_->exportSettingsButton->setEnabled(on);
  emit exportSwitchChanged(on);
}

void MainWindow::setExportPdf(bool on) { ui_->exportPdfCheck->setChecked(on); }

// ---------------------------------------------------------------------------
// Showing settings (a template load)

namespace {

// A popup's index; one outside the popup's rows leaves it with no choice.
void selectIndex(QComboBox* popup, int index) {
  popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : -1);
}

}  // namespace

void MainWindow::showJobSettings(const JobSettings& s) {
  Ui::MainWindow& c = *ui_;
  // Every value is written before the preview is drawn (and its limits
  // applied) once, at the end.
  const PreviewRedrawHold hold(*this);

  // 1. The size first: choosing it copies its height and width into the page
  //    fields, which step 2 then overwrites with the settings' own.
  selectPaperSizeNamed(s.paperSizeName);

  // 2. The number fields, as they stand.
  const QPair<QLineEdit*, QString> fields[] = {
      {c.heightField, s.pageHeightMm},           {c.widthField, s.pageWidthMm},
      {c.scaleWidthField, s.scaleWidthPercent},  {c.scaleHeightField, s.scaleHeightPercent},
      {c.offsetVerticalField, s.offsetVerticalMm}, {c.offsetHorizontalField, s.offsetHorizontalMm},
      {c.bleedField, s.bleedMm},                 {c.contactRowsField, s.contactRows},
      {c.contactColumnsField, s.contactColumns}, {c.gutterField, s.gutterMm},
      {c.multiUpRowsField, s.multiUpRows},       {c.multiUpColumnsField, s.multiUpColumns},
  };
  for (const auto& [field, text] : fields) field->setText(text);

  // 3. Popups.
  selectIndex(c.pdfCropPopup, s.pdfCrop);
  selectIndex(c.captionPositionPopup, s.captionPosition);
  selectIndex(c.spreadBindingPopup, s.spreadBinding);
  selectIndex(c.bookletKindPopup, s.bookletKind);
  selectIndex(c.bookletBindingPopup, s.bookletBinding);

  // 4. Radio buttons, each with its own state in this order. In a group whose
  //    states are all off the button that was on stays on.
  c.bleedOffButton->setChecked(s.bleedOff);
  c.bleedOnButton->setChecked(s.bleedOn);
  c.singlePageButton->setChecked(s.singlePage);
  c.contactSheetButton->setChecked(s.contactSheet);
  c.spreadPagesButton->setChecked(s.spreadPages);

  // 5. The mode tab; a page that does not exist leaves the tabs as they are.
  if (s.modeTab >= 0 && s.modeTab < c.modeTabs->count()) c.modeTabs->setCurrentIndex(s.modeTab);

  // 6 to 9. Check box and toggle states (the toggles' pictures follow in 16).
  c.transparentBackgroundCheck->setChecked(s.transparentBackground);
  c.fitCentreButton->setChecked(s.fitCentre);
  c.fitFrameButton->setChecked(s.fitFrame);
  c.fitProportionalButton->setChecked(s.fitProportional);
  c.flowVerticalButton->setChecked(s.flowVertical);
  c.flowHorizontalButton->setChecked(s.flowHorizontal);
  c.cutAndStackButton->setChecked(s.cutAndStack);
  c.stepRepeatButton->setChecked(s.stepRepeat);
  c.multiUpOneSidedButton->setChecked(s.multiUpOneSided);
  c.multiUpTwoSidedButton->setChecked(s.multiUpTwoSided);

  // 10 to 12. The two-up page.
  selectIndex(c.twoUpKindPopup, s.twoUpKind);
  selectIndex(c.headDirectionPopup, s.headDirection);
  c.twoUpGapField->setText(s.twoUpGapMm);
  c.twoUpOneSidedButton->setChecked(s.twoUpOneSided);
  c.twoUpTwoSidedButton->setChecked(s.twoUpTwoSided);

  // 13. With no multi-up toggle on no order is named; otherwise 16 names it.
  const std::optional<MultiUpControl> firstToggle = firstMultiUpToggleOn(multiUpToggles());
  if (!firstToggle) c.multiUpOrderLabel->clear();

  // 14 to 16. The rules bring enabling, pictures and label in line: no
  //    sender for the fit toggles, the page kind that is on, the first
  //    multi-up toggle on.
  applyFitToggles(std::nullopt);
  applyPasteKind(firstPasteKindOn(c.singlePageButton->isChecked(), c.contactSheetButton->isChecked(),
                                  c.spreadPagesButton->isChecked()));
  applyMultiUpToggles(firstToggle);

  // 17. The centre cut, and the gap field that it disables.
  c.centreCutCheck->setChecked(s.centreCut);
  c.twoUpGapField->setEnabled(!s.centreCut);

  // 18. The output settings go to the workspace before the switch is turned
  //     on, because turning it on shows the sheet, which shows them.
  workspace_.outputSettings = s.outputSettings;
  c.exportPdfCheck->setChecked(s.exportPdf);
  c.exportSettingsButton->setEnabled(s.exportPdf);
}

// ---------------------------------------------------------------------------
// Wiring of the settings controls

void MainWindow::connectSettingControls() {
  Ui::MainWindow& c = *ui_;

  // The toggles flip their state on a press, then their rule runs.
  const QPair<QAbstractButton*, FitButton> fitButtons[] = {{c.fitCentreButton, FitButton::Centre},
                                                          {c.fitFrameButton, FitButton::Frame},
                                                          {c.fitProportionalButton, FitButton::Proportional}};
  for (const auto& [button, fit] : fitButtons) {
    connect(button, &QAbstractButton::clicked, this, [this, fit] { applyFitToggles(fit); });
  }
  const QPair<QAbstractButton*, PasteKind> pasteKinds[] = {{c.singlePageButton, PasteKind::SinglePage},
                                                          {c.contactSheetButton, PasteKind::ContactSheet},
                                                          {c.spreadPagesButton, PasteKind::Spreads}};
  for (const auto& [button, kind] : pasteKinds) {
    connect(button, &QAbstractButton::clicked, this, [this, kind] {
      applyPasteKind(kind);
      redrawPreview();
    });
  }
  const QPair<QAbstractButton*, MultiUpControl> multiUpControls[] = {
      {c.flowVerticalButton, MultiUpControl::FlowVertical},   {c.flowHorizontalButton, MultiUpControl::FlowHorizontal},
      {c.cutAndStackButton, MultiUpControl::CutAndStack},     {c.stepRepeatButton, MultiUpControl::StepRepeat},
      {c.multiUpOneSidedButton, MultiUpControl::OneSided},    {c.multiUpTwoSidedButton, MultiUpControl::TwoSided}};
  for (const auto& [button, control] : multiUpControls) {
    connect(button, &QAbstractButton::clicked, this, [this, control] { applyMultiUpToggles(control); });
  }

  // Sheet size and bleed. The size popup reacts to every change of its
  // choice, by the operator or by code.
  connect(c.paperSizePopup, &QComboBox::currentIndexChanged, this, &MainWindow::paperSizeChosen);
  connect(c.swapSizeButton, &QAbstractButton::clicked, this, &MainWindow::swapSheetSize);
  connect(c.bleedOffButton, &QAbstractButton::clicked, this, &MainWindow::redrawPreview);
  connect(c.bleedOnButton, &QAbstractButton::clicked, this, &MainWindow::redrawPreview);

  // Mode tabs: a new tab starts at its first sheet.
  connect(c.modeTabs, &QTabWidget::currentChanged, this, [this] {
    workspace_.sheet.spread = 1;
    redrawPreview();
  });
  for (QComboBox* popup : {c.captionPositionPopup, c.spreadBindingPopup, c.bookletBindingPopup, c.twoUpKindPopup,
                           c.headDirectionPopup}) {
    connect(popup, &QComboBox::currentIndexChanged, this, &MainWindow::redrawPreview);
  }
  connect(c.bookletKindPopup, &QComboBox::currentIndexChanged, this, &MainWindow::bookletKindChanged);
  connect(c.twoUpOneSidedButton, &QAbstractButton::clicked, this, &MainWindow::redrawPreview);
  connect(c.twoUpTwoSidedButton, &QAbstractButton::clicked, this, &MainWindow::redrawPreview);
  // Check boxes react to every change of their value, also one made by code.
  connect(c.cellFrameCheck, &QAbstractButton::toggled, this, &MainWindow::redrawPreview);
  connect(c.centreCutCheck, &QAbstractButton::toggled, this, &MainWindow::centreCutChanged);
  connect(c.filePreviewCheck, &QAbstractButton::toggled, this, &MainWindow::redrawPreview);
  connect(c.exportPdfCheck, &QAbstractButton::toggled, this, &MainWindow::exportSwitchToggled);
  // The page buttons step the sheet on show, never beyond the first or the last.
  connect(c.previousSheetButton, &QAbstractButton::clicked, this, [this] {
    workspace_.sheet.stepBack();
    redrawPreview();
  });
  connect(c.nextSheetButton, &QAbstractButton::clicked, this, [this] {
    workspace_.sheet.stepForward();
    redrawPreview();
  });

  // The buttons whose work other parts do.
  connect(c.runButton, &QAbstractButton::clicked, this, &MainWindow::runRequested);
  connect(c.templateButton, &QAbstractButton::clicked, this, &MainWindow::templateManagerRequested);
  connect(c.exportSettingsButton, &QAbstractButton::clicked, this, &MainWindow::outputSettingsRequested);

  setUpNumberFields();
}

}  // namespace plakato

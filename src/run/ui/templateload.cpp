#include "run/ui/templateload.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "mainwindow/mainwindow.h"
#include "mainwindow/mainwindowcontrols.h"
#include "run/templatevalues.h"
#include "run/ui/outputsettingssheet.h"

namespace plakato {

namespace {

// A popup's stored index. One outside the popup's rows leaves it with no
// selection.
void selectIndex(QComboBox* popup, const QString& text) {
  const int index = templateIndex(text);
  popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : -1);
}

// The size popup: the first entry, not counting the last ("サイズ編集…",
// which would open the size editor), whose text equals name, letter case
// ignored; no selection when none does. A popup of fewer than two entries
// keeps its selection.
void selectPaperSize(QComboBox* popup, const QString& name) {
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

}  // namespace

void loadTemplate(MainWindow& window, const Template& t, OutputSheetAfterLoad sheet) {
  using namespace templatecolumn;
  Ui::MainWindow& c = window.controls();
  const auto text = [&t](int column) -> const QString& { return t.columns[size_t(column)]; };
  const auto flag = [&t](int column) { return templateFlagOn(t.columns[size_t(column)]); };

  // 1. The size first: choosing it copies its height and width into the page
  //    fields, which step 2 then overwrites with the template's own.
  selectPaperSize(c.paperSizePopup, text(PaperSizeName));

  // 2. The number fields 1 to 12, as they stand.
  QLineEdit* const fields[] = {c.heightField,       c.widthField,          c.scaleWidthField,
                               c.scaleHeightField,  c.offsetVerticalField, c.offsetHorizontalField,
                               c.bleedField,        c.contactRowsField,    c.contactColumnsField,
                               c.gutterField,       c.multiUpRowsField,    c.multiUpColumnsField};
  for (int k = 0; k < 12; ++k) fields[k]->setText(text(PageHeight + k));

  // 3. Popups.
  selectIndex(c.pdfCropPopup, text(PdfCrop));
  selectIndex(c.captionPositionPopup, text(CaptionPosition));
  selectIndex(c.spreadBindingPopup, text(SpreadBinding));
  selectIndex(c.bookletKindPopup, text(BookletKind));
  selectIndex(c.bookletBindingPopup, text(BookletBinding));

  // 4. Radio buttons, each with its own flag in column order. In a group
  //    whose flags are all off the button that was on stays on.
  c.bleedOffButton->setChecked(flag(BleedOff));
  c.bleedOnButton->setChecked(flag(BleedOn));
  c.singlePageButton->setChecked(flag(SinglePage));
  c.contactSheetButton->setChecked(flag(ContactSheet));
  c.spreadPagesButton->setChecked(flag(SpreadPages));

  // 5. The mode tab; a page that does not exist leaves the tabs as they are.
  const int tab = templateIndex(text(ModeTab));
  if (tab >= 0 && tab < c.modeTabs->count()) c.modeTabs->setCurrentIndex(tab);

  // 6 to 9. Check box and toggle states (the toggles' pictures follow in 16).
  c.transparentBackgroundCheck->setChecked(flag(TransparentBackground));
  c.fitCentreButton->setChecked(flag(FitCentre));
  c.fitFrameButton->setChecked(flag(FitFrame));
  c.fitProportionalButton->setChecked(flag(FitProportional));
  c.flowVerticalButton->setChecked(flag(FlowVertical));
  c.flowHorizontalButton->setChecked(flag(FlowHorizontal));
  c.cutAndStackButton->setChecked(flag(CutAndStack));
  c.stepRepeatButton->setChecked(flag(StepRepeat));
  c.multiUpOneSidedButton->setChecked(flag(MultiUpOneSided));
  c.multiUpTwoSidedButton->setChecked(flag(MultiUpTwoSided));

  // 10 to 12. The two-up page; the two-sided button is not stored: it is the
  // opposite of the one-sided one.
  selectIndex(c.twoUpKindPopup, text(TwoUpKind));
  selectIndex(c.headDirectionPopup, text(HeadDirection));
  c.twoUpGapField->setText(text(TwoUpGap));
  c.twoUpOneSidedButton->setChecked(flag(TwoUpOneSided));
  c.twoUpTwoSidedButton->setChecked(!flag(TwoUpOneSided));

  // 13. The mode label; 16 writes it again whenever a flow button is pressed.
  c.multiUpOrderLabel->setText(multiUpOrderLabelFor(t));

  // 14 to 16. The window's own routines bring enabling, pictures and label in
  //    line: no sender for the fit toggles, the page kind that is on, the
  //    first pressed flow button.
  window.applyFitToggles(nullptr);
  QObject* kind = nullptr;
  for (QRadioButton* b : {c.singlePageButton, c.contactSheetButton, c.spreadPagesButton}) {
    if (b->isChecked()) {
      kind = b;
      break;
    }
  }
  window.applyPasteKind(kind);
  QObject* flow = nullptr;
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           c.flowVerticalButton, c.flowHorizontalButton, c.cutAndStackButton, c.stepRepeatButton}) {
    if (b->isChecked()) {
      flow = b;
      break;
    }
  }
  window.applyMultiUpToggles(flow);

  // 17. The centre cut, and the gap field that it disables.
  c.centreCutCheck->setChecked(flag(CentreCut));
  c.twoUpGapField->setEnabled(!flag(CentreCut));

  // 18. The output settings: stored before the switch is turned on, because
  //     turning it on shows the sheet, which shows the stored settings.
  if (flag(ExportPdf)) {
    window.outputSettings = templateOutputSettings(t);
    c.exportPdfCheck->setChecked(true);
    c.exportSettingsButton->setEnabled(true);
    if (sheet == OutputSheetAfterLoad::Close) {
      if (OutputSettingsSheet* live = OutputSettingsSheet::liveSheet(&window)) live->close();
    }
  } else {
    c.exportPdfCheck->setChecked(false);
    c.exportSettingsButton->setEnabled(false);
  }
}

}  // namespace plakato

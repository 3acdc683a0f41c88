// The main window's setting controls as a view of the workspace's settings:
// each control bound to its setting by the binding table
// (templates/templatecolumns.h), its edits written into the workspace, the
// settings shown whenever they change, with what the rules derive from them
// (common/settingrules.h): the fields the fit buttons enable, the controls of
// the paste kind, the multi-up toggles' pictures, side buttons and order
// label. Also the handlers that do more than write their setting: the size
// popup, the size swap, the presses that follow a rule, the redraws, the
// sheet-step buttons; and the paper sizes the size list editor hands back.
// The number fields' arithmetic is in mainwindowfields.cpp, the file list in
// mainwindowfilelist.cpp.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "common/pictures.h"
#include "mainwindow/mainwindow.h"
#include "templates/papersizelist.h"
#include "ui_mainwindow.h"

namespace plakato {

namespace {

const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// The pictures of a multi-up order toggle, on and off.
struct TogglePictures {
  const char* on;
  const char* off;
};
constexpr TogglePictures kVerticalPictures{"non", "n"};
constexpr TogglePictures kHorizontalPictures{"zon", "z"};
constexpr TogglePictures kCutAndStackPictures{"kushion", "kushi"};
constexpr TogglePictures kRepeatPictures{"repeaton", "repeat"};

void showToggleState(QToolButton* button, const TogglePictures& pictures) {
  button->setIcon(pictures::icon(QString::fromLatin1(button->isChecked() ? pictures.on : pictures.off)));
}

// A button on or off as its setting says. The button that is on in its
// exclusive group cannot be turned off by code otherwise: with no button of
// its group on, the group shows no choice.
void showChecked(QAbstractButton* button, bool on) {
  if (button->isChecked() == on) return;
  if (on) {
    button->setChecked(true);
    return;
  }
  QButtonGroup* group = button->group();
  const bool groupExclusive = group && group->exclusive();
  const bool autoExclusive = button->autoExclusive();
  if (groupExclusive) group->setExclusive(false);
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(autoExclusive);
  if (groupExclusive) group->setExclusive(true);
}

const QString kSizeEditorEntry = QStringLiteral("サイズ編集…");

}  // namespace

// ---------------------------------------------------------------------------
// The binding: controls to settings and back

void MainWindow::bindSettingControls() {
  for (const SettingBinding& binding : settingBindings()) {
    if (!binding.control) continue;
    auto* control = ui_->centralWidget->findChild<QWidget*>(QString::fromLatin1(binding.control));
    Q_ASSERT_X(control, "bindSettingControls", binding.control);
    if (!control) continue;
    boundControls_.push_back({&binding, control});

    // Every change of a control's value, by the operator or by code, is an
    // edit of its setting. The size popup copies its size as well
    // (paperSizeChosen), and the fit and multi-up toggles go by their rules
    // when pressed (connectSettingControls).
    if (binding.form == StoredForm::SizeName) continue;
    const SettingBinding* b = &binding;
    const auto read = [this, b](const QString& stored) { editSettings([&](JobSettings& s) { b->load(s, stored); }); };
    if (auto* field = qobject_cast<QLineEdit*>(control)) {
      connect(field, &QLineEdit::textChanged, this, read);
    } else if (auto* popup = qobject_cast<QComboBox*>(control)) {
      connect(popup, &QComboBox::currentIndexChanged, this, [read](int row) { read(QString::number(row)); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
      connect(tabs, &QTabWidget::currentChanged, this, [read](int page) { read(QString::number(page)); });
    } else if (qobject_cast<QCheckBox*>(control)) {
      connect(static_cast<QAbstractButton*>(control), &QAbstractButton::toggled, this,
              [read](bool on) { read(on ? kOn : kOff); });
    } else if (qobject_cast<QRadioButton*>(control)) {
      // A radio button's edit is its turning on: the one it turns off in
      // its group goes with it.
      connect(static_cast<QAbstractButton*>(control), &QAbstractButton::toggled, this, [read](bool on) {
        if (on) read(kOn);
      });
    }
  }
}

void MainWindow::editSettings(const std::function<void(JobSettings&)>& change) {
  if (showing_) return;
  workspace_.editSettings(change);
}

void MainWindow::showSettings(SettingsChange how) { showSettings(how, how == SettingsChange::Replaced); }

void MainWindow::showSettings(SettingsChange how, bool everything) {
  const JobSettings& s = workspace_.settings();
  const JobSettings before = std::exchange(shown_, s);
  {
    const QScopedValueRollback<bool> showing(showing_, true);
    for (const BoundControl& bound : boundControls_) showSetting(bound, s, how);
    showDerivedStates(s, everything ? nullptr : &before);
    if (s.bookletKind != before.bookletKind) {
      // The page-order booklet is drawn on one sheet: no paging.
      const bool paging = s.bookletKind != BookletKind::PageOrder;
      ui_->previousSheetButton->setVisible(paging);
      ui_->nextSheetButton->setVisible(paging);
      ui_->sheetLabel->setVisible(paging);
    }
  }
  if (s.exportPdf != before.exportPdf) emit exportSwitchChanged(s.exportPdf);
  // A replacement is drawn once, with every value in place.
  if (how == SettingsChange::Replaced) redrawPreview();
}

void MainWindow::showSetting(const BoundControl& bound, const JobSettings& settings, SettingsChange how) {
  const QString stored = bound.binding->store(settings);
  QWidget* control = bound.control;
  if (bound.binding->form == StoredForm::SizeName) {
    selectPaperSizeNamed(stored, how == SettingsChange::Replaced);
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    if (field->text() != stored) field->setText(stored);
  } else if (auto* popup = qobject_cast<QComboBox*>(control)) {
    const int row = templateIndex(stored);
    const int shown = row >= 0 && row < popup->count() ? row : -1;
    if (popup->currentIndex() != shown) popup->setCurrentIndex(shown);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
    const int page = templateIndex(stored);
    if (page >= 0 && page < tabs->count() && tabs->currentIndex() != page) tabs->setCurrentIndex(page);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    showChecked(button, stored == kOn);
  }
}

// The size popup's entry of that name: the first, not counting the last
// entry ("サイズ編集…", which opens the size editor), whose text is name; no
// entry when none is. A popup of fewer than two entries keeps its choice.
// The popup keeps an entry of that name that it shows already (one of two of
// the same name) unless firstOfName.
void MainWindow::selectPaperSizeNamed(const QString& name, bool firstOfName) {
  QComboBox* popup = ui_->paperSizePopup;
  if (!firstOfName && popup->currentText() == name) return;
  if (popup->count() < 2) return;
  popup->setCurrentIndex(workspace_.paperSizes().rowNamed(name, Qt::CaseSensitive));
}

void MainWindow::showUnchangedSettings() {
  const QScopedValueRollback<bool> showing(showing_, true);
  for (const BoundControl& bound : boundControls_) showSetting(bound, shown_, SettingsChange::Edited);
  showDerivedStates(shown_, nullptr);
}

// With before, only what the settings that changed since decide.
void MainWindow::showDerivedStates(const JobSettings& s, const JobSettings* before) {
  Ui::MainWindow& c = *ui_;
  // The fit buttons enable the scale and offset fields.
  if (!before || before->fit != s.fit) {
    const FitOutcome fit = applyFitToggles(s.fit, std::nullopt);
    c.scaleWidthField->setEnabled(fit.scaleFieldsEnabled);
    c.scaleHeightField->setEnabled(fit.scaleFieldsEnabled);
    c.offsetVerticalField->setEnabled(fit.offsetFieldsEnabled);
    c.offsetHorizontalField->setEnabled(fit.offsetFieldsEnabled);
  }

  // The paste kind enables the controls of its page; with none on they stay
  // as they are.
  if (s.pasteKind && (!before || before->pasteKind != s.pasteKind)) {
    const PasteKindEnabling enabling = pasteKindEnabling(*s.pasteKind);
    c.captionPositionPopup->setEnabled(enabling.contactControls);
    c.spreadBindingPopup->setEnabled(enabling.spreadBinding);
    c.contactRowsField->setEnabled(enabling.contactControls);
    c.contactColumnsField->setEnabled(enabling.contactControls);
    c.cellFrameCheck->setEnabled(enabling.contactControls);
  }

  // Every multi-up toggle shows the picture of its state; the order enables
  // the side buttons and names itself.
  if (!before || before->multiUpOrder != s.multiUpOrder || before->cutAndStack != s.cutAndStack ||
      before->multiUpSides != s.multiUpSides) {
    const MultiUpView multiUp = multiUpView(s.multiUpOrder, s.cutAndStack, s.multiUpSides);
    showToggleState(c.flowVerticalButton, kVerticalPictures);
    showToggleState(c.flowHorizontalButton, kHorizontalPictures);
    showToggleState(c.cutAndStackButton, kCutAndStackPictures);
    showToggleState(c.stepRepeatButton, kRepeatPictures);
    if (multiUp.sidesEnabled) {
      c.multiUpOneSidedButton->setEnabled(*multiUp.sidesEnabled);
      c.multiUpTwoSidedButton->setEnabled(*multiUp.sidesEnabled);
    }
    c.multiUpOrderLabel->setText(multiUp.orderLabel);
  }

  // The centre cut disables the gap field; the export switch enables "PDF書出し".
  if (!before || before->centreCut != s.centreCut) c.twoUpGapField->setEnabled(!s.centreCut);
  if (!before || before->exportPdf != s.exportPdf) c.exportSettingsButton->setEnabled(s.exportPdf);
}

// ---------------------------------------------------------------------------
// Presses that follow a rule (common/settingrules.h)

void MainWindow::fitButtonPressed(FitButton pressed) {
  const Ui::MainWindow& c = *ui_;
  // The buttons as the press left them.
  FitButtons toggles;
  toggles.setFlag(FitButton::Centre, c.fitCentreButton->isChecked());
  toggles.setFlag(FitButton::Frame, c.fitFrameButton->isChecked());
  toggles.setFlag(FitButton::Proportional, c.fitProportionalButton->isChecked());
  const FitButtons settled = applyFitToggles(toggles, pressed).toggles;
  if (settled == workspace_.settings().fit) {
    showUnchangedSettings();
  } else {
    editSettings([settled](JobSettings& s) { s.fit = settled; });
  }
  // The placement is not drawn: no redraw.
}

void MainWindow::multiUpTogglePressed(MultiUpControl sender) {
  const Ui::MainWindow& c = *ui_;
  const MultiUpToggles pressed{c.flowVerticalButton->isChecked(), c.flowHorizontalButton->isChecked(),
                               c.cutAndStackButton->isChecked(), c.stepRepeatButton->isChecked()};
  const JobSettings& s = workspace_.settings();
  const MultiUpToggles settled = applyMultiUpToggles(pressed, s.multiUpSides, sender).toggles;
  if (multiUpOrderOf(settled) == s.multiUpOrder && settled.cutAndStack == s.cutAndStack) {
    showUnchangedSettings();
  } else {
    editSettings([settled](JobSettings& edited) {
      edited.multiUpOrder = multiUpOrderOf(settled);
      edited.cutAndStack = settled.cutAndStack;
    });
  }
  // Redrawn in every case.
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Sheet size

void MainWindow::paperSizeChosen(int index) {
  if (showing_) return;
  if (index < 0) {
    // No size chosen: the page fields and the preview stay as they are.
    editSettings([](JobSettings& s) { s.paperSizeName.clear(); });
    return;
  }
  // The size is taken by position; the texts are copied as they stand.
  const PaperSizeModel& sizes = workspace_.paperSizes();
  const PaperSize size = index < sizes.count() ? sizes.size(index) : PaperSize{};
  const QString name = ui_->paperSizePopup->itemText(index);
  editSettings([&](JobSettings& s) {
    s.paperSizeName = name;
    s.pageHeightMm = size.height;
    s.pageWidthMm = size.width;
  });
  if (name == kSizeEditorEntry) {
    // Every size but the last, the editor entry.
    QList<PaperSize> forEditor = sizes.sizes();
    if (!forEditor.isEmpty()) forEditor.removeLast();
    emit sizeListEditorRequested(forEditor);
  }
  redrawPreview();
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
  editSettings([](JobSettings& s) { std::swap(s.pageHeightMm, s.pageWidthMm); });
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Wiring of the setting controls' further handlers (connected after the
// binding, so that each finds its edit written)

void MainWindow::connectSettingControls() {
  Ui::MainWindow& c = *ui_;

  // The toggles flip their state on a press, then their rule runs.
  const QPair<QAbstractButton*, FitButton> fitButtons[] = {{c.fitCentreButton, FitButton::Centre},
                                                          {c.fitFrameButton, FitButton::Frame},
                                                          {c.fitProportionalButton, FitButton::Proportional}};
  for (const auto& [button, fit] : fitButtons) {
    // (an init-capture: clang 14 cannot capture a structured binding)
    connect(button, &QAbstractButton::clicked, this, [this, pressed = fit] { fitButtonPressed(pressed); });
  }
  const QPair<QAbstractButton*, MultiUpControl> multiUpToggles[] = {
      {c.flowVerticalButton, MultiUpControl::FlowVertical},
      {c.flowHorizontalButton, MultiUpControl::FlowHorizontal},
      {c.cutAndStackButton, MultiUpControl::CutAndStack},
      {c.stepRepeatButton, MultiUpControl::StepRepeat}};
  for (const auto& [button, control] : multiUpToggles) {
    connect(button, &QAbstractButton::clicked, this, [this, pressed = control] { multiUpTogglePressed(pressed); });
  }

  // Sheet size. The size popup reacts to every change of its choice, by the
  // operator or by code.
  connect(c.paperSizePopup, &QComboBox::currentIndexChanged, this, &MainWindow::paperSizeChosen);
  connect(c.swapSizeButton, &QAbstractButton::clicked, this, &MainWindow::swapSheetSize);

  // Controls whose press or change is drawn (a new tab starts at its first
  // sheet: the workspace sees to it).
  for (QAbstractButton* button : {c.bleedOffButton, c.bleedOnButton, c.singlePageButton, c.contactSheetButton,
                                  c.spreadPagesButton, c.multiUpOneSidedButton, c.multiUpTwoSidedButton,
                                  c.twoUpOneSidedButton, c.twoUpTwoSidedButton}) {
    connect(button, &QAbstractButton::clicked, this, &MainWindow::redrawPreview);
  }
  connect(c.modeTabs, &QTabWidget::currentChanged, this, &MainWindow::redrawPreview);
  for (QComboBox* popup : {c.captionPositionPopup, c.spreadBindingPopup, c.bookletKindPopup, c.bookletBindingPopup,
                           c.twoUpKindPopup, c.headDirectionPopup}) {
    connect(popup, &QComboBox::currentIndexChanged, this, &MainWindow::redrawPreview);
  }
  // Check boxes react to every change of their value, also one made by code.
  for (QCheckBox* check : {c.cellFrameCheck, c.centreCutCheck, c.filePreviewCheck}) {
    connect(check, &QAbstractButton::toggled, this, &MainWindow::redrawPreview);
  }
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

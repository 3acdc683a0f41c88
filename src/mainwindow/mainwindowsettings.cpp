// The main window's setting controls while the operator edits a job: the fit
// toggles, the paste kind, the multi-up order toggles, the size and bleed
// controls, the mode tabs and their controls, and the sheet-step buttons.
// The number fields' arithmetic is in mainwindowfields.cpp, the file list in
// mainwindowfilelist.cpp.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "common/pictures.h"
#include "mainwindow/mainwindow.h"
#include "ui_mainwindow.h"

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
// Fit toggles

void MainWindow::applyFitToggles(QObject* sender) {
  Ui::MainWindow& c = *ui_;
  QAbstractButton* const fitButtons[] = {c.fitCentreButton, c.fitFrameButton, c.fitProportionalButton};
  for (QAbstractButton* pressed : fitButtons) {
    if (sender != pressed) continue;
    for (QAbstractButton* other : fitButtons) {
      if (other != pressed) other->setChecked(false);
    }
    break;
  }

  bool scalesEnabled = true;
  bool offsetsEnabled = true;
  if (c.fitCentreButton->isChecked()) {
    offsetsEnabled = false;  // centred: scaled, never moved
  } else if (c.fitFrameButton->isChecked() || c.fitProportionalButton->isChecked()) {
    scalesEnabled = false;  // fitted: neither scaled nor moved by hand
    offsetsEnabled = false;
  }
  c.scaleWidthField->setEnabled(scalesEnabled);
  c.scaleHeightField->setEnabled(scalesEnabled);
  c.offsetVerticalField->setEnabled(offsetsEnabled);
  c.offsetHorizontalField->setEnabled(offsetsEnabled);
}

// ---------------------------------------------------------------------------
// Paste kind

void MainWindow::applyPasteKind(QObject* sender) {
  Ui::MainWindow& c = *ui_;
  bool contact = false;
  bool spreads = false;
  if (sender == c.singlePageButton) {
  } else if (sender == c.contactSheetButton) {
    contact = true;
  } else if (sender == c.spreadPagesButton) {
    spreads = true;
  } else {
    return;
  }
  c.captionPositionPopup->setEnabled(contact);
  c.spreadBindingPopup->setEnabled(spreads);
  c.contactRowsField->setEnabled(contact);
  c.contactColumnsField->setEnabled(contact);
  c.cellFrameCheck->setEnabled(contact);
}

// ---------------------------------------------------------------------------
// Multi-up order toggles

namespace {
constexpr TogglePictures kVerticalPictures{"non", "n"};
constexpr TogglePictures kHorizontalPictures{"zon", "z"};
constexpr TogglePictures kCutAndStackPictures{"kushion", "kushi"};
constexpr TogglePictures kRepeatPictures{"repeaton", "repeat"};
}  // namespace

void MainWindow::applyMultiUpToggles(QObject* sender) {
  Ui::MainWindow& c = *ui_;
  QToolButton* vertical = c.flowVerticalButton;
  QToolButton* horizontal = c.flowHorizontalButton;
  QToolButton* cutAndStack = c.cutAndStackButton;
  QToolButton* repeat = c.stepRepeatButton;
  auto enableSides = [&](bool enabled) {
    c.multiUpOneSidedButton->setEnabled(enabled);
    c.multiUpTwoSidedButton->setEnabled(enabled);
  };

  // 1. Consistency. A press on a flow or on リピート that was already on
  // has just switched it off; it is switched on again, so a multi-up job
  // always keeps an order. 串刺し alone switches freely.
  if (sender == vertical) {
    vertical->setChecked(true);
    horizontal->setChecked(false);
    repeat->setChecked(false);
    enableSides(true);
  } else if (sender == horizontal) {
    horizontal->setChecked(true);
    vertical->setChecked(false);
    repeat->setChecked(false);
    enableSides(true);
  } else if (sender == cutAndStack) {
    repeat->setChecked(false);
    if (!vertical->isChecked() && !horizontal->isChecked()) vertical->setChecked(true);
    enableSides(true);
  } else if (sender == repeat) {
    repeat->setChecked(true);
    vertical->setChecked(false);
    horizontal->setChecked(false);
    cutAndStack->setChecked(false);
    enableSides(false);
  }
  // Every toggle shows the picture of its state, also after a template load
  // wrote the states.
  showToggleState(vertical, kVerticalPictures);
  showToggleState(horizontal, kHorizontalPictures);
  showToggleState(cutAndStack, kCutAndStackPictures);
  showToggleState(repeat, kRepeatPictures);

  // 2. The order's name.
  const QString side = c.multiUpOneSidedButton->isChecked() ? QStringLiteral("片面") : QStringLiteral("両面");
  const QString withCutAndStack = cutAndStack->isChecked() ? QStringLiteral("串刺し") : QString();
  if (vertical->isChecked()) {
    c.multiUpOrderLabel->setText(QStringLiteral("垂直展開") + withCutAndStack + side);
  } else if (horizontal->isChecked()) {
    c.multiUpOrderLabel->setText(QStringLiteral("水平展開") + withCutAndStack + side);
  } else if (repeat->isChecked()) {
    c.multiUpOrderLabel->setText(QStringLiteral("リピート"));
  }

  // 3. Redraw, in every case.
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Sheet size and bleed

namespace {
constexpr int kSizeNameColumn = 0;
constexpr int kSizeHeightColumn = 1;
constexpr int kSizeWidthColumn = 2;
constexpr int kSizeDefaultColumn = 3;
const QString kSizeEditorEntry = QStringLiteral("サイズ編集…");

QString cellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}
}  // namespace

void MainWindow::paperSizeChosen(int index) {
  Ui::MainWindow& c = *ui_;
  if (index < 0) return;  // no size chosen: nothing changes
  // The size is taken by position; the texts are copied as they stand.
  c.heightField->setText(cellText(c.paperSizeTable, index, kSizeHeightColumn));
  c.widthField->setText(cellText(c.paperSizeTable, index, kSizeWidthColumn));
  if (c.paperSizePopup->itemText(index) == kSizeEditorEntry && sizeListEditorHook_) {
    sizeListEditorHook_(paperSizesForEditor());
  }
  redrawPreview();
}

// Every row of the size table but the last, the editor entry.
QList<PaperSize> MainWindow::paperSizesForEditor() const {
  const QTableWidget* table = ui_->paperSizeTable;
  QList<PaperSize> sizes;
  for (int row = 0; row < table->rowCount() - 1; ++row) {
    PaperSize size;
    size.name = cellText(table, row, kSizeNameColumn);
    size.height = cellText(table, row, kSizeHeightColumn);
    size.width = cellText(table, row, kSizeWidthColumn);
    // The default mark counts only as a checked check box; a plain "1" is
    // text, not a check.
    const QTableWidgetItem* mark = table->item(row, kSizeDefaultColumn);
    size.isDefault = mark && mark->data(Qt::CheckStateRole).isValid() && mark->checkState() == Qt::Checked;
    sizes.append(size);
  }
  return sizes;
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

// direction < 0: the previous sheet; otherwise the next one, never beyond
// the first or the last.
void MainWindow::stepSheet(int direction) {
  if (direction < 0) {
    spread = spread <= 1 ? 1 : spread - 1;
  } else {
    spread = spread < totalSpread ? spread + 1 : totalSpread;
  }
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Wiring of the settings controls

void MainWindow::connectSettingControls() {
  Ui::MainWindow& c = *ui_;

  // The toggles flip their state on a press, then their routine runs.
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(c.fitCentreButton),
                                  static_cast<QAbstractButton*>(c.fitFrameButton),
                                  static_cast<QAbstractButton*>(c.fitProportionalButton)}) {
    connect(button, &QAbstractButton::clicked, this, [this, button] { applyFitToggles(button); });
  }
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(c.singlePageButton),
                                  static_cast<QAbstractButton*>(c.contactSheetButton),
                                  static_cast<QAbstractButton*>(c.spreadPagesButton)}) {
    connect(button, &QAbstractButton::clicked, this, [this, button] {
      applyPasteKind(button);
      redrawPreview();
    });
  }
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(c.flowVerticalButton), static_cast<QAbstractButton*>(c.flowHorizontalButton),
        static_cast<QAbstractButton*>(c.cutAndStackButton), static_cast<QAbstractButton*>(c.stepRepeatButton),
        static_cast<QAbstractButton*>(c.multiUpOneSidedButton),
        static_cast<QAbstractButton*>(c.multiUpTwoSidedButton)}) {
    connect(button, &QAbstractButton::clicked, this, [this, button] { applyMultiUpToggles(button); });
  }

  // Sheet size and bleed. The size popup reacts to every change of its
  // choice, by the operator or by code.
  connect(c.paperSizePopup, &QComboBox::currentIndexChanged, this, &MainWindow::paperSizeChosen);
  connect(c.swapSizeButton, &QAbstractButton::clicked, this, &MainWindow::swapSheetSize);
  connect(c.bleedOffButton, &QAbstractButton::clicked, this, &MainWindow::redrawPreview);
  connect(c.bleedOnButton, &QAbstractButton::clicked, this, &MainWindow::redrawPreview);

  // Mode tabs: a new tab starts at its first sheet.
  connect(c.modeTabs, &QTabWidget::currentChanged, this, [this] {
    spread = 1;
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
  connect(c.previousSheetButton, &QAbstractButton::clicked, this, [this] { stepSheet(-1); });
  connect(c.nextSheetButton, &QAbstractButton::clicked, this, [this] { stepSheet(1); });

  setUpNumberFields();
}

}  // namespace plakato

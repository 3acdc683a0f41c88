// The main window's number fields: the operator may type an expression, and
// the field replaces it by its value when it is confirmed with Return, Enter
// or Tab, or when it loses the focus; the two-up gap at every change of its
// text instead. The sheet height and width are held within their bounds when
// confirmed by key. Every text a field takes is an edit of its setting
// (mainwindowsettings.cpp).

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/fieldarithmetic.h"
#include "mainwindow/mainwindow.h"
#include "ui_mainwindow.h"

namespace plakato {

void MainWindow::setUpNumberFields() {
  Ui::MainWindow& c = *ui_;
  const NumberFieldRule sheetSize{.bounded = true, .redraws = true, .redrawsWhenLeftEmpty = false};
  const NumberFieldRule scale{.bounded = false, .redraws = false, .redrawsWhenLeftEmpty = false};
  const NumberFieldRule plain{.bounded = false, .redraws = true, .redrawsWhenLeftEmpty = false};
  const NumberFieldRule bleed{.bounded = false, .redraws = true, .redrawsWhenLeftEmpty = true};
  const QPair<QLineEdit*, NumberFieldRule> fields[] = {
      {c.heightField, sheetSize},        {c.widthField, sheetSize},
      {c.scaleWidthField, scale},        {c.scaleHeightField, scale},
      {c.offsetVerticalField, plain},    {c.offsetHorizontalField, plain},
      {c.bleedField, bleed},             {c.contactRowsField, plain},
      {c.contactColumnsField, plain},    {c.gutterField, plain},
      {c.multiUpRowsField, plain},       {c.multiUpColumnsField, plain},
  };
  for (const auto& [field, rule] : fields) {
    numberFieldRules_.insert(field, rule);
    // The filter sees a key before the field does, so the text evaluated is
    // the text before the key takes effect.
    field->installEventFilter(this);
  }
  connect(c.twoUpGapField, &QLineEdit::textChanged, this, &MainWindow::twoUpGapChanged);
}

bool MainWindow::numberFieldEvent(QObject* watched, QEvent* event) {
  const auto rule = numberFieldRules_.constFind(watched);
  if (rule == numberFieldRules_.constEnd()) return false;
  auto* field = static_cast<QLineEdit*>(watched);
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        confirmNumberFieldByKey(field, *rule);
        break;
      default:
        break;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Leaving the field for another control evaluates it. A context menu over
    // the field, or another window coming to the front, is no leaving: the
    // field keeps the focus within this window.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      numberFieldLostFocus(field, *rule);
    }
  }
  return true;  // a number field's event; the caller still lets it through
}

void MainWindow::confirmNumberFieldByKey(QLineEdit* field, const NumberFieldRule& rule) {
  if (field->text().isEmpty()) return;
  field->setText(evaluateFieldExpression(field->text()));
  if (rule.bounded) field->setText(boundSheetSize(field->text()));
  if (rule.redraws) redrawPreview();
}

void MainWindow::numberFieldLostFocus(QLineEdit* field, const NumberFieldRule& rule) {
  if (field->text().isEmpty()) {
    if (rule.redrawsWhenLeftEmpty) redrawPreview();
    return;
  }
  field->setText(evaluateFieldExpression(field->text()));
  if (rule.redraws) redrawPreview();
}

// The gap takes the value of its text at once (settledTwoUpGap); the field
// then shows it. What the window writes while it shows settings (a template's
// gap, settled already, or the "0" the two-up diagram writes) is no change of
// the operator's and is not evaluated again.
void MainWindow::twoUpGapChanged() {
  if (showing_) return;
  const QString text = ui_->twoUpGapField->text();
  if (text.isEmpty()) return;
  const QString settled = settledTwoUpGap(text);
  editSettings([&settled](JobSettings& s) { s.twoUpGapMm = settled; });
  redrawPreview();
}

}  // namespace plakato

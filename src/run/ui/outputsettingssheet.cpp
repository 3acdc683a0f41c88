/*
 * Shows the output settings sheet over the main window. It is window-modal, loads stored settings
 * into its controls, and redraws an example output name whenever a name part changes. On 設定 or
 * キャンセル it reports through stored or cancelled and then closes. Name-part text passes two guards:
 * the event filter refuses a single typed refused character, and a shared validator strips refused
 * characters from pasted or composed text and remembers the first one so namePartEdited can tell
 * the operator. showSheet brings back a sheet that has not yet closed instead of making another
 * one.
 */
#include "run/ui/outputsettingssheet.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QStandardPaths>
#include <QValidator>
#include <utility>

#include "common/dialogs.h"
#include "common/ui/windowplacement.h"
#include "indesign/layoutscripts.h"
#include "run/outputname.h"
#include "run/outputsettingscheck.h"
#include "run/presetlist.h"
#include "ui_outputsettingssheet.h"

namespace plakato {

// Keeps the refused name characters out of text that reaches a name part by
// any road but a single typed key (pasted, dropped, composed by an input
// method): they are taken out, and the first one is remembered so the sheet
// can tell the operator. Single typed keys never get here: the key filter
// refuses them first.
class RefusedCharacterStripper : public QValidator {
 public:
  using QValidator::QValidator;

  // Rebuilds the text without refused characters and moves the cursor back once for each character
  // removed before it. For example, four characters with the cursor at 4 and the third one refused
  // give three characters with the cursor at 3. It always returns Acceptable, so the edit goes
  // through with those characters removed.
  State validate(QString& input, int& pos) const override {
    QString kept;
    kept.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
      const QChar c = input.at(i);
      if (isRefusedNameCharacter(c)) {
        // Only the first refused character is kept until takeRefused empties it, so one message
        // names one character even when a paste held several.
        if (refused_.isEmpty()) refused_ = QString(c);
        if (i < pos) --newPos;
      } else {
        kept += c;
      }
    }
    input = kept;
    pos = newPos;
    return Acceptable;
  }

  // The first character taken out since the last call, empty when none.
  QString takeRefused() { return std::exchange(refused_, QString()); }

 private:
  // This is mutable because QValidator::validate is const, yet it must record what it removed.
  mutable QString refused_;
};

namespace {

// Used only when the family is installed; otherwise the inherited family stays and only the pixel
// sizes change.
const QString kFontFamily = QStringLiteral("IPAGothic");

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

OutputSettingsSheet::OutputSettingsSheet(QWidget* mainWindow, const OutputSettings& current,
                                         std::optional<QString> firstFileName,
                                         LayoutScripts& layout, Clock clock)
    : QWidget(mainWindow, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::OutputSettingsSheetForm>()),
      firstFileName_(std::move(firstFileName)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })) {
  // Every control gets its design values before any handler is connected.
  ui_->setupUi(this);
  // The sheet deletes itself some time after it closes. This is why store and cancel guard with
  // QPointer, and why liveSheet skips sheets marked closed_.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setFixedSize(460, 450);
  nameParts_[0] = ui_->namePart0;
  nameParts_[1] = ui_->namePart1;
  nameParts_[2] = ui_->namePart2;
  nameParts_[3] = ui_->namePart3;
  nameParts_[4] = ui_->namePart4;
  nameParts_[5] = ui_->namePart5;
  nameParts_[6] = ui_->namePart6;
  nameParts_[7] = ui_->namePart7;
  nameParts_[8] = ui_->namePart8;
  nameParts_[9] = ui_->namePart9;
  // A single validator serves all ten name parts, so its refused record is shared; namePartEdited
  // reads whatever the latest edit stripped.
  stripper_ = new RefusedCharacterStripper(this);
  for (QComboBox* box : nameParts_) {
    // Without a completer, typing in a name part is not completed inline to one of the items.
    box->setCompleter(nullptr);
    box->lineEdit()->setValidator(stripper_);
  }
  // Read-only folder fields keep a white face.
  for (QLineEdit* field : {ui_->pdfFolderField, ui_->inddFolderField}) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Active, QPalette::Base, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
    field->setPalette(palette);
  }
  // Focus: the preset, the folder row controls, the left name parts top to
  // bottom, then the right ones. The buttons take no focus.
  QWidget* order[] = {ui_->presetPopup,      ui_->askPdfFolderBox, ui_->askInddFolderBox,
                      ui_->pdfFolderField,   ui_->inddFolderField, ui_->noInddSaveBox,
                      nameParts_[0],         nameParts_[2],        nameParts_[4],
                      nameParts_[6],         nameParts_[8],        nameParts_[1],
                      nameParts_[3],         nameParts_[5],        nameParts_[7],
                      nameParts_[9]};
  // setTabOrder links each widget to the next, so the focus chain follows the array exactly.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  applyFonts();

  // Handlers are connected before loading, so a checked 保存しない box coming from the stored settings
  // goes through noInddSaveChanged and disables the document folder controls.
  connectHandlers();

  // Opening: the preset list from the layout application, then the stored
  // settings. A record without a preset name counts as never set: the
  // controls keep their design values.
  fillPresetPopup(layout.listPdfPresets(), current.presetName);
  // Loading a name part fires editTextChanged, which already composes the example. The call after
  // it covers settings that change nothing, such as a record without a preset name.
  load(current);
  composeExample();
}

OutputSettingsSheet::~OutputSettingsSheet() = default;

void OutputSettingsSheet::applyFonts() {
  // Sizes in pixels, so the Japanese captions fit the fixed control sizes
  // whatever the screen's resolution.
  QFont base = font();
  // The base size is 12 pixels and the plus signs are 16, whichever family ends up in use.
  if (QFontDatabase::hasFamily(kFontFamily)) base.setFamily(kFontFamily);
  base.setPixelSize(12);
  setFont(base);
  QFont plus = base;
  plus.setPixelSize(16);
  for (QLabel* label : {ui_->plusAfterRow0, ui_->plusAfterRow1, ui_->plusAfterRow2,
                        ui_->plusAfterRow3, ui_->plusInRow0, ui_->plusInRow1, ui_->plusInRow2,
                        ui_->plusInRow3, ui_->plusInRow4}) {
    label->setFont(plus);
  }
  QFont bold = base;
  bold.setBold(true);
  ui_->exampleCaption->setFont(bold);
}

void OutputSettingsSheet::connectHandlers() {
  connect(ui_->pdfFolderButton, &QPushButton::clicked, this, [this] {
    chooseFolder(ui_->pdfFolderField, QStringLiteral("PDF保存先選択"),
                 QStringLiteral("書き出したPDFを保存するフォルダーを選択してください。"));
  });
  connect(ui_->inddFolderButton, &QPushButton::clicked, this, [this] {
    chooseFolder(ui_->inddFolderField, QStringLiteral("InDD保存先選択"),
                 QStringLiteral("作成したInDesignドキュメントを保存するフォルダーを選択してください。"));
  });
  connect(ui_->noInddSaveBox, &QCheckBox::toggled, this, &OutputSettingsSheet::noInddSaveChanged);
  for (int i = 0; i < 10; ++i) {
    QComboBox* box = nameParts_[i];
    // editTextChanged fires on programmatic changes too (setEditText, setCurrentIndex), so the
    // example follows a load as well as typing.
    connect(box, &QComboBox::editTextChanged, this, [this] { composeExample(); });
    // The filter sits on the line edit, because key presses go to it rather than to the combo box.
    box->lineEdit()->installEventFilter(this);
    // textEdited fires only for edits by the operator, after the validator has run, so
    // namePartEdited sees what this edit stripped.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, i] { namePartEdited(i); });
  }
  connect(ui_->cancelButton, &QPushButton::clicked, this, &OutputSettingsSheet::cancel);
  connect(ui_->storeButton, &QPushButton::clicked, this, &OutputSettingsSheet::store);
}

void OutputSettingsSheet::fillPresetPopup(const QString& reply, const QString& storedPreset) {
  const QStringList rows = presetRows(reply);
  ui_->presetPopup->addItems(rows);
  // presetRowFor gives -1 when the stored preset is missing. That leaves the popup with no current
  // item, so values() returns an empty preset name and 設定 asks for a preset.
  ui_->presetPopup->setCurrentIndex(presetRowFor(rows, storedPreset));
}

void OutputSettingsSheet::load(const OutputSettings& current) {
  // The popup was already set from the stored name. With no name stored, every other control keeps
  // its design value.
  if (current.presetName.isEmpty()) return;
  ui_->pdfFolderField->setText(current.pdfFolder);
  ui_->askPdfFolderBox->setChecked(current.askPdfFolder == QLatin1String("1"));
  ui_->inddFolderField->setText(current.inddFolder);
  ui_->askInddFolderBox->setChecked(current.askInddFolder == QLatin1String("1"));
  ui_->noInddSaveBox->setChecked(current.noInddSave == QLatin1String("1"));
  const auto& items = namePartItems();
  for (int i = 0; i < 10; ++i) {
    QComboBox* box = nameParts_[i];
    const QString& part = current.nameParts[size_t(i)];
    // Text equal to an item selects that item; any other text goes into the editable field as it
    // is.
    const auto item = std::find(items.begin(), items.end(), part);
    // A stored part is taken as it is, also when it holds a character that
    // typing would refuse; the output name makes such characters safe.
    box->lineEdit()->setValidator(nullptr);
    if (item != items.end()) {
      box->setCurrentIndex(int(item - items.begin()));
    } else {
      box->setEditText(part);
    }
    // The validator is put back so that later typing and pasting are stripped again.
    box->lineEdit()->setValidator(stripper_);
  }
}

void OutputSettingsSheet::setFirstFileName(std::optional<QString> firstFileName) {
  firstFileName_ = std::move(firstFileName);
}

OutputSettings OutputSettingsSheet::values() const {
  OutputSettings s;
  s.presetName = ui_->presetPopup->currentText();
  s.pdfFolder = ui_->pdfFolderField->text();
  // Flags are written as "1" or "0", the same texts that load and the completeness check compare
  // against.
  s.askPdfFolder = flag(ui_->askPdfFolderBox->isChecked());
  s.inddFolder = ui_->inddFolderField->text();
  s.askInddFolder = flag(ui_->askInddFolderBox->isChecked());
  s.noInddSave = flag(ui_->noInddSaveBox->isChecked());
  for (int i = 0; i < 10; ++i) s.nameParts[size_t(i)] = nameParts_[i]->currentText();
  return s;
}

void OutputSettingsSheet::composeExample() {
  std::array<QString, kNamePartCount> parts;
  for (int i = 0; i < 10; ++i) parts[size_t(i)] = nameParts_[i]->currentText();
  // The clock is read on each compose, so the example shows the time of the latest change.
  ui_->exampleName->setText(composeOutputName(parts, firstFileName_, clock_()));
}

void OutputSettingsSheet::chooseFolder(QLineEdit* field, const QString& title,
                                       const QString& prompt) {
  FolderRequest request;
  request.title = title;
  request.prompt = prompt;
  request.actionButton = QStringLiteral("選択");
  request.startFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const std::optional<QString> chosen = dialogs().selectFolder(request);
  // When no folder is chosen the field is emptied. A chosen folder is shown with the platform's
  // separators.
  field->setText(chosen ? QDir::toNativeSeparators(*chosen) : QString());
}

void OutputSettingsSheet::noInddSaveChanged(bool checked) {
  // With 保存しない checked, the check no longer asks for a document folder, and the controls for it
  // are disabled to match.
  ui_->inddFolderButton->setEnabled(!checked);
  ui_->askInddFolderBox->setEnabled(!checked);
  ui_->inddFolderField->setEnabled(!checked);
}

void OutputSettingsSheet::namePartEdited(int) {
  // takeRefused clears the record, so each stripped edit gives at most one message.
  const QString refused = stripper_->takeRefused();
  if (!refused.isEmpty()) dialogs().message(refusedNameCharacterMessage(refused));
}

bool OutputSettingsSheet::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString key = static_cast<QKeyEvent*>(event)->text();
    // Only a key whose text is one character is judged; longer texts from an input method are left
    // to the validator. Returning true drops the key.
    if (key.size() == 1 && isRefusedNameCharacter(key.at(0))) {
      dialogs().message(refusedNameCharacterMessage(key));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void OutputSettingsSheet::store() {
  const OutputSettings settings = values();
  // On a problem the sheet stays open with its values, and nothing is emitted.
  if (const std::optional<QString> problem = outputSettingsProblem(settings)) {
    dialogs().message(*problem);
    return;
  }
  // A receiver of stored may close or delete the sheet. The QPointer tells whether the sheet still
  // exists before it is touched again.
  QPointer<OutputSettingsSheet> self(this);
  emit stored(settings);
  if (self) {
    // Set before close() so that closeEvent does not emit cancelled a second time.
    closingByButton_ = true;
    close();
  }
}

void OutputSettingsSheet::cancel() {
  QPointer<OutputSettingsSheet> self(this);
  // The argument is true when the values shown would not pass the completeness check.
  emit cancelled(!outputSettingsComplete(values()));
  if (self) {
    closingByButton_ = true;
    close();
  }
}

void OutputSettingsSheet::closeEvent(QCloseEvent* event) {
  // The sheet has no close box, but a window manager may close any window:
  // that counts as "キャンセル".
  if (event->spontaneous() && !closingByButton_) {
    closingByButton_ = true;
    emit cancelled(!outputSettingsComplete(values()));
  }
  // Marks a sheet that has closed but may still be a child of the main window until its deferred
  // deletion runs, so liveSheet does not return it.
  closed_ = true;
  event->accept();
}

OutputSettingsSheet* OutputSettingsSheet::liveSheet(QWidget* mainWindow) {
  if (!mainWindow) return nullptr;
  const auto sheets =
      mainWindow->findChildren<OutputSettingsSheet*>(QString(), Qt::FindDirectChildrenOnly);
  for (OutputSettingsSheet* sheet : sheets) {
    if (!sheet->closed_) return sheet;
  }
  return nullptr;
}

OutputSettingsSheet* OutputSettingsSheet::showSheet(QWidget* mainWindow,
                                                    const OutputSettings& current,
                                                    std::optional<QString> firstFileName,
                                                    LayoutScripts& layout) {
  OutputSettingsSheet* sheet = liveSheet(mainWindow);
  if (!sheet) {
    // A new sheet uses the default clock. The current settings and first file name are applied
    // only here; a sheet that is brought back keeps its controls as they are.
    sheet = new OutputSettingsSheet(mainWindow, current, std::move(firstFileName), layout);
    // Over the main window, with or without a window manager.
    placeOver(sheet, mainWindow);
  }
  // These run for a new sheet and a reused one alike, bringing the sheet to the front with focus.
  sheet->show();
  sheet->raise();
  sheet->activateWindow();
  return sheet;
}

QComboBox* OutputSettingsSheet::presetPopup() const { return ui_->presetPopup; }
QPushButton* OutputSettingsSheet::pdfFolderButton() const { return ui_->pdfFolderButton; }
QPushButton* OutputSettingsSheet::inddFolderButton() const { return ui_->inddFolderButton; }
QCheckBox* OutputSettingsSheet::askPdfFolderBox() const { return ui_->askPdfFolderBox; }
QCheckBox* OutputSettingsSheet::askInddFolderBox() const { return ui_->askInddFolderBox; }
QCheckBox* OutputSettingsSheet::noInddSaveBox() const { return ui_->noInddSaveBox; }
QLineEdit* OutputSettingsSheet::pdfFolderField() const { return ui_->pdfFolderField; }
QLineEdit* OutputSettingsSheet::inddFolderField() const { return ui_->inddFolderField; }
// index runs from 0 to 9, in the order of nameParts_, which is not the focus order.
QComboBox* OutputSettingsSheet::namePart(int index) const { return nameParts_[index]; }
QPushButton* OutputSettingsSheet::cancelButton() const { return ui_->cancelButton; }
QPushButton* OutputSettingsSheet::storeButton() const { return ui_->storeButton; }
QLabel* OutputSettingsSheet::exampleName() const { return ui_->exampleName; }

}  // namespace plakato

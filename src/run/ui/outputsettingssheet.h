#pragma once
// The output settings sheet "PDF書出し設定": the PDF export preset, the folders
// for the PDF and the layout document (or a question at every export, or no
// saving of the document), and the ten save-name parts with an example of the
// name they compose to.
//
// The main window owns the OutputSettings. It opens the sheet with showSheet()
// (the switch "PDF書出し" turned on, or the button "PDF書出し" pressed); the sheet
// is window-modal over the main window, returns at once and is destroyed when
// it closes. It reports through two signals:
//   stored(settings)     "設定" passed its four tests: take all sixteen texts.
//   cancelled(incomplete) "キャンセル" (or the window system closed the sheet):
//                         nothing is stored; when `incomplete` is true the
//                         sheet's values would not pass "設定", and the main
//                         window turns its export switch off.
// Closing the sheet from code (close()) signals nothing.

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "common/jobsettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class OutputSettingsSheetForm;
}

namespace plakato {

class LayoutScripts;
class RefusedCharacterStripper;

class OutputSettingsSheet : public QWidget {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;

  // Builds the sheet over `mainWindow` (not shown yet): asks `layout` for the
  // preset list and selects current.presetName in it, loads `current` into
  // the controls when its preset name is set, and composes the example.
  // firstFileName is the Name of the first file-list row, nothing when the
  // list is empty. clock gives the moment of each example (default: now).
  OutputSettingsSheet(QWidget* mainWindow, const OutputSettings& current,
                      std::optional<QString> firstFileName, LayoutScripts& layout,
                      Clock clock = {});
  ~OutputSettingsSheet() override;

  // The sheet of `mainWindow`: the live one brought to the front, or else a new
  // one built as above and shown. Never more than one per main window.
  static OutputSettingsSheet* showSheet(QWidget* mainWindow, const OutputSettings& current,
                                        std::optional<QString> firstFileName,
                                        LayoutScripts& layout);
  // The live sheet of `mainWindow`, nullptr when none is open.
  static OutputSettingsSheet* liveSheet(QWidget* mainWindow);

  // The first file-list row's Name for later examples (the list changed while
  // the sheet was open).
  void setFirstFileName(std::optional<QString> firstFileName);

  // The sixteen texts as the controls show them now; flags "1" or "0".
  OutputSettings values() const;

  // Sets the example label to the name the ten boxes compose to now.
  void composeExample();

  QComboBox* presetPopup() const;
  QPushButton* pdfFolderButton() const;
  QPushButton* inddFolderButton() const;
  QCheckBox* askPdfFolderBox() const;
  QCheckBox* askInddFolderBox() const;
  QCheckBox* noInddSaveBox() const;
  QLineEdit* pdfFolderField() const;
  QLineEdit* inddFolderField() const;
  QComboBox* namePart(int index) const;  // 0..9
  QPushButton* cancelButton() const;
  QPushButton* storeButton() const;
  QLabel* exampleName() const;

 signals:
  void stored(const plakato::OutputSettings& settings);
  void cancelled(bool incomplete);

 public slots:
  // "設定": the first failing test shows its message and the sheet stays;
  // otherwise stored() and the sheet closes.
  void store();
  // "キャンセル": cancelled(incomplete) and the sheet closes.
  void cancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyFonts();
  void connectHandlers();
  void fillPresetPopup(const QString& reply, const QString& storedPreset);
  void load(const OutputSettings& current);
  void chooseFolder(QLineEdit* field, const QString& title, const QString& prompt);
  void noInddSaveChanged(bool checked);
  void namePartEdited(int index);

  std::unique_ptr<Ui::OutputSettingsSheetForm> ui_;
  QComboBox* nameParts_[10] = {};
  RefusedCharacterStripper* stripper_ = nullptr;  // child of the sheet
  std::optional<QString> firstFileName_;
  Clock clock_;
  bool closed_ = false;
  bool closingByButton_ = false;
};

}  // namespace plakato

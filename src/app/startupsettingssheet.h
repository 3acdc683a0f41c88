#pragma once
// The start-up settings sheet "起動時設定": whether a launch with documents
// runs the job unattended, with which template, and whether the program quits
// afterwards. "設定" stores the three values and closes the sheet, which is
// its only way out (no close button; Return and Escape do nothing).

#include <QDialog>
#include <QStringList>
#include <memory>

#include "common/jobsettings.h"

namespace Ui {
class StartupSettingsSheet;
}

class QCheckBox;
class QComboBox;
class QPushButton;

namespace plakato {

class StartupSettingsSheet : public QDialog {
  Q_OBJECT
 public:
  explicit StartupSettingsSheet(QWidget* parent = nullptr);
  ~StartupSettingsSheet() override;

  // Fills the sheet from the stored preferences and the template names (in
  // template-table order): the automatic-run box and the enabled state of the
  // popup and the quit box follow the automatic-run flag; the popup lists
  // every template with the stored one (letter case ignored, the first match)
  // selected, or none; the quit box shows the quit-after-run flag.
  void fill(const StartupPreferences& preferences, const QStringList& templateNames);

  // What "設定" stores as the sheet stands now.
  StartupPreferences chosenPreferences() const;

  QCheckBox* autoRunCheck() const;
  QComboBox* templatePopup() const;
  QCheckBox* quitAfterRunCheck() const;
  QPushButton* storeButton() const;

 signals:
  // "設定" was pressed; the sheet closes right after.
  void preferencesStored(const plakato::StartupPreferences& preferences);

 public slots:
  void reject() override;  // Escape: the sheet has no cancel

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void autoRunToggled();
  void store();

  std::unique_ptr<Ui::StartupSettingsSheet> ui_;
  bool closingByStore_ = false;
};

}  // namespace plakato

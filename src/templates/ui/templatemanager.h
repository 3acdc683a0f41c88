#pragma once
// The template manager "テンプレート": the saved templates by name, worked on
// as a copy. "登録" registers the current job (the workspace's settings) as a new
// template "名称未設定" at the end of the list and starts editing its name;
// a double-click renames a template in place (any text, an empty one or a
// repeated one included); rows are reordered by dragging; "選択リスト削除"
// deletes the selected template; "設定" hands the list back and applies the
// selected template to the job; "閉じる" hands the list back. Both
// hide the manager, which writes no file.
//
// Only the name shows; the other 56 columns of every template go along with
// their row unchanged.

#include <QList>
#include <functional>
#include <memory>

#include "common/jobsettings.h"
#include "templates/ui/editorwindow.h"
#include "workspace/templatelistmodel.h"

class QPushButton;

namespace Ui {
class TemplateManager;
}

namespace plakato {

class EditorList;

class TemplateManager : public EditorWindow {
  Q_OBJECT

 public:
  // Where registration reads the job from: the workspace's settings as they
  // stand, the output settings among them.
  using JobSource = std::function<JobSettings()>;

  // The manager over the main window (its parent); not shown yet.
  TemplateManager(JobSource currentJob, QWidget* mainWindow);
  ~TemplateManager() override;

  // Shows the manager with a copy of templates. When it is on screen
  // already it is brought to the front and keeps the changes not yet
  // handed back.
  void open(const QList<Template>& templates);

  // The working copy.
  const TemplateListModel& templates() const { return templates_; }

  EditorList* templateList() const;
  QPushButton* registerButton() const;
  QPushButton* removeButton() const;
  QPushButton* applyButton() const;
  QPushButton* closeButton() const;

 signals:
  // "閉じる" and "設定": the whole list, in its order, to replace the
  // program's templates.
  void handedBack(const QList<plakato::Template>& templates);
  // "設定", after handedBack(): the template to apply to the main window.
  void applyRequested(const plakato::Template& chosen);

 private:
  void registerJob();
  void removeSelectedTemplate();
  void applySelectedTemplate();
  void handBackAndHide();

  std::unique_ptr<Ui::TemplateManager> ui_;
  JobSource currentJob_;
  TemplateListModel templates_;
};

}  // namespace plakato

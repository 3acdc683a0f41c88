/*
 * Shows a TemplateListModel working copy in an EditorList with only the name column visible, and
 * keeps a JobSource callback that registration calls to read the current job. As in the size
 * editor, each button commits any open edit before it acts. Both closing paths emit handedBack
 * with the whole list and hide the window. The apply path first copies the selected template and
 * emits applyRequested with it after handedBack.
 */
#include "templates/ui/templatemanager.h"

#include <QPushButton>

#include "common/dialogs.h"
#include "common/pictures.h"
#include "common/ui/uifont.h"
#include "templates/templateconversion.h"
#include "templates/ui/editorlist.h"
#include "ui_templatemanager.h"

namespace plakato {

TemplateManager::TemplateManager(JobSource currentJob, QWidget* mainWindow)
    : EditorWindow(mainWindow), ui_(std::make_unique<Ui::TemplateManager>()), currentJob_(std::move(currentJob)) {
  ui_->setupUi(this);
  ui_->registerButton->setIcon(pictures::icon(QStringLiteral("newlist")));
  ui_->removeButton->setIcon(pictures::icon(QStringLiteral("deletelist")));
  // The name alone shows; the other columns travel with their row.
  QStringList headings{QStringLiteral("テンプレート名")};
  // Example: headings become the name then empty strings and widths become 470 then zeros, so
  // columns 1 onward are hidden yet remain in the model and move with their row.
  QList<int> widths{470};
  for (int column = 1; column < Template::kColumnCount; ++column) {
    headings << QString();
    widths << 0;
  }
  ui_->templateList->showModel(&templates_, headings, widths);
  fitCaptionsToWidth(this);

  connect(ui_->registerButton, &QPushButton::clicked, this, &TemplateManager::registerJob);
  connect(ui_->removeButton, &QPushButton::clicked, this, &TemplateManager::removeSelectedTemplate);
  connect(ui_->applyButton, &QPushButton::clicked, this, &TemplateManager::applySelectedTemplate);
  connect(ui_->closeButton, &QPushButton::clicked, this, &TemplateManager::handBackAndHide);
}

TemplateManager::~TemplateManager() = default;

EditorList* TemplateManager::templateList() const { return ui_->templateList; }
QPushButton* TemplateManager::registerButton() const { return ui_->registerButton; }
QPushButton* TemplateManager::removeButton() const { return ui_->removeButton; }
QPushButton* TemplateManager::applyButton() const { return ui_->applyButton; }
QPushButton* TemplateManager::closeButton() const { return ui_->closeButton; }

void TemplateManager::open(const QList<Template>& templates) {
  if (bringToFrontIfShown()) return;
  templates_.setTemplates(templates);
  showInFront();
}

// The job as the main window holds it, under a name the operator types over
// at once. The selection stays where it was.
void TemplateManager::registerJob() {
  ui_->templateList->commitOpenEdit();
  // currentJob_() is called at the press, so the template holds the job as it stands now, not as
  // it was when the manager was made.
  templates_.append(templateFromJob(QStringLiteral("名称未設定"), currentJob_()));
  // The index is taken from the view's proxy model, in the new last row and the name column.
  ui_->templateList->editCell(ui_->templateList->model()->index(templates_.count() - 1, templatecolumn::Name));
}

void TemplateManager::removeSelectedTemplate() {
  ui_->templateList->commitOpenEdit();
  templates_.remove(ui_->templateList->selectedRow());
  ui_->templateList->selectNone();
}

void TemplateManager::applySelectedTemplate() {
  ui_->templateList->commitOpenEdit();
  const int row = ui_->templateList->selectedRow();
  // With no selection a message is shown and nothing is handed back; the window stays open.
  if (row < 0) {
    dialogs().message(QStringLiteral("テンプレート名を選択してから操作してください。"));
    return;
  }
  // A copy taken before any signal goes out, so it does not depend on what handedBack's receivers
  // do with the list.
  const Template chosen = templates_.templates().at(row);
  emit handedBack(templates_.templates());
  emit applyRequested(chosen);
  // Hidden only after both signals have been emitted.
  hide();
}

void TemplateManager::handBackAndHide() {
  ui_->templateList->commitOpenEdit();
  emit handedBack(templates_.templates());
  hide();
}

}  // namespace plakato

#pragma once
// The size list editor "サイズ編集": the paper sizes the size popup offers,
// edited on a copy. Each size has a name, a height and a width in
// millimetres (texts, edited in place by a double-click) and a "初期" box
// that marks the default size; ticking one box clears every other. A height
// or width above the largest document size becomes "5486.4" when its edit
// ends; nothing else is checked. "リスト追加" adds "新規登録" and starts
// editing its name, "選択リスト削除" removes the selected size, rows are
// reordered by dragging, and "完了" hands the whole list back (finished())
// and hides the editor. The editor writes no file.

#include <QList>
#include <memory>

#include "common/jobsettings.h"
#include "templates/ui/editorwindow.h"
#include "workspace/papersizemodel.h"

class QPushButton;

namespace Ui {
class SizeListEditor;
}

namespace plakato {

class EditorList;

class SizeListEditor : public EditorWindow {
  Q_OBJECT

 public:
  // The editor over the main window (its parent); not shown yet.
  explicit SizeListEditor(QWidget* mainWindow);
  ~SizeListEditor() override;

  // Shows the editor with a copy of sizes (every size but the entry
  // "サイズ編集…"), each with a "初期" box ticked as the size is marked. When
  // the editor is on screen already it is brought to the front and keeps
  // the edits not yet handed back.
  void open(const QList<PaperSize>& sizes);

  // The working copy.
  const PaperSizeModel& sizes() const { return sizes_; }

  EditorList* sizeList() const;
  QPushButton* addButton() const;
  QPushButton* removeButton() const;
  QPushButton* doneButton() const;

 signals:
  // "完了": the sizes in their order, each marked default by its box.
  void finished(const QList<plakato::PaperSize>& sizes);

 private:
  void addSize();
  void removeSelectedSize();
  void done();
  void editEnded(const QModelIndex& index);
  void sizeCellChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

  std::unique_ptr<Ui::SizeListEditor> ui_;
  PaperSizeModel sizes_;
};

// A height or width as an edit in the size list editor leaves it: "5486.4"
// when the text reads as a larger number, otherwise the text as typed (no
// lower limit; a text that is no number reads as 0 and stays).
QString limitEditedPaperSize(const QString& text);

}  // namespace plakato

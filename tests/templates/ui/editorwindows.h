#pragma once
// The size list editor and the template manager as the program makes them:
// a main window wired at start-up (run/ui/runwindow.h), opened over a
// settings folder of its own, the editors reached through its size popup and
// its button "テンプレート"; in-place editing by double-click and Return; a
// restart that reads what the close wrote.

#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "app/windowwiring.h"
#include "run/ui/runwindow.h"
#include "templates/papersizelist.h"
#include "templates/settingsfiles.h"
#include "templates/ui/editorlist.h"
#include "templates/ui/sizelisteditor.h"
#include "templates/ui/templatemanager.h"

namespace plakato::testing {

struct EditorsWindow : RunWindow {
  // sizeList: the text of "sizelist.xml" to start from; none: the file is
  // missing and the program starts with its built-in sizes.
  explicit EditorsWindow(const QByteArray& sizeList = QByteArray()) {
    if (!sizeList.isEmpty()) putFile(paperSizeListPath(), sizeList);
    window->open();
  }

  // The editors once made (null before their first use).
  SizeListEditor* sizeEditor() const { return window->findChild<SizeListEditor*>(); }
  TemplateManager* manager() const { return window->findChild<TemplateManager*>(); }

  // Chooses "サイズ編集…", the size popup's last entry.
  SizeListEditor& openSizeEditor() {
    c().paperSizePopup->setCurrentIndex(c().paperSizePopup->count() - 1);
    return *sizeEditor();
  }
  // Presses "テンプレート".
  TemplateManager& openManager() {
    c().templateButton->click();
    return *manager();
  }
  // The size popup's entries.
  QStringList popupEntries() {
    QStringList entries;
    for (int i = 0; i < c().paperSizePopup->count(); ++i) entries << c().paperSizePopup->itemText(i);
    return entries;
  }
};

// A second run of the program over the same settings folder: a new workspace
// and main window that read what the first one wrote when it closed.
struct RestartedWindow {
  LayoutSession session;
  Workspace workspace;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<MainWindowControls> controls;
  RestartedWindow() {
    window = std::make_unique<MainWindow>(workspace);
    wireMainWindow(*window, workspace, session);
    controls = std::make_unique<MainWindowControls>(window.get());
    window->open();
    window->show();
  }
  ~RestartedWindow() {
    controls.reset();
    window.reset();
  }
  MainWindowControls& c() { return *controls; }
  TemplateManager& openManager() {
    c().templateButton->click();
    return *window->findChild<TemplateManager*>();
  }
};

// The window as designed: a floating window over the main window, titled
// title, 470 × 400 and not resizable, without close, minimise or zoom
// button.
inline void checkEditorWindow(const QWidget& editor, const QString& title, const QWidget* mainWindow) {
  QVERIFY(editor.isVisible());
  QCOMPARE(editor.windowTitle(), title);
  QCOMPARE(editor.size(), QSize(470, 400));
  QCOMPARE(editor.minimumSize(), editor.maximumSize());
  QVERIFY(editor.windowFlags() & Qt::Tool);
  QVERIFY(!(editor.windowFlags() &
            (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
  QCOMPARE(editor.parentWidget(), mainWindow);
}

// The in-place editor that a double-click on the cell opens; null when none
// opens.
inline QLineEdit* doubleClickCell(EditorList* list, int row, int column) {
  const QModelIndex index = list->model()->index(row, column);
  list->scrollTo(index);
  const QPoint centre = list->visualRect(index).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  return qobject_cast<QLineEdit*>(list->indexWidget(index));
}

// The editor open in the list, if any.
inline QLineEdit* openEditor(EditorList* list) {
  const QModelIndex index = list->cellBeingEdited();
  return index.isValid() ? qobject_cast<QLineEdit*>(list->indexWidget(index)) : nullptr;
}

// Replaces the editor's text, as typed or pasted, and ends the edit with
// Return (which the list takes once the key event is over).
inline void typeAndReturn(QLineEdit* editor, const QString& text) {
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// Clicks the row's first cell, as the operator chooses a row.
inline void clickRow(EditorList* list, int row) {
  const QModelIndex index = list->model()->index(row, 0);
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
}

inline void selectRow(EditorList* list, int row) {
  list->selectionModel()->select(list->model()->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Drags the row at from and drops it before the row at before (-1: below
// the last), through the list's model as the list's own drop does.
inline bool dragRow(EditorList* list, int from, int before) {
  QAbstractItemModel* model = list->model();
  QModelIndexList cells;
  for (int column = 0; column < model->columnCount(); ++column) cells << model->index(from, column);
  std::unique_ptr<QMimeData> mime(model->mimeData(cells));
  return model->dropMimeData(mime.get(), Qt::MoveAction, before, 0, QModelIndex());
}

}  // namespace plakato::testing

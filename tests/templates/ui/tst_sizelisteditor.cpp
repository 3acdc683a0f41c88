// The size list editor in the real windows: opened by the size popup's
// "サイズ編集…" over a copy of the sizes; sizes added, edited in place with
// the upper limit on heights and widths, ticked as the one default, deleted
// and reordered; "完了" handing the list back to the popup, which chooses the
// default size; an edit still open taken by every button; the editor on
// screen kept as it is when asked for again; the file written at close only,
// and names with quotes, markup characters, tabs and line ends kept through
// a restart.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "templates/ui/editorwindows.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// The editor's rows as "name height width" with "*" for a ticked box.
QStringList editorRows(const SizeListEditor& editor) {
  QStringList rows;
  for (const PaperSize& size : editor.sizes().sizes()) {
    rows << QStringLiteral("%1 %2 %3%4").arg(size.name, size.height, size.width,
                                             size.isDefault ? QStringLiteral(" *") : QString());
  }
  return rows;
}

QStringList builtInNames() {
  QStringList names;
  for (const PaperSize& size : builtInPaperSizes()) names << size.name;
  return names;
}

// Ticks or clears the "初期" box of row as a click on it does.
void setTick(SizeListEditor& editor, int row, bool ticked) {
  QAbstractItemModel* model = editor.sizeList()->model();
  model->setData(model->index(row, PaperSizeModel::DefaultColumn), int(ticked ? Qt::Checked : Qt::Unchecked),
                 Qt::CheckStateRole);
}

const QByteArray kTwoDefaults =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n<Coefficient name=\"PaperSize\">\n"
    "<Item name=\"A4\" height=\"297\" width=\"210\" default=\"1\"/>\n"
    "<Item name=\"B5\" height=\"257\" width=\"182\" default=\"0\"/>\n"
    "<Item name=\"四六\" height=\"188\" width=\"127\" default=\"1\"/>\n"
    "<Item name=\"サイズ編集…\" height=\"\" width=\"\" default=\"0\"/>\n"
    "</Coefficient>\n</pdf-plakato>";

}  // namespace

class SizeListEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void opensFromThePopupOverACopyOfTheSizes() {
    EditorsWindow w(kTwoDefaults);
    QVERIFY(!w.sizeEditor());  // made on first use
    SizeListEditor& editor = w.openSizeEditor();
    checkEditorWindow(editor, QStringLiteral("サイズ編集"), w.window.get());
    if (QTest::currentTestFailed()) return;
    // Every size but the editor's own entry, each with its box.
    QCOMPARE(editorRows(editor), (QStringList{"A4 297 210 *", "B5 257 182", "四六 188 127 *"}));
    QAbstractItemModel* model = editor.sizeList()->model();
    for (int row = 0; row < 3; ++row) {
      QVERIFY(model->flags(model->index(row, 3)) & Qt::ItemIsUserCheckable);
      QVERIFY(model->index(row, 3).data(Qt::CheckStateRole).isValid());
    }
    QStringList headings;
    for (int column = 0; column < model->columnCount(); ++column) {
      headings << model->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(headings, (QStringList{"名称", "縦幅", "横幅", "初期"}));
    const QList<int> widths{220, 100, 100, 50};
    for (int column = 0; column < 4; ++column) QCOMPARE(editor.sizeList()->columnWidth(column), widths[column]);
    QCOMPARE(editor.sizeList()->geometry(), QRect(0, 0, 470, 320));
    QCOMPARE(editor.sizeList()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(editor.sizeList()->dragDropMode(), QAbstractItemView::InternalMove);
    QCOMPARE(editor.sizeList()->header()->sectionResizeMode(0), QHeaderView::Fixed);
    // The buttons, their captions, places and icons.
    QCOMPARE(editor.addButton()->text(), QStringLiteral("リスト追加"));
    QCOMPARE(editor.addButton()->geometry(), QRect(20, 332, 160, 36));
    QVERIFY(!editor.addButton()->icon().isNull());
    QCOMPARE(editor.removeButton()->text(), QStringLiteral("選択リスト削除"));
    QCOMPARE(editor.removeButton()->geometry(), QRect(188, 332, 160, 36));
    QVERIFY(!editor.removeButton()->icon().isNull());
    QCOMPARE(editor.doneButton()->text(), QStringLiteral("完了"));
    QCOMPARE(editor.doneButton()->geometry(), QRect(360, 332, 90, 48));
    // Choosing the entry emptied the page fields.
    QCOMPARE(w.c().heightField->text(), QString());
    QCOMPARE(w.c().widthField->text(), QString());
    // The editor works on a copy: the workspace keeps its sizes meanwhile.
    setTick(editor, 1, true);
    QVERIFY(!w.workspace.paperSizes().size(1).isDefault);
  }

  void addEditAndFinish() {
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    QCOMPARE(editor.sizes().count(), 12);
    editor.addButton()->click();
    // The new size's name is in editing at once.
    QLineEdit* name = openEditor(editor.sizeList());
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("新規登録"));
    QCOMPARE(editor.sizeList()->cellBeingEdited().row(), 12);
    typeAndReturn(name, QStringLiteral("菊判"));
    QVERIFY(!openEditor(editor.sizeList()));
    typeAndReturn(doubleClickCell(editor.sizeList(), 12, 1), QStringLiteral("939"));
    typeAndReturn(doubleClickCell(editor.sizeList(), 12, 2), QStringLiteral("636"));
    QCOMPARE(editorRows(editor).last(), QStringLiteral("菊判 939 636"));
    // The new row's box can be ticked.
    QVERIFY(editor.sizeList()->model()->index(12, 3).data(Qt::CheckStateRole).isValid());

    const int redraws = w.window->previewRedrawRequests();
    editor.doneButton()->click();
    QVERIFY(!editor.isVisible());
    const QStringList entries = builtInNames().mid(0, 12) + QStringList{"菊判", "サイズ編集…"};
    QCOMPARE(w.popupEntries(), entries);
    // No box ticked: the first size is chosen, as the operator would choose it.
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 0);
    QCOMPARE(w.c().heightField->text(), QStringLiteral("148"));
    QCOMPARE(w.c().widthField->text(), QStringLiteral("105"));
    QCOMPARE(w.window->previewRedrawRequests(), redraws + 1);
    w.c().paperSizePopup->setCurrentIndex(12);
    QCOMPARE(w.c().heightField->text(), QStringLiteral("939"));
    QCOMPARE(w.c().widthField->text(), QStringLiteral("636"));
  }

  void anUneditedNewSizeHasNoSizes() {
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    editor.addButton()->click();
    editor.doneButton()->click();
    QCOMPARE(w.workspace.paperSizes().size(12), (PaperSize{"新規登録", "", "", false}));
    w.c().paperSizePopup->setCurrentIndex(12);
    QCOMPARE(w.c().heightField->text(), QString());
  }

  // typed height or width -> the cell's text when the edit ends
  void heightsAndWidthsHaveAnUpperLimit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("above") << "6000" << "5486.4";
    QTest::newRow("just above") << "5486.5" << "5486.4";
    QTest::newRow("with an exponent") << "1e5" << "5486.4";
    QTest::newRow("with a unit") << "5500mm" << "5486.4";
    QTest::newRow("the limit") << "5486.4" << "5486.4";
    QTest::newRow("as typed") << "297.00" << "297.00";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("negative") << "-5" << "-5";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no number") << "abc" << "abc";
  }

  void heightsAndWidthsHaveAnUpperLimit() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    for (int column : {PaperSizeModel::HeightColumn, PaperSizeModel::WidthColumn}) {
      QLineEdit* cell = doubleClickCell(editor.sizeList(), 2, column);
      QVERIFY(cell);
      typeAndReturn(cell, typed);
      QCOMPARE(editor.sizeList()->model()->index(2, column).data().toString(), kept);
    }
    // A name is never limited.
    typeAndReturn(doubleClickCell(editor.sizeList(), 2, PaperSizeModel::NameColumn), QStringLiteral("6000"));
    QCOMPARE(editor.sizes().size(2).name, QStringLiteral("6000"));
  }

  void escapeKeepsTheTextAndTheBoxIsNoTextCell() {
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    QLineEdit* cell = doubleClickCell(editor.sizeList(), 0, PaperSizeModel::NameColumn);
    cell->setText(QStringLiteral("typed"));
    QTest::keyClick(cell, Qt::Key_Escape);
    QCOMPARE(editor.sizes().size(0).name, QStringLiteral("A6"));
    QVERIFY(!doubleClickCell(editor.sizeList(), 0, PaperSizeModel::DefaultColumn));
    QVERIFY(!editor.sizes().size(0).isDefault);
  }

  void oneBoxTickedAtATime() {
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    // A click on a box ticks it.
    EditorList* list = editor.sizeList();
    const QRect box = list->visualRect(list->model()->index(4, PaperSizeModel::DefaultColumn));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(box.left() + 10, box.center().y()));
    QCOMPARE(editorRows(editor).filter(QStringLiteral("*")), QStringList{editorRows(editor).at(4)});
    QVERIFY(editor.sizes().size(4).isDefault);
    setTick(editor, 2, true);
    QCOMPARE(editorRows(editor).filter(QStringLiteral("*")), QStringList{"A4 297 210 *"});
    setTick(editor, 2, false);
    QCOMPARE(editorRows(editor).filter(QStringLiteral("*")), QStringList());
    setTick(editor, 6, true);
    editor.doneButton()->click();
    // The ticked size is the default: chosen in the popup, marked in the table.
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 6);
    QCOMPARE(w.c().heightField->text(), w.workspace.paperSizes().size(6).height);
    QCOMPARE(w.c().widthField->text(), w.workspace.paperSizes().size(6).width);
    for (int row = 0; row < w.workspace.paperSizes().count(); ++row) {
      QCOMPARE(w.workspace.paperSizes().size(row).isDefault, row == 6);
    }
    // Deleting the ticked size leaves no default.
    w.openSizeEditor();
    selectRow(editor.sizeList(), 6);
    editor.removeButton()->click();
    editor.doneButton()->click();
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 0);
    for (const PaperSize& size : w.workspace.paperSizes().sizes()) QVERIFY(!size.isDefault);
  }

  void severalTicksFromTheFileTheLastIsChosen() {
    EditorsWindow w(kTwoDefaults);
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 2);
    w.openSizeEditor().doneButton()->click();
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 2);
    QCOMPARE(w.c().heightField->text(), QStringLiteral("188"));
    QVERIFY(w.workspace.paperSizes().size(0).isDefault);
    QVERIFY(w.workspace.paperSizes().size(2).isDefault);
    QCOMPARE(w.workspace.paperSizes().size(3), (PaperSize{"サイズ編集…", "", "", false}));
  }

  void deletingSizes() {
    EditorsWindow w(kTwoDefaults);
    SizeListEditor& editor = w.openSizeEditor();
    editor.sizeList()->clearSelection();
    editor.removeButton()->click();  // nothing selected: nothing happens
    QCOMPARE(editor.sizes().count(), 3);
    // A row chosen by a click goes; no other row is selected afterwards, so
    // a second press deletes nothing.
    clickRow(editor.sizeList(), 1);
    QCOMPARE(editor.sizeList()->selectedRow(), 1);
    editor.removeButton()->click();
    QCOMPARE(editorRows(editor), (QStringList{"A4 297 210 *", "四六 188 127 *"}));
    QCOMPARE(editor.sizeList()->selectedRow(), -1);
    editor.removeButton()->click();
    QCOMPARE(editor.sizes().count(), 2);
    selectRow(editor.sizeList(), 0);
    editor.removeButton()->click();
    selectRow(editor.sizeList(), 0);
    editor.removeButton()->click();
    QCOMPARE(editor.sizes().count(), 0);
    // With no size left the popup holds the editor's entry alone; choosing it
    // empties the page fields and asks for the editor, which then hides.
    w.c().heightField->setText(QStringLiteral("297"));
    editor.doneButton()->click();
    QCOMPARE(w.popupEntries(), QStringList{"サイズ編集…"});
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 0);
    QCOMPARE(w.c().heightField->text(), QString());
    QVERIFY(!editor.isVisible());
    QCOMPARE(w.dialogs->messages, QStringList());
  }

  void draggingRowsOrdersThePopup() {
    EditorsWindow w(kTwoDefaults);
    SizeListEditor& editor = w.openSizeEditor();
    QVERIFY(dragRow(editor.sizeList(), 0, 3));
    QCOMPARE(editorRows(editor), (QStringList{"B5 257 182", "四六 188 127 *", "A4 297 210 *"}));
    QVERIFY(dragRow(editor.sizeList(), 1, 0));
    QCOMPARE(editorRows(editor), (QStringList{"四六 188 127 *", "B5 257 182", "A4 297 210 *"}));
    editor.doneButton()->click();
    QCOMPARE(w.popupEntries(), (QStringList{"四六", "B5", "A4", "サイズ編集…"}));
    QCOMPARE(w.c().paperSizePopup->currentIndex(), 2);  // the last ticked
  }

  // the button pressed while a name is being typed
  void anOpenEditIsTakenByEveryButton_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("リスト追加") << "add";
    QTest::newRow("選択リスト削除") << "remove";
    QTest::newRow("完了") << "done";
  }

  void anOpenEditIsTakenByEveryButton() {
    QFETCH(QString, button);
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    QLineEdit* cell = doubleClickCell(editor.sizeList(), 1, PaperSizeModel::NameColumn);
    QVERIFY(cell);
    cell->setText(QStringLiteral("A5 縦"));
    QPushButton* pressed = button == "add" ? editor.addButton() : button == "remove" ? editor.removeButton()
                                                                                    : editor.doneButton();
    editor.sizeList()->clearSelection();
    pressed->click();
    QCOMPARE(editor.sizes().size(1).name, QStringLiteral("A5 縦"));
    if (button == "done") QCOMPARE(w.popupEntries().at(1), QStringLiteral("A5 縦"));
  }

  void askedForAgainWhileOnScreenKeepsTheEdits() {
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    typeAndReturn(doubleClickCell(editor.sizeList(), 0, 0), QStringLiteral("A6 横"));
    editor.addButton()->click();
    const QStringList edited = editorRows(editor);
    w.c().paperSizePopup->setCurrentIndex(2);
    w.openSizeEditor();
    QCOMPARE(w.window->findChildren<SizeListEditor*>().size(), 1);
    QVERIFY(editor.isVisible());
    QCOMPARE(editorRows(editor), edited);
    editor.doneButton()->click();
    // Hidden, it is filled anew from the handed-back sizes.
    w.openSizeEditor();
    QCOMPARE(editorRows(editor), edited);
    QCOMPARE(w.popupEntries().first(), QStringLiteral("A6 横"));
  }

  void theFileChangesOnlyWhenTheMainWindowCloses() {
    EditorsWindow w;
    const QByteArray before = fileBytes(paperSizeListPath());
    QCOMPARE(before, defaultPaperSizeFileBytes());
    SizeListEditor& editor = w.openSizeEditor();
    typeAndReturn(doubleClickCell(editor.sizeList(), 0, 0), QStringLiteral("はがき 横"));
    setTick(editor, 3, true);
    editor.doneButton()->click();
    QCOMPARE(fileBytes(paperSizeListPath()), before);
    w.window->close();
    const std::optional<QList<PaperSize>> written = parsePaperSizeList(fileBytes(paperSizeListPath()));
    QVERIFY(written);
    QCOMPARE(*written, w.workspace.paperSizes().sizes());
    QCOMPARE(written->first().name, QStringLiteral("はがき 横"));
    QVERIFY(written->at(3).isDefault);
    RestartedWindow again;
    QCOMPARE(again.c().paperSizePopup->currentIndex(), 3);
    QCOMPARE(again.c().paperSizePopup->itemText(0), QStringLiteral("はがき 横"));
  }

  // A name and sizes with quotes, markup characters, a tab and line ends, as
  // pasted into the cells, come back exactly after a restart.
  void hostileTextsSurviveTheFileAndARestart() {
    const QString name = QStringLiteral("A4 \"Press\" <b>&amp; co\t1\n2\r\n3");
    const QString height = QStringLiteral("297<\"&\">");
    const QString width = QStringLiteral("210\t&lt;");
    EditorsWindow w;
    SizeListEditor& editor = w.openSizeEditor();
    typeAndReturn(doubleClickCell(editor.sizeList(), 1, 0), name);
    typeAndReturn(doubleClickCell(editor.sizeList(), 1, 1), height);
    typeAndReturn(doubleClickCell(editor.sizeList(), 1, 2), width);
    QCOMPARE(editor.sizes().size(1), (PaperSize{name, height, width, false}));
    setTick(editor, 1, true);
    editor.doneButton()->click();
    QCOMPARE(w.c().paperSizePopup->itemText(1), name);
    w.window->close();
    QCOMPARE(w.dialogs->messages, QStringList());
    RestartedWindow again;
    QCOMPARE(again.workspace.paperSizes().size(1), (PaperSize{name, height, width, true}));
    QCOMPARE(again.c().paperSizePopup->currentIndex(), 1);
    QCOMPARE(again.c().heightField->text(), height);
    QCOMPARE(again.c().widthField->text(), width);
  }

  // Rows 0, 2, 4 … light cyan, the others white, on down below the last row;
  // text black, white on the selected row over the highlight.
  void rowsAreStripedByIndex() {
    EditorsWindow w(kTwoDefaults);
    SizeListEditor& editor = w.openSizeEditor();
    EditorList* list = editor.sizeList();
    selectRow(list, 1);
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto rowRect = [&](int row) { return list->visualRect(list->model()->index(row, 0)); };
    auto colourAt = [&](int x, int y) { return QColor(shot.pixel(x, y)); };
    const QColor cyan(0xDD, 0xFF, 0xFF);
    const QColor white(Qt::white);
    QCOMPARE(rowRect(0).height(), 20);
    // Beside the heights (the current cell, row 0's name, has a frame of its own).
    const int x = 300;
    QCOMPARE(colourAt(x, rowRect(0).center().y()), cyan);
    QCOMPARE(colourAt(x, rowRect(2).center().y()), cyan);
    const int below = rowRect(2).bottom() + 1;
    QCOMPARE(colourAt(x, below + 10), white);
    QCOMPARE(colourAt(x, below + 30), cyan);
    QVERIFY(colourAt(x, rowRect(1).center().y()) != white);  // the highlight
    // Text pixels: dark on row 0, none dark on the selected row.
    auto darkPixels = [&](const QRect& r) {
      int dark = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = 0; x < 200; ++x) {
          const QColor p = colourAt(x, y);
          if (std::max({p.red(), p.green(), p.blue()}) < 70) ++dark;
        }
      }
      return dark;
    };
    QVERIFY(darkPixels(rowRect(0)) > 0);
    QCOMPARE(darkPixels(rowRect(1)), 0);
  }
};

QTEST_MAIN(SizeListEditorTest)
#include "tst_sizelisteditor.moc"

// The main window's two hidden tables and their files: the paper sizes
// (sizelist.xml) and the templates (tmplist.xml). Both are read when the
// window opens, sizes first, and written when it closes, sizes first.
//
// The files are read and written by src/templates. A file that cannot be read
// has been kept aside (and the operator told under which name) before the
// window sees the result; when it could not be kept aside, the window carries
// that on to the close, where the file is then left untouched.

#include <QComboBox>
#include <QSignalBlocker>
#include <QTableWidget>

#include "common/startuptrace.h"
#include "mainwindow/mainwindow.h"
#include "templates/papersizelist.h"
#include "templates/templatelist.h"
#include "ui_mainwindow.h"

namespace plakato {

namespace {

enum PaperSizeColumn { SizeNameColumn = 0, SizeHeightColumn = 1, SizeWidthColumn = 2, SizeDefaultColumn = 3 };

QString cellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

// A Default cell as the file's reader makes it: a check box, no text.
QTableWidgetItem* defaultCheckCell(bool checked) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

bool isCheckedCheckBox(const QTableWidgetItem* item) {
  return item && item->data(Qt::CheckStateRole).isValid() && item->checkState() == Qt::Checked;
}

}  // namespace

void MainWindow::readSizeList() {
  traceStartupStep(QStringLiteral("main window: read size list"));
  const PaperSizeListLoad load = readPaperSizeList();
  sizeListAccess_ = load.access;
  sizeListRead_ = true;

  QTableWidget* table = ui_->paperSizeTable;
  if (load.source != PaperSizeSource::BuiltIn) {
    // The sizes of the file (none when it could not be read) replace the
    // construction rows; their Default cells become check boxes.
    table->setRowCount(0);
    table->setRowCount(int(load.sizes.size()));
    for (int row = 0; row < load.sizes.size(); ++row) {
      const PaperSize& size = load.sizes[row];
      table->setItem(row, SizeNameColumn, new QTableWidgetItem(size.name));
      table->setItem(row, SizeHeightColumn, new QTableWidgetItem(size.height));
      table->setItem(row, SizeWidthColumn, new QTableWidgetItem(size.width));
      table->setItem(row, SizeDefaultColumn, defaultCheckCell(size.isDefault));
    }
  }

  // The popup holds the table's names in the table's order. Filling it runs
  // no change handler (a first item would otherwise be selected on its own,
  // which for "サイズ編集…" would open the size editor); the one selection
  // below does, and gives the page fields their first values.
  QComboBox* popup = ui_->paperSizePopup;
  {
    const QSignalBlocker blocker(popup);
    popup->clear();
    for (int row = 0; row < table->rowCount(); ++row) popup->addItem(cellText(table, row, SizeNameColumn));
    popup->setCurrentIndex(-1);
  }
  if (load.selectedIndex >= 0 && load.selectedIndex < popup->count()) {
    popup->setCurrentIndex(load.selectedIndex);
  }
}

void MainWindow::readTemplates() {
  traceStartupStep(QStringLiteral("main window: read templates"));
  const TemplateListLoad load = readTemplateList();
  templateListAccess_ = load.access;
  templatesRead_ = true;
  // A missing file has just been written as the default file, which is not
  // read in this run: the table stays as it is (empty).
  if (!load.defaultFileWritten) setTemplates(load.templates);
}

void MainWindow::writeSizeList() {
  traceStartupStep(QStringLiteral("main window: write size list"));
  if (!sizeListRead_) return;
  writePaperSizeList(paperSizes(), sizeListAccess_);
}

void MainWindow::writeTemplates() {
  traceStartupStep(QStringLiteral("main window: write templates"));
  if (!templatesRead_) return;
  writeTemplateList(templates(), templateListAccess_);
}

QList<PaperSize> MainWindow::paperSizes() const {
  const QTableWidget* table = ui_->paperSizeTable;
  QList<PaperSize> sizes;
  sizes.reserve(table->rowCount());
  for (int row = 0; row < table->rowCount(); ++row) {
    sizes << PaperSize{cellText(table, row, SizeNameColumn), cellText(table, row, SizeHeightColumn),
                       cellText(table, row, SizeWidthColumn),
                       isCheckedCheckBox(table->item(row, SizeDefaultColumn))};
  }
  return sizes;
}

QList<Template> MainWindow::templates() const {
  const QTableWidget* table = ui_->templateTable;
  QList<Template> list;
  list.reserve(table->rowCount());
  for (int row = 0; row < table->rowCount(); ++row) {
    Template t;
    for (int column = 0; column < Template::kColumnCount; ++column) {
      t.columns[size_t(column)] = cellText(table, row, column);
    }
    list << t;
  }
  return list;
}

void MainWindow::setTemplates(const QList<Template>& list) {
  QTableWidget* table = ui_->templateTable;
  table->setRowCount(0);
  table->setRowCount(int(list.size()));
  for (int row = 0; row < list.size(); ++row) {
    for (int column = 0; column < Template::kColumnCount; ++column) {
      table->setItem(row, column, new QTableWidgetItem(list[row].columns[size_t(column)]));
    }
  }
}

}  // namespace plakato

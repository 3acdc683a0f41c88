// The file list: one row per placed page, in placement order. Files come in
// from the open button, from drops and from the documents handed to the
// program; the eight buttons below the list edit the rows; every change of
// the selection renumbers the rows, writes the page total and redraws.

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <limits>

#include "common/dialogs.h"
#include "common/filetypes.h"
#include "common/numbers.h"
#include "common/regularfile.h"
#include "indesign/layoutapplication.h"
#include "mainwindow/mainwindow.h"
#include "pdfread/pdfpagereader.h"
#include "ui_mainwindow.h"

namespace plakato {

namespace {

// The extension that decides a file's kind: the last of the name's
// "."-separated parts. A name without "." is its own extension; a name ending
// in "." has none.
QString kindExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

bool isPdfKind(const QString& extension) {
  return extension == QLatin1String("pdf") || extension == QLatin1String("ai");
}

bool isOnePageKind(const QString& extension) {
  static const QStringList kinds{QStringLiteral("eps"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                 QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("png"),
                                 QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("psd")};
  return kinds.contains(extension);
}

QTreeWidgetItem* makeFileListItem(const FileListRow& row) {
  auto* item = new QTreeWidgetItem({row.number, row.name, row.page, row.path});
  // Rows can be dragged to another place but never into one another.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren);
  return item;
}

// The running number of the row at position index (from 0) among count rows:
// zero-padded to as many digits as count has.
QString runningNumber(int index, int count) {
  const int digits = int(QString::number(count).size());
  return QString::number(index + 1).rightJustified(digits, QLatin1Char('0'));
}

void selectOnly(QTreeWidget* list, QTreeWidgetItem* item) {
  list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

// While a batch lives, the selection changes it makes do not renumber; the
// code that opened it renumbers once when it is done.
class FileListBatch {
 public:
  explicit FileListBatch(int& depth) : depth_(depth) { ++depth_; }
  ~FileListBatch() { --depth_; }
  FileListBatch(const FileListBatch&) = delete;
  FileListBatch& operator=(const FileListBatch&) = delete;

 private:
  int& depth_;
};

void MainWindow::connectFileList() {
  QTreeWidget* list = ui_->fileList;
  // A change of the selection, by the operator or by code, renumbers.
  connect(list, &QTreeWidget::itemSelectionChanged, this, &MainWindow::fileListSelectionChanged);
  // Rows removed by code leave the numbers behind them stale; the list
  // reports the selection going with them before the rows are gone, so the
  // numbers are written again once they are.
  QAbstractItemModel* model = list->model();
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) {
    if (!parent.isValid()) fileListSelectionChanged();
  });
  connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::fileListSelectionChanged);
  // Files dropped from outside: the list's own dragging of rows stays as it is.
  list->viewport()->installEventFilter(this);

  Ui::MainWindow& c = *ui_;
  connect(c.openFileButton, &QAbstractButton::clicked, this, &MainWindow::openFileCommand);
  connect(c.clearListButton, &QAbstractButton::clicked, this, &MainWindow::clearFileListCommand);
  connect(c.moveToTopButton, &QAbstractButton::clicked, this, [this] { moveSelectedRowCommand(MoveTarget::Top); });
  connect(c.moveToEndButton, &QAbstractButton::clicked, this, [this] { moveSelectedRowCommand(MoveTarget::End); });
  connect(c.addBlankPageButton, &QAbstractButton::clicked, this, &MainWindow::addBlankPage);
  connect(c.removeSelectedButton, &QAbstractButton::clicked, this, &MainWindow::removeSelectedRowsCommand);
  connect(c.moveUpButton, &QAbstractButton::clicked, this, [this] { moveSelectedRowCommand(MoveTarget::Up); });
  connect(c.moveDownButton, &QAbstractButton::clicked, this, [this] { moveSelectedRowCommand(MoveTarget::Down); });
}

void MainWindow::fileListSelectionChanged() {
  if (fileListBatchDepth_ > 0) return;
  renumberFileList();
}

// ---------------------------------------------------------------------------
// Adding documents

void MainWindow::appendFileListRow(const FileListRow& row) { ui_->fileList->addTopLevelItem(makeFileListItem(row)); }

void MainWindow::addDocument(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const QString extension = kindExtension(name);

  // A FIFO, a device or a folder is never read: reading a FIFO would block
  // the program for good.
  if (isSpecialFile(path)) {
    dialogs().message(QStringLiteral("[") + name + QStringLiteral("] 通常のファイルではないため、リストに追加しませんでした。"));
    return;
  }

  int pages = 0;
  bool counted = true;  // the kind has a page count to read
  if (isPdfKind(extension)) {
    pages = PdfPageReader().pageCount(path);
  } else if (extension == QLatin1String("indd")) {
    pages = countLayoutDocumentPages(path);
  } else if (isOnePageKind(extension)) {
    pages = 1;
    counted = false;
  } else {
    counted = false;
    dialogs().message(QStringLiteral("[") + name + QStringLiteral("] このタイプのファイルには対応していません。"));
  }
  if (counted && pages <= 0) reportUncountedDocument(name);

  if (pages > 0) {
    // All rows of the document go in at once: the list lays itself out and
    // repaints once, not once per page.
    const QString nativePath = QDir::toNativeSeparators(info.absoluteFilePath());
    QTreeWidget* list = ui_->fileList;
    const int before = list->topLevelItemCount();
    const int total = before + pages;
    QList<QTreeWidgetItem*> items;
    items.reserve(pages);
    for (int page = 1; page <= pages; ++page) {
      // The running number is written now; the renumbering below then only
      // touches the rows whose number changes.
      items.append(makeFileListItem(
          FileListRow{runningNumber(before + page - 1, total), name, QString::number(page), nativePath}));
    }
    list->setUpdatesEnabled(false);
    list->addTopLevelItems(items);
    list->setUpdatesEnabled(true);
  }
  renumberFileList();
}

// A document whose pages could not be counted would otherwise leave the list
// without a trace; the operator is told which file was not added.
void MainWindow::reportUncountedDocument(const QString& name) {
  dialogs().message(QStringLiteral("[") + name + QStringLiteral("] ページを読み取れなかったため、リストに追加しませんでした。"));
}

// The layout application opens the document, reports its number of pages
// and closes it again. Its reply's leading number is the count; an error
// text reads as 0 pages.
int MainWindow::countLayoutDocumentPages(const QString& path) {
  const std::int64_t pages = readInteger(LayoutApplication().countDocumentPages(path));
  if (pages <= 0) return 0;
  return pages > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(pages);
}

void MainWindow::renumberFileList() {
  QTreeWidget* list = ui_->fileList;
  const int count = list->topLevelItemCount();
  list->setUpdatesEnabled(false);
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    const QString number = runningNumber(i, count);
    if (item->text(NumberColumn) != number) item->setText(NumberColumn, number);
  }
  list->setUpdatesEnabled(true);
  ui_->pageTotalLabel->setText(QStringLiteral("Pages Total : ") + QString::number(count));
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Drops

bool MainWindow::fileListViewportEvent(QObject* watched, QEvent* event) {
  QTreeWidget* list = ui_->fileList;
  if (watched != list->viewport()) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (drag->source() == list || !drag->mimeData()->hasUrls()) return false;  // the list's own rows
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->source() == list) {
        // The list moves its own rows; the numbers follow the new order.
        if (forwardingFileListDrop_) return false;
        forwardingFileListDrop_ = true;
        {
          FileListBatch batch(fileListBatchDepth_);
          QCoreApplication::sendEvent(watched, event);
        }
        forwardingFileListDrop_ = false;
        renumberFileList();
        return true;
      }
      if (!drop->mimeData()->hasUrls()) return false;
      const QList<QUrl> urls = drop->mimeData()->urls();
      drop->acceptProposedAction();
      // A drop whose first item is no file adds nothing; later items that
      // are no file are passed over.
      if (urls.isEmpty() || !urls.first().isLocalFile()) return true;
      QStringList paths;
      for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (FileTypes::admits(FileTypes::specialAny().name, QFileInfo(path).fileName())) paths << path;
      }
      // The documents are added once the drop has ended, so that the
      // messages an addition may show never wait inside the drop.
      QTimer::singleShot(0, this, [this, paths] {
        for (const QString& path : paths) addDocument(path);
      });
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// The list buttons

void MainWindow::openFileCommand() {
  OpenFileRequest request;
  request.title = QStringLiteral("ファイル選択");
  request.prompt = QStringLiteral("ファイルを選択して下さい。");
  request.actionButton = QStringLiteral("選択");
  request.filter = FileTypes::specialAny().name;
  const std::optional<QString> chosen = dialogs().openFile(request);
  if (!chosen) return;
  QTreeWidget* list = ui_->fileList;
  if (list->topLevelItemCount() > 0) {
    YesNoQuestion question;
    question.text = QStringLiteral("今あるリストに追加しますか");
    question.icon = DialogIcon::Question;
    question.yesIsDefault = true;
    if (!dialogs().askYesNo(question)) {
      FileListBatch batch(fileListBatchDepth_);  // the addition renumbers
      list->clear();
    }
  }
  addDocument(*chosen);
}

void MainWindow::clearFileListCommand() {
  QTreeWidget* list = ui_->fileList;
  const bool hadSelection = !list->selectedItems().isEmpty();
  {
    FileListBatch batch(fileListBatchDepth_);
    list->clear();
  }
  // Removing selected rows is a change of selection like any other.
  if (hadSelection) renumberFileList();
  ui_->pageTotalLabel->setText(QStringLiteral("Pages Total : 0"));
  ui_->sheetTotalLabel->setText(QStringLiteral("Total : "));
}

void MainWindow::moveSelectedRowCommand(MoveTarget target) {
  QTreeWidget* list = ui_->fileList;
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  if (selected.size() != 1) return;
  QTreeWidgetItem* item = selected.first();
  const int row = list->indexOfTopLevelItem(item);
  const int count = list->topLevelItemCount();
  if (row < 0) return;
  if (target == MoveTarget::Up && row == 0) return;
  if (target == MoveTarget::Down && row == count - 1) return;
  {
    FileListBatch batch(fileListBatchDepth_);
    list->takeTopLevelItem(row);
    item->setText(NumberColumn, QString());  // numbered again below
    int to = 0;
    switch (target) {
      case MoveTarget::Top: to = 0; break;
      case MoveTarget::End: to = list->topLevelItemCount(); break;
      case MoveTarget::Up: to = row - 1; break;
      case MoveTarget::Down: to = row + 1; break;
    }
    list->insertTopLevelItem(to, item);
    selectOnly(list, item);
  }
  renumberFileList();
}

void MainWindow::addBlankPage() {
  QTreeWidget* list = ui_->fileList;
  {
    FileListBatch batch(fileListBatchDepth_);
    QTreeWidgetItem* item = makeFileListItem(FileListRow{QString(), kBlankPageName, QString(), QString()});
    list->addTopLevelItem(item);
    selectOnly(list, item);
  }
  renumberFileList();
}

void MainWindow::removeSelectedRowsCommand() {
  QTreeWidget* list = ui_->fileList;
  if (list->selectedItems().isEmpty()) return;
  {
    FileListBatch batch(fileListBatchDepth_);
    // The rows are taken out together and the ones kept go back in one
    // step, which stays quick on a list of thousands of rows.
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    const QSet<QTreeWidgetItem*> doomed(selected.cbegin(), selected.cend());
    const QList<QTreeWidgetItem*> rows = list->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> kept;
    kept.reserve(rows.size());
    for (QTreeWidgetItem* item : rows) {
      if (doomed.contains(item)) {
        delete item;
      } else {
        kept.append(item);
      }
    }
    list->addTopLevelItems(kept);
    list->clearSelection();
    if (!kept.isEmpty()) selectOnly(list, kept.first());
  }
  renumberFileList();
}

}  // namespace plakato

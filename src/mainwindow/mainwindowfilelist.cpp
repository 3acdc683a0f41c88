// The file list as the window shows the workspace's FileListModel: one row
// per placed page, in placement order. Files come in
// from the open button, from drops and from the documents handed to the
// program; the eight buttons below the list edit the rows; every change of
// the selection renumbers the rows, writes the page total and redraws.

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "common/dialogs.h"
#include "common/filetypes.h"
#include "common/nativepaths.h"
#include "mainwindow/mainwindow.h"
#include "ui_mainwindow.h"
#include "workspace/workspace.h"

namespace plakato {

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
  QTreeView* list = ui_->fileList;
  FileListModel* model = &workspace_.files();
  // A change of the selection, by the operator or by code, renumbers.
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainWindow::fileListSelectionChanged);
  // Rows removed by code leave the numbers behind them stale; the selection
  // going with them is reported before the rows are gone, so the numbers are
  // written again once they are.
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent) {
    if (!parent.isValid()) fileListSelectionChanged();
  });
  connect(model, &QAbstractItemModel::modelReset, this, &MainWindow::fileListSelectionChanged);
  // Each document added renumbers once its rows are in (or it was refused).
  connect(&workspace_, &Workspace::documentListed, this, [this] { renumberFileList(); });
  connect(&workspace_, &Workspace::addingProgress, this, &MainWindow::showAddingProgress);
  connect(&workspace_, &Workspace::documentsAdded, this, [this] { showAddingProgress(0, 0); });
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

void MainWindow::setUpAddingIndicator() {
  addingIndicatorDelay_ = new QTimer(this);
  addingIndicatorDelay_->setObjectName(QStringLiteral("addingIndicatorDelay"));  // tests set its interval
  addingIndicatorDelay_->setSingleShot(true);
  addingIndicatorDelay_->setInterval(kAddingIndicatorDelayMs);
  connect(addingIndicatorDelay_, &QTimer::timeout, this, [this] {
    if (workspace_.addingDocuments()) ui_->addingProgressBar->show();
  });
  ui_->addingProgressBar->hide();
}

void MainWindow::fileListSelectionChanged() {
  if (fileListBatchDepth_ > 0) return;
  renumberFileList();
}

// The selected rows in list order.
QList<int> MainWindow::selectedFileListRows() const {
  QList<int> rows;
  for (const QItemSelectionRange& range : ui_->fileList->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) rows << row;
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

void MainWindow::selectOnlyFileListRow(int row) {
  QTreeView* list = ui_->fileList;
  list->selectionModel()->setCurrentIndex(workspace_.files().index(row, FileListModel::NumberColumn),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------------------
// Adding documents

void MainWindow::addDocument(const QString& path) { workspace_.addDocument(path); }

void MainWindow::addDocuments(const QStringList& paths) { workspace_.addDocuments(paths); }

// While documents are being added, the bar left of the page total shows how
// far the adding is, once it has lasted kAddingIndicatorDelayMs: a short
// adding shows nothing. A single document shows as a busy bar, its pages
// being counted. Of several, each listed fills its share and the one being
// read half of its own, so the bar moves from the first document on; its
// tool tip names the document being read, and says so anew where it shows.
void MainWindow::showAddingProgress(int listed, int given) {
  QProgressBar* bar = ui_->addingProgressBar;
  if (given <= 0) {
    addingIndicatorDelay_->stop();
    bar->hide();
    return;
  }
  if (given == 1) {
    bar->setRange(0, 0);
  } else {
    bar->setRange(0, 2 * given);
    bar->setValue(2 * listed + (listed < given ? 1 : 0));
  }
  const QString before = bar->toolTip();
  const QString tip =
      QStringLiteral("ページを読み取っています（%1 / %2 ファイル）").arg(std::min(listed + 1, given)).arg(given);
  bar->setToolTip(tip);
  // A tool tip on show keeps its text until it is shown again.
  if (QToolTip::isVisible() && QToolTip::text() == before && tip != before) {
    QToolTip::showText(QCursor::pos(), tip, bar);
  }
  if (!bar->isVisible() && !addingIndicatorDelay_->isActive()) addingIndicatorDelay_->start();
}

void MainWindow::renumberFileList() {
  FileListModel& files = workspace_.files();
  files.renumber();
  ui_->pageTotalLabel->setText(QStringLiteral("Pages Total : ") + QString::number(files.count()));
  redrawPreview();
}

// ---------------------------------------------------------------------------
// Drops

bool MainWindow::fileListViewportEvent(QObject* watched, QEvent* event) {
  QTreeView* list = ui_->fileList;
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
        // The address carries the path's bytes percent-encoded; toLocalFile()
        // would read them as UTF-8 and lose a name that is not.
        const QByteArray encoded = url.path(QUrl::FullyEncoded).toLatin1();
        const QString path =
            url.host().isEmpty() ? decodeNativePath(QByteArray::fromPercentEncoding(encoded)) : url.toLocalFile();
        if (FileTypes::admits(FileTypes::specialAny().name, QFileInfo(path).fileName())) paths << path;
      }
      // The documents are read off the main thread and listed from the event
      // loop, after the drop has ended: the messages an addition may show
      // never wait inside the drop.
      addDocuments(paths);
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
  FileListModel& files = workspace_.files();
  if (files.count() > 0) {
    YesNoQuestion question;
    question.text = QStringLiteral("今あるリストに追加しますか");
    question.icon = DialogIcon::Question;
    question.yesIsDefault = true;
    if (!dialogs().askYesNo(question)) {
      FileListBatch batch(fileListBatchDepth_);  // the addition renumbers
      // Documents still being added were meant for the list cleared.
      workspace_.cancelAdding();
      files.clear();
    }
  }
  addDocument(*chosen);
}

void MainWindow::clearFileListCommand() {
  const bool hadSelection = ui_->fileList->selectionModel()->hasSelection();
  {
    FileListBatch batch(fileListBatchDepth_);
    // Documents still being added were meant for the list cleared.
    workspace_.cancelAdding();
    workspace_.files().clear();
  }
  // Removing selected rows is a change of selection like any other.
  if (hadSelection) renumberFileList();
  ui_->pageTotalLabel->setText(QStringLiteral("Pages Total : 0"));
  // No pages, no sheets; the file preview shows no count at all.
  ui_->sheetTotalLabel->setText(filePreviewOn() ? QString() : QStringLiteral("Total : 0"));
}

void MainWindow::moveSelectedRowCommand(MoveTarget target) {
  const QList<int> selected = selectedFileListRows();
  if (selected.size() != 1) return;
  const int row = selected.first();
  const int count = workspace_.files().count();
  if (target == MoveTarget::Up && row == 0) return;
  if (target == MoveTarget::Down && row == count - 1) return;
  {
    FileListBatch batch(fileListBatchDepth_);
    int to = 0;
    switch (target) {
      case MoveTarget::Top: to = 0; break;
      case MoveTarget::End: to = count - 1; break;
      case MoveTarget::Up: to = row - 1; break;
      case MoveTarget::Down: to = row + 1; break;
    }
    workspace_.files().move(row, to);
    selectOnlyFileListRow(to);
  }
  renumberFileList();
}

void MainWindow::addBlankPage() {
  {
    FileListBatch batch(fileListBatchDepth_);
    FileListModel& files = workspace_.files();
    files.append(FileListRow{QString(), kBlankPageName, QString(), QString()});
    selectOnlyFileListRow(files.count() - 1);
  }
  renumberFileList();
}

void MainWindow::removeSelectedRowsCommand() {
  const QList<int> selected = selectedFileListRows();
  if (selected.isEmpty()) return;
  {
    FileListBatch batch(fileListBatchDepth_);
    FileListModel& files = workspace_.files();
    files.remove(selected);
    ui_->fileList->clearSelection();
    if (files.count() > 0) selectOnlyFileListRow(0);
  }
  renumberFileList();
}

}  // namespace plakato

#include "mainwindow/mainwindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "common/pictures.h"
#include "common/startuptrace.h"
#include "common/ui/popuplists.h"
#include "common/ui/stripedlist.h"
#include "common/ui/uifont.h"
#include "common/version.h"
#include "mainwindow/filelistview.h"
#include "pdfread/readingbudget.h"
#include "ui_mainwindow.h"
#include "workspace/workspace.h"

namespace plakato {

namespace {

constexpr int kFileListRowHeight = 14;

}  // namespace

MainWindow::MainWindow(Workspace& workspace, QMenuBar* menuBar, QWidget* parent)
    : QMainWindow(parent), workspace_(workspace), ui_(std::make_unique<Ui::MainWindow>()) {
  traceStartupStep(QStringLiteral("main window: construct"));
  if (menuBar) setMenuBar(menuBar);
  setFont(uiFont(12));
  ui_->setupUi(this);

  // A fixed 600 × 600 content area; the menu bar sits above it.
  ui_->centralWidget->setFixedSize(600, 600);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  setWindowIcon(pictures::icon(QStringLiteral("icon48")));

  applyFontsAndLook();
  setUpFileList();
  setUpToggles();
  setUpPopups();
  anchorPageControls();
  ui_->previewCanvas->setBackdrop(pictures::defaultZu());
  fitCaptionsToWidth(ui_->centralWidget);
  // The handlers are connected last: no handler runs while the window is built.
  bindSettingControls();
  connectSettingControls();
  setUpAddingIndicator();
  connectFileList();
  // From now on the setting controls show the workspace's settings.
  shown_ = workspace_.settings();
  showSettings(SettingsChange::Edited, /*everything=*/true);
  connect(&workspace_, &Workspace::settingsChanged, this,
          qOverload<SettingsChange>(&MainWindow::showSettings));

  // The launch timer: made last, not running until a document arrives.
  launchTimer_ = new QTimer(this);
  launchTimer_->setObjectName(QStringLiteral("launchTimer"));
  launchTimer_->setInterval(kLaunchTimerMs);
  launchTimer_->setSingleShot(true);
  launchTimer_->setTimerType(Qt::PreciseTimer);
  connect(launchTimer_, &QTimer::timeout, this, &MainWindow::launchTimerFired);
}

MainWindow::~MainWindow() {
  // The controls go after this window's own members: their last signals
  // must reach no handler. The workspace's models outlive the window.
  for (QObject* sender : ui_->centralWidget->findChildren<QObject*>()) sender->disconnect(this);
  workspace_.disconnect(this);
  workspace_.files().disconnect(this);
  workspace_.paperSizes().disconnect(this);
  ui_->fileList->selectionModel()->disconnect(this);
}

void MainWindow::applyFontsAndLook() {
  // Tab captions are 11 pixels; the page controls keep the window's 12.
  ui_->modeTabs->tabBar()->setFont(uiFont(11));
  // The page total is grey.
  QPalette grey = ui_->pageTotalLabel->palette();
  grey.setColor(QPalette::WindowText, QColor(80, 80, 80));
  ui_->pageTotalLabel->setPalette(grey);
}

// The controls of the tab pages are designed in window coordinates. The
// Designer file places them relative to their page assuming the page's
// top-left corner lies at kDesignPageOrigin in the window; where the tab bar
// of the style and font in use is taller or shorter, the pages start
// elsewhere, and the controls are moved back to their design places whenever
// the pages move.
namespace {
constexpr QPoint kDesignPageOrigin(282, 264);
}

void MainWindow::anchorPageControls() {
  for (int i = 0; i < ui_->modeTabs->count(); ++i) {
    QWidget* page = ui_->modeTabs->widget(i);
    for (QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      pageControlPlaces_.append({control, control->pos() + kDesignPageOrigin});
    }
  }
  ui_->modeTabs->installEventFilter(this);
  if (QWidget* stack = ui_->modeTabs->widget(0)->parentWidget()) stack->installEventFilter(this);
}

void MainWindow::placePageControls() {
  for (const auto& [control, place] : pageControlPlaces_) {
    const QPoint pageOrigin = control->parentWidget()->mapTo(ui_->centralWidget, QPoint(0, 0));
    control->move(place - pageOrigin);
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (numberFieldEvent(watched, event)) return false;  // evaluated, never consumed
  if (fileListViewportEvent(watched, event)) return true;
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
      placePageControls();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setUpFileList() {
  FileListView* list = ui_->fileList;
  list->setModel(&workspace_.files());
  list->setFont(uiFont(10));
  list->setItemDelegate(new FixedRowHeightDelegate(kFileListRowHeight, list));
  QHeaderView* header = list->header();
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsClickable(false);
  header->setSortIndicatorShown(false);
  // 50 wide, and as wide as the running numbers need from a million rows on.
  list->setLeastNumberWidth(50);
  // The page column shows the largest page number a source may list whole
  // (six digits); the name column takes the rest of the list's width, and
  // gives up what the scroll bar takes when it shows, so the page column
  // never goes out of sight nor is cut.
  list->setColumnWidth(FileListModel::PageColumn,
                       std::max(50, cellWidthFor(list, QString::number(kMostPagesPerSource))));
  list->setColumnWidth(FileListModel::PathColumn, 0);
  list->setColumnHidden(FileListModel::PathColumn, true);  // the full path is the model's, never shown
  header->setStretchLastSection(false);
  header->setSectionResizeMode(FileListModel::NameColumn, QHeaderView::Stretch);
  // Light grey on rows 0, 2, 4, ..., white on the others; a selected row's
  // text is white over the selection colour.
  stripeList(list, QColor(221, 221, 221));
}

void MainWindow::setUpToggles() {
  ui_->flowVerticalButton->setIcon(pictures::icon(QStringLiteral("non")));
  ui_->flowHorizontalButton->setIcon(pictures::icon(QStringLiteral("z")));
  ui_->cutAndStackButton->setIcon(pictures::icon(QStringLiteral("kushi")));
  ui_->stepRepeatButton->setIcon(pictures::icon(QStringLiteral("repeat")));
  ui_->fitCentreButton->setIcon(pictures::icon(QStringLiteral("centericon")));
  ui_->fitFrameButton->setIcon(pictures::icon(QStringLiteral("fiticon")));
  ui_->fitProportionalButton->setIcon(pictures::icon(QStringLiteral("profiticon")));
}

void MainWindow::setUpPopups() {
  // The closed popups keep their design widths; their open lists are as wide
  // as their longest row so no row is cut.
  for (QComboBox* popup : ui_->centralWidget->findChildren<QComboBox*>()) showWholeEntries(popup);
}

// ---------------------------------------------------------------------------
// Opening and closing

// The size list is read first, then the templates. A file that cannot be
// read has been kept aside (and the operator told under which name) before
// the window sees the result; when it could not be kept aside, the workspace
// carries that on to the close, where the file is then left untouched.
void MainWindow::open() {
  traceStartupStep(QStringLiteral("main window: read size list"));
  const int start = workspace_.readPaperSizeList();
  // From now on the size popup shows the workspace's sizes, in their order.
  // Showing them runs no change handler (a first entry would otherwise be
  // chosen on its own, which for "サイズ編集…" would open the size editor);
  // choosing the starting size below does, and gives the page fields their
  // first values.
  QComboBox* popup = ui_->paperSizePopup;
  {
    const QSignalBlocker blocker(popup);
    popup->setModel(&workspace_.paperSizes());
    popup->setModelColumn(PaperSizeModel::NameColumn);
    popup->setCurrentIndex(-1);
  }
  showWholeEntries(popup);  // its list follows the sizes
  if (start >= 0 && start < popup->count()) popup->setCurrentIndex(start);

  traceStartupStep(QStringLiteral("main window: read templates"));
  workspace_.readTemplateList();
  setWindowTitle(version::windowTitle());
  traceStartupStep(QStringLiteral("main window: title"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Documents still being added are dropped: nothing more is listed or
  // asked, and the lists are written now, not after the reading.
  workspace_.stopAdding();
  traceStartupStep(QStringLiteral("main window: write size list"));
  workspace_.writePaperSizeList();
  traceStartupStep(QStringLiteral("main window: write templates"));
  workspace_.writeTemplateList();
  event->accept();
  traceStartupStep(QStringLiteral("main window: quit"));
  // The program ends with this window: runApplication() turns this into
  // quitting the event loop with exit code 0.
  emit closed();
}

// The sheet diagrams and the file preview are drawn on this request by the
// redraw the program connects to it (diagrams/ui/previewredraw.h). What the
// window writes into its controls while it shows settings asks for none: a
// replacement asks for its one redraw when it has been shown, and a field a
// diagram lowers is drawn already.
void MainWindow::redrawPreview() {
  if (showing_) return;
  ++previewRedrawRequests_;
  emit previewRedrawRequested();
}

// ---------------------------------------------------------------------------
// The preview area

bool MainWindow::filePreviewOn() const { return ui_->filePreviewCheck->isChecked(); }

// The top of the highest range: every redraw asks, so a long selection is
// not listed row by row.
int MainWindow::firstSelectedFileListRow() const {
  int first = -1;
  for (const QItemSelectionRange& range : ui_->fileList->selectionModel()->selection()) {
    if (first < 0 || range.top() < first) first = range.top();
  }
  return first;
}

QSize MainWindow::previewCanvasSize() const { return ui_->previewCanvas->size(); }

void MainWindow::showPreviewArea(const diagrams::PreviewArea& area) {
  Ui::MainWindow& c = *ui_;
  if (area.multiUpSizeLabel) c.multiUpSizeLabel->setText(*area.multiUpSizeLabel);
  if (area.twoUpSizeLabel) c.twoUpSizeLabel->setText(*area.twoUpSizeLabel);
  if (area.sheetButtonsVisible) {
    c.previousSheetButton->setVisible(*area.sheetButtonsVisible);
    c.nextSheetButton->setVisible(*area.sheetButtonsVisible);
  }
  if (area.sheetLabel) c.sheetLabel->setText(*area.sheetLabel);
  c.sheetLabel->setVisible(area.sheetLabelVisible);
  if (area.totalLabel) c.sheetTotalLabel->setText(*area.totalLabel);
  if (!area.picture.isNull()) c.previewCanvas->setBackdrop(area.picture);
}

}  // namespace plakato

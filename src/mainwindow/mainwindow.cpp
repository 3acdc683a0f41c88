#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QStyledItemDelegate>
#include <QTimer>

#include "app/application.h"
#include "common/pictures.h"
#include "common/startuptrace.h"
#include "common/ui/uifont.h"
#include "common/version.h"
#include "common/dialogs.h"
#include "common/preferencesfile.h"
#include "run/ui/windowruncontrol.h"
#include "ui_mainwindow.h"

namespace plakato {

namespace {

constexpr int kFileListRowHeight = 14;

// File list rows are 14 pixels high.
class FixedRowHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kFileListRowHeight);
    return size;
  }
};

// The file list's stripes go on below its last row, down to the bottom of
// the list: a stripe belongs to a position, not to a row.
class FileListStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ItemView_PaintAlternatingRowColorsForEmptyArea) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

MainWindow::MainWindow(QMenuBar* menuBar, QWidget* parent)
    : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()) {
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
  setUpTemplateTable();
  setUpPopups();
  anchorPageControls();
  ui_->previewCanvas->setBackdrop(pictures::defaultZu());
  fitCaptionsToWidth(ui_->centralWidget);
  // The handlers are connected last: no handler runs while the window is built.
  connectSettingControls();
  connectFileList();

  // The launch timer: made last, not running until a document arrives.
  launchTimer_ = new QTimer(this);
  launchTimer_->setObjectName(QStringLiteral("launchTimer"));
  launchTimer_->setInterval(kLaunchTimerMs);
  launchTimer_->setSingleShot(true);
  launchTimer_->setTimerType(Qt::PreciseTimer);
  connect(launchTimer_, &QTimer::timeout, this, &MainWindow::launchTimerFired);

  // The run control connects the run button, the export switch, "PDF書出し"
  // and the unattended run.
  runControl_ = new WindowRunControl(this);
}

MainWindow::~MainWindow() {
  // The controls go after this window's own members: their last signals
  // (the file list empties itself) must reach no handler.
  for (QObject* sender : ui_->centralWidget->findChildren<QObject*>()) sender->disconnect(this);
  ui_->fileList->model()->disconnect(this);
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
  QTreeWidget* list = ui_->fileList;
  list->setFont(uiFont(10));
  list->setItemDelegate(new FixedRowHeightDelegate(list));
  auto* style = new FileListStyle(QApplication::style()->name());
  style->setParent(list);
  list->setStyle(style);
  QHeaderView* header = list->header();
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setSectionsClickable(false);
  header->setSortIndicatorShown(false);
  list->setColumnWidth(NumberColumn, 50);
  list->setColumnWidth(NameColumn, 150);
  list->setColumnWidth(PageColumn, 50);
  list->setColumnWidth(PathColumn, 0);
  list->setColumnHidden(PathColumn, true);  // the full path stays in the cells, never shown
  // Light grey on rows 0, 2, 4, ..., white on the others; a selected row's
  // text is white over the selection colour.
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, QColor(221, 221, 221));
  palette.setColor(QPalette::AlternateBase, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  list->setPalette(palette);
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

void MainWindow::setUpTemplateTable() {
  QTableWidget* table = ui_->templateTable;
  table->setColumnCount(Template::kColumnCount);
  QStringList headings;
  for (const QString& name : templateItemNames()) headings << name;
  table->setHorizontalHeaderLabels(headings);
}

void MainWindow::setUpPopups() {
  // The closed popups keep their design widths; their open lists are as wide
  // as their longest row so no row is cut.
  for (QComboBox* popup : ui_->centralWidget->findChildren<QComboBox*>()) {
    QAbstractItemView* view = popup->view();
    view->setMinimumWidth(std::max(popup->width(), view->sizeHintForColumn(0) + 24));
  }
}

// ---------------------------------------------------------------------------
// Accessors

QTreeWidget* MainWindow::fileList() const { return ui_->fileList; }
QTableWidget* MainWindow::paperSizeTable() const { return ui_->paperSizeTable; }
QTableWidget* MainWindow::templateTable() const { return ui_->templateTable; }
QComboBox* MainWindow::paperSizePopup() const { return ui_->paperSizePopup; }
QLineEdit* MainWindow::heightField() const { return ui_->heightField; }
QLineEdit* MainWindow::widthField() const { return ui_->widthField; }
QLineEdit* MainWindow::bleedField() const { return ui_->bleedField; }
QLabel* MainWindow::pageTotalLabel() const { return ui_->pageTotalLabel; }
QTabWidget* MainWindow::modeTabs() const { return ui_->modeTabs; }
PreviewCanvas* MainWindow::previewCanvas() const { return ui_->previewCanvas; }
QCheckBox* MainWindow::filePreviewCheck() const { return ui_->filePreviewCheck; }
QLabel* MainWindow::sheetLabel() const { return ui_->sheetLabel; }
QLabel* MainWindow::sheetTotalLabel() const { return ui_->sheetTotalLabel; }
QPushButton* MainWindow::sheetStepButton(int index) const {
  if (index == 0) return ui_->previousSheetButton;
  if (index == 1) return ui_->nextSheetButton;
  return nullptr;
}
QPushButton* MainWindow::runButton() const { return ui_->runButton; }
QPushButton* MainWindow::templateButton() const { return ui_->templateButton; }
QCheckBox* MainWindow::exportPdfCheck() const { return ui_->exportPdfCheck; }
QPushButton* MainWindow::exportSettingsButton() const { return ui_->exportSettingsButton; }
QToolButton* MainWindow::flowVerticalButton() const { return ui_->flowVerticalButton; }
QToolButton* MainWindow::flowHorizontalButton() const { return ui_->flowHorizontalButton; }
QToolButton* MainWindow::cutAndStackButton() const { return ui_->cutAndStackButton; }
QToolButton* MainWindow::stepRepeatButton() const { return ui_->stepRepeatButton; }
QLabel* MainWindow::multiUpOrderLabel() const { return ui_->multiUpOrderLabel; }
QLabel* MainWindow::multiUpSizeLabel() const { return ui_->multiUpSizeLabel; }
QLabel* MainWindow::twoUpSizeLabel() const { return ui_->twoUpSizeLabel; }

// ---------------------------------------------------------------------------
// Opening and closing

void MainWindow::open() {
  readSizeList();
  readTemplates();
  setWindowTitle(version::windowTitle());
  traceStartupStep(QStringLiteral("main window: title"));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  writeSizeList();
  writeTemplates();
  event->accept();
  traceStartupStep(QStringLiteral("main window: quit"));
  // The program ends with this window: runApplication() turns this into
  // quitting the event loop with exit code 0.
  emit closed();
}

// The paper-size list and the templates (sizelist.xml, tmplist.xml) are read
// and written in mainwindowlists.cpp.

// The sheet diagrams and the file preview are drawn by the diagrams
// subsystem; until it is wired in the preview keeps its backdrop and the
// request is only counted.
void MainWindow::redrawPreview() { ++previewRedrawRequests_; }

// ---------------------------------------------------------------------------
// The job

JobSettings MainWindow::jobSettings() const {
  const Ui::MainWindow& c = *ui_;
  JobSettings s;
  s.paperSizeName = c.paperSizePopup->currentText();
  s.pageHeightMm = c.heightField->text();
  s.pageWidthMm = c.widthField->text();
  s.bleedOff = c.bleedOffButton->isChecked();
  s.bleedOn = c.bleedOnButton->isChecked();
  s.bleedMm = c.bleedField->text();

  s.scaleWidthPercent = c.scaleWidthField->text();
  s.scaleHeightPercent = c.scaleHeightField->text();
  s.scaleFieldsEnabled = c.scaleWidthField->isEnabledTo(c.centralWidget);
  s.offsetVerticalMm = c.offsetVerticalField->text();
  s.offsetHorizontalMm = c.offsetHorizontalField->text();
  s.offsetFieldsEnabled = c.offsetVerticalField->isEnabledTo(c.centralWidget);
  s.fitCentre = c.fitCentreButton->isChecked();
  s.fitFrame = c.fitFrameButton->isChecked();
  s.fitProportional = c.fitProportionalButton->isChecked();
  s.transparentBackground = c.transparentBackgroundCheck->isChecked();
  s.pdfCrop = c.pdfCropPopup->currentIndex();

  s.modeTab = c.modeTabs->currentIndex();

  s.singlePage = c.singlePageButton->isChecked();
  s.contactSheet = c.contactSheetButton->isChecked();
  s.spreadPages = c.spreadPagesButton->isChecked();
  s.contactRows = c.contactRowsField->text();
  s.contactColumns = c.contactColumnsField->text();
  s.captionPosition = c.captionPositionPopup->currentIndex();
  s.cellFrame = c.cellFrameCheck->isChecked();
  s.spreadBinding = c.spreadBindingPopup->currentIndex();

  s.bookletKind = c.bookletKindPopup->currentIndex();
  s.bookletBinding = c.bookletBindingPopup->currentIndex();
  s.gutterMm = c.gutterField->text();

  s.multiUpRows = c.multiUpRowsField->text();
  s.multiUpColumns = c.multiUpColumnsField->text();
  s.multiUpOneSided = c.multiUpOneSidedButton->isChecked();
  s.multiUpTwoSided = c.multiUpTwoSidedButton->isChecked();
  s.flowVertical = c.flowVerticalButton->isChecked();
  s.flowHorizontal = c.flowHorizontalButton->isChecked();
  s.cutAndStack = c.cutAndStackButton->isChecked();
  s.stepRepeat = c.stepRepeatButton->isChecked();

  s.twoUpKind = c.twoUpKindPopup->currentIndex();
  s.twoUpOneSided = c.twoUpOneSidedButton->isChecked();
  s.twoUpTwoSided = c.twoUpTwoSidedButton->isChecked();
  s.headDirection = c.headDirectionPopup->currentIndex();
  s.twoUpGapMm = c.twoUpGapField->text();
  s.centreCut = c.centreCutCheck->isChecked();

  s.exportPdf = c.exportPdfCheck->isChecked();
  s.outputSettings = outputSettings;
  return s;
}

QList<FileListRow> MainWindow::fileListRows() const {
  QList<FileListRow> rows;
  const QTreeWidget* list = ui_->fileList;
  rows.reserve(list->topLevelItemCount());
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    rows.append(FileListRow{item->text(NumberColumn), item->text(NameColumn), item->text(PageColumn),
                            item->text(PathColumn)});
  }
  return rows;
}

Job MainWindow::job() const { return Job{jobSettings(), fileListRows()}; }

// ---------------------------------------------------------------------------
// The launch timer

void MainWindow::launchTimerFired() {
  const Application* app = Application::instance();
  if (!app) return;
  if (preferenceFlagOn(app->preferences().autoRun) && !app->started()) startUnattendedRun();
}

// The unattended run (apply the start-up template, run the job, report, and
// quit afterwards when the preferences ask for it) belongs to the run
// control. Here it is only asked for: the request is counted and handed to
// the hook the run control installs. Nothing runs while no hook is set.
void MainWindow::startUnattendedRun() {
  ++unattendedRunRequests_;
  if (unattendedRunHook_) unattendedRunHook_();
}

}  // namespace plakato

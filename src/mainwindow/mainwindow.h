#pragma once
// The main window. It is the job: its setting controls hold the job's
// settings, its file list holds the job's pages, and two hidden tables hold
// the paper sizes and the templates for the program's whole run. Closing it
// writes the size list and the templates and quits the program.
//
// The controls are made from mainwindow.ui; controls() reaches every one of
// them by its descriptive name (docs/glossary.md maps those to the design).

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/jobsettings.h"
#include "templates/listfile.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class MainWindow;
}

namespace plakato {

class PreviewCanvas;
class WindowRunControl;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The launch timer's period: the unattended run may start this long after
  // the last document handed to the program.
  static constexpr int kLaunchTimerMs = 2000;

  // Builds the window and its controls with their design values. menuBar (may
  // be null) becomes the window's menu bar; the window takes it over.
  explicit MainWindow(QMenuBar* menuBar = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opening: reads the size list, then the templates, then sets the title to
  // "Plakato Ver." and the version.
  void open();

  // The paper sizes as the hidden size table holds them; a size is marked
  // default only by a checked check box in its Default cell.
  QList<PaperSize> paperSizes() const;
  // The templates as the hidden template table holds them, and replacing them
  // (the template manager copies its list back this way).
  QList<Template> templates() const;
  void setTemplates(const QList<Template>& templates);
  // Whether the size list and template files may be written over at close
  // (KeepUnreadableFile: the file could not be read at start nor kept aside).
  ListFileAccess sizeListAccess() const { return sizeListAccess_; }
  ListFileAccess templateListAccess() const { return templateListAccess_; }

  // The run button, the export switch, "PDF書出し" and the unattended run.
  WindowRunControl* runControl() const { return runControl_; }

  // Every control, by its descriptive name (controls().bleedField, ...).
  Ui::MainWindow& controls() { return *ui_; }
  const Ui::MainWindow& controls() const { return *ui_; }

  // The file list's columns: No., Name, Page and the hidden full path.
  enum FileListColumn { NumberColumn = 0, NameColumn = 1, PageColumn = 2, PathColumn = 3 };

  // Typed accessors for the controls the rest of the program works with.
  QTreeWidget* fileList() const;
  QTableWidget* paperSizeTable() const;
  QTableWidget* templateTable() const;
  QComboBox* paperSizePopup() const;
  QLineEdit* heightField() const;
  QLineEdit* widthField() const;
  QLineEdit* bleedField() const;
  QLabel* pageTotalLabel() const;
  QTabWidget* modeTabs() const;
  PreviewCanvas* previewCanvas() const;
  QCheckBox* filePreviewCheck() const;
  QLabel* sheetLabel() const;       // "Spread : "
  QLabel* sheetTotalLabel() const;  // "Total : "
  // The two sheet-step buttons: 0 "前頁" (back), 1 "次頁" (forward).
  QPushButton* sheetStepButton(int index) const;
  QPushButton* runButton() const;
  QPushButton* templateButton() const;
  QCheckBox* exportPdfCheck() const;
  QPushButton* exportSettingsButton() const;
  QToolButton* flowVerticalButton() const;
  QToolButton* flowHorizontalButton() const;
  QToolButton* cutAndStackButton() const;
  QToolButton* stepRepeatButton() const;
  QLabel* multiUpOrderLabel() const;
  QLabel* multiUpSizeLabel() const;
  QLabel* twoUpSizeLabel() const;
  QTimer* launchTimer() const { return launchTimer_; }

  // The window's own state beside its controls.
  qint64 spread = 1;                         // the sheet shown in the preview, 1-based
  qint64 totalSpread = 2;                    // sheets of the current layout
  QStringList pageNumberLabels{QString()};   // labels of the multi-up cells shown in the preview
  OutputSettings outputSettings;             // all empty: no output settings made yet

  // The job at this moment: every setting control, and the file list rows.
  JobSettings jobSettings() const;
  QList<FileListRow> fileListRows() const;
  Job job() const;

  // Adds one document to the file list, one row per page, at the end, then
  // renumbers. The kind is told by the extension (letter case ignored): pdf
  // and ai are counted by the PDF page reader, indd by the layout
  // application, eps and the raster kinds are one page; any other kind is
  // refused with a message naming the file. A document whose pages cannot be
  // counted (damaged, locked, not readable, or not opened by the layout
  // application) adds no row and is named in a message too.
  void addDocument(const QString& path);
  // Appends one row as it stands (no renumbering).
  void appendFileListRow(const FileListRow& row);
  // Appends a blank-page row and makes it the only selected row; the change
  // of selection renumbers. The blank-page button does this.
  void addBlankPage();
  // Writes the running numbers, zero-padded to the digits of the row count,
  // and the page total; then redraws the preview. Every change of the file
  // list's selection runs it, also one made by code or by removing rows.
  void renumberFileList();

  // The size list editor belongs to the paper-size subsystem. Choosing the
  // size popup's last entry "サイズ編集…" hands it every paper size but that
  // entry, in order, through this hook; without a hook nothing opens.
  using SizeListEditorHook = std::function<void(const QList<PaperSize>& sizes)>;
  void setSizeListEditorHook(SizeListEditorHook hook) { sizeListEditorHook_ = std::move(hook); }

  // The three consistency routines of the settings. Each takes the control
  // that the operator pressed, or nullptr (a template load passes nullptr or
  // the control that is on, after writing the stored states):
  //
  // The fit buttons センター / フィット / Pフィット: a pressed fit button
  // releases the other two (its own state stays as the press left it); then
  // the first button on decides which of the scale and offset fields are
  // enabled (センター: scales only; フィット or Pフィット: none; none on:
  // all four). Nothing is redrawn.
  void applyFitToggles(QObject* sender);
  // The paste kind 単ページ / コンタクトシート / 見開きページ: enables the
  // controls of the kind that sender is (caption position, rows, columns and
  // cell frame for contact sheets; the binding popup for spreads; none for
  // single pages). Any other sender changes nothing. Nothing is redrawn.
  void applyPasteKind(QObject* sender);
  // The multi-up order toggles 垂直展開 / 水平展開 / 串刺し / リピート and the
  // side buttons 片面 / 両面: keeps the toggles consistent after a press
  // (the two flows and リピート exclude one another, 串刺し revives 垂直展開
  // when no flow is on; a press on a flow or on リピート that is already on
  // keeps it on), shows every toggle's picture for its state, enables the
  // side buttons unless リピート is on, names the order in the order label
  // and redraws the preview.
  void applyMultiUpToggles(QObject* sender);

  // How often the preview has been asked to redraw since the window was built
  // (every settings handler ends with a redraw; tests read it).
  int previewRedrawRequests() const { return previewRedrawRequests_; }

  // Called when the launch timer fires: starts the unattended run when the
  // start-up preference asks for it and the program was launched with
  // documents.
  void launchTimerFired();
  // How often the unattended run was asked for, and the hook that will run it.
  int unattendedRunRequests() const { return unattendedRunRequests_; }
  void setUnattendedRunHook(std::function<void()> hook) { unattendedRunHook_ = std::move(hook); }

 signals:
  // Emitted when the window has closed, after the lists have been written;
  // the program quits on it.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyFontsAndLook();
  void setUpFileList();
  void setUpToggles();
  void setUpTemplateTable();
  void setUpPopups();
  void anchorPageControls();
  void placePageControls();
  void connectSettingControls();
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Settings handlers (mainwindowsettings.cpp).
  void paperSizeChosen(int index);
  void swapSheetSize();
  void bookletKindChanged(int index);
  void centreCutChanged(bool checked);
  void stepSheet(int direction);
  QList<PaperSize> paperSizesForEditor() const;

  // Number fields (mainwindowfields.cpp).
  struct NumberFieldRule {
    bool bounded = false;              // the sheet size: bounds on key confirm
    bool redraws = true;               // redraw after evaluating
    bool redrawsWhenLeftEmpty = false; // leaving it empty still redraws
  };
  void setUpNumberFields();
  bool numberFieldEvent(QObject* watched, QEvent* event);
  void confirmNumberFieldByKey(QLineEdit* field, const NumberFieldRule& rule);
  void numberFieldLostFocus(QLineEdit* field, const NumberFieldRule& rule);
  void twoUpGapChanged();

  // File list (mainwindowfilelist.cpp).
  void connectFileList();
  bool fileListViewportEvent(QObject* watched, QEvent* event);
  void paintFileListStripesBelowRows();
  void fileListSelectionChanged();
  void openFileCommand();
  void clearFileListCommand();
  enum class MoveTarget { Top, End, Up, Down };
  void moveSelectedRowCommand(MoveTarget target);
  void removeSelectedRowsCommand();
  void reportUncountedDocument(const QString& name);

  // Work that the paper-size and template subsystem and the diagrams own;
  // see the notes in mainwindow.cpp.
  void readSizeList();
  void readTemplates();
  void writeSizeList();
  void writeTemplates();
  void redrawPreview();
  int countLayoutDocumentPages(const QString& path);
  void startUnattendedRun();

  std::unique_ptr<Ui::MainWindow> ui_;
  // Where each control of the tab pages belongs, in window coordinates.
  QList<QPair<QWidget*, QPoint>> pageControlPlaces_;
  QTimer* launchTimer_ = nullptr;
  int unattendedRunRequests_ = 0;
  int previewRedrawRequests_ = 0;
  std::function<void()> unattendedRunHook_;
  ListFileAccess sizeListAccess_ = ListFileAccess::Replace;
  ListFileAccess templateListAccess_ = ListFileAccess::Replace;
  // A list is written at close only when it was read at open: a window that
  // never opened holds no list of the user's to store.
  bool sizeListRead_ = false;
  bool templatesRead_ = false;
  WindowRunControl* runControl_ = nullptr;
  SizeListEditorHook sizeListEditorHook_;
  QHash<const QObject*, NumberFieldRule> numberFieldRules_;
  bool evaluatingTwoUpGap_ = false;
  // While a list command or an addition works, the selection changes it
  // makes do not renumber one by one; the command renumbers once at its end.
  int fileListBatchDepth_ = 0;
  bool forwardingFileListDrop_ = false;
};

}  // namespace plakato

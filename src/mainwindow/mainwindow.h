#pragma once
// The main window: a view of the workspace. Its setting controls show the
// job's settings (jobSettings() reads them, showJobSettings() writes them);
// its file list and size popup show the workspace's models; opening it reads
// the size list and the templates into the workspace, closing it writes them
// back and ends the program. What other parts do with the window's buttons
// they learn from its signals; the start-up code connects them (app/).
//
// The controls are made from mainwindow.ui and stay private to the window;
// docs/glossary.md maps their object names to the design.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPoint>
#include <memory>
#include <optional>

#include "common/jobsettings.h"
#include "common/settingrules.h"
#include "diagrams/preview.h"

class QLineEdit;
class QMenuBar;
class QTimer;

namespace Ui {
class MainWindow;
}

namespace plakato {

class Workspace;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The launch timer's period: the unattended run may start this long after
  // the last document handed to the program.
  static constexpr int kLaunchTimerMs = 2000;

  // Builds the window over workspace (not owned; it outlives the window) with
  // its controls at their design values. menuBar (may be null) becomes the
  // window's menu bar; the window takes it over.
  explicit MainWindow(Workspace& workspace, QMenuBar* menuBar = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  Workspace& workspace() const { return workspace_; }

  // Opening: reads the size list (the size popup then shows it and chooses
  // the starting size, which fills the page fields), then the templates, then
  // sets the title to "Plakato Ver." and the version.
  void open();

  // The job's settings as the controls hold them now, with the workspace's
  // output settings.
  JobSettings jobSettings() const;

  // Shows settings in the controls as a template load writes them, in this
  // order, each write running the handlers that a change of that control
  // runs: the size popup's entry named settings.paperSizeName (the first, not
  // counting the last entry "サイズ編集…", letter case ignored; none chosen
  // when no entry has that name; kept when the popup holds no size), the
  // number fields, the popups, the radio buttons, the mode tab, the check
  // box and toggle states, the two-up page, the gap; then the fit buttons'
  // fields, the paste kind's controls and the multi-up toggles are settled by
  // their rules (the toggles as a press of the first one on would; with none
  // on the order label is emptied); then the centre cut with the gap field it
  // disables; last the output settings go to the workspace before the export
  // switch takes its state (turning it on asks for the output settings
  // sheet, which shows them). An index beyond a popup chooses no entry; a tab
  // that does not exist leaves the tabs as they are. The contact sheets' cell
  // frame is not written. The preview is redrawn once, after everything is
  // written (PreviewRedrawHold): no redraw sees a state between the old
  // settings and the new.
  void showJobSettings(const JobSettings& settings);

  // The size list editor's hand-back: sizes (in order, each marked default
  // by its tick) followed by the entry "サイズ編集…" become the workspace's
  // paper sizes; the size popup then chooses the last size marked default,
  // else the first entry, and that choice runs the popup's handler as the
  // operator's would (the page fields take the size's texts; with no size
  // left the entry "サイズ編集…" is chosen and asks for the editor again).
  void replacePaperSizes(const QList<PaperSize>& sizes);

  // Holds the preview's redraws back while it lives: requests made meanwhile
  // are not passed on, and when the last hold ends one redraw is asked for
  // if any was held back.
  class PreviewRedrawHold {
   public:
    explicit PreviewRedrawHold(MainWindow& window);
    ~PreviewRedrawHold();
    PreviewRedrawHold(const PreviewRedrawHold&) = delete;
    PreviewRedrawHold& operator=(const PreviewRedrawHold&) = delete;

   private:
    MainWindow& window_;
  };

  // Adds one document to the workspace's file list (one row per page, at the
  // end; see workspace/documentadding.h for the kinds and the messages), then
  // renumbers.
  void addDocument(const QString& path);
  // Appends a blank-page row and makes it the only selected row; the change
  // of selection renumbers. The blank-page button does this.
  void addBlankPage();
  // Makes row the only selected row of the file list; the change of
  // selection renumbers.
  void selectOnlyFileListRow(int row);
  // Writes the running numbers and the page total, then asks for a redraw.
  // Every change of the file list's selection runs it, also one made by code
  // or by removing rows.
  void renumberFileList();

  // The export switch, as the operator sets it: its change runs the handler
  // (enabling "PDF書出し", then exportSwitchChanged()).
  void setExportPdf(bool on);

  // Started (again) with every document handed to the program; single shot.
  QTimer* launchTimer() const { return launchTimer_; }

  // How often a redraw of the preview has been asked for since the window
  // was built (every settings handler ends with one).
  int previewRedrawRequests() const { return previewRedrawRequests_; }

  // The preview area, as the redraw reads and writes it
  // (diagrams/ui/previewredraw.h).
  // ファイルプレビュー is on.
  bool filePreviewOn() const;
  // The lowest-numbered selected row of the file list; -1 when none is.
  int firstSelectedFileListRow() const;
  // The canvas's size as it stands (it fits itself to every picture).
  QSize previewCanvasSize() const;
  // Writes a field the diagrams lower, as a change by code: the gap field's
  // change handler runs, the other fields run nothing.
  void writeSettingField(diagrams::SettingField field, const QString& text);
  // Shows the picture on the canvas and writes the labels and the page
  // buttons the redraw sets, leaving the others as they are.
  void showPreviewArea(const diagrams::PreviewArea& area);

 signals:
  // The window has closed, after the lists were written; the program quits on it.
  void closed();
  // The preview is to be drawn again from the settings as they stand.
  void previewRedrawRequested();
  // The size popup's last entry "サイズ編集…" was chosen: every paper size
  // but that entry, in order, for the size list editor.
  void sizeListEditorRequested(const QList<plakato::PaperSize>& sizes);
  // "テンプレート" was pressed.
  void templateManagerRequested();
  // "貼込" was pressed.
  void runRequested();
  // "PDF書出し" was pressed.
  void outputSettingsRequested();
  // The export switch changed, by the operator or by code; "PDF書出し" is
  // already enabled or disabled to match.
  void exportSwitchChanged(bool on);
  // The launch timer ran out.
  void launchTimerFired();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyFontsAndLook();
  void setUpFileList();
  void setUpToggles();
  void setUpPopups();
  void anchorPageControls();
  void placePageControls();
  void connectSettingControls();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void redrawPreview();

  // Settings handlers and the rules they apply (mainwindowsettings.cpp).
  void applyFitToggles(std::optional<FitButton> pressed);
  void applyPasteKind(std::optional<PasteKind> kind);
  void applyMultiUpToggles(std::optional<MultiUpControl> sender);
  MultiUpToggles multiUpToggles() const;
  void paperSizeChosen(int index);
  void swapSheetSize();
  void bookletKindChanged(int index);
  void centreCutChanged(bool checked);
  void exportSwitchToggled(bool on);
  void selectPaperSizeNamed(const QString& name);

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
  void fileListSelectionChanged();
  QList<int> selectedFileListRows() const;
  void openFileCommand();
  void clearFileListCommand();
  enum class MoveTarget { Top, End, Up, Down };
  void moveSelectedRowCommand(MoveTarget target);
  void removeSelectedRowsCommand();

  Workspace& workspace_;
  std::unique_ptr<Ui::MainWindow> ui_;
  // Where each control of the tab pages belongs, in window coordinates.
  QList<QPair<QWidget*, QPoint>> pageControlPlaces_;
  QTimer* launchTimer_ = nullptr;
  int previewRedrawRequests_ = 0;
  int previewRedrawHolds_ = 0;
  bool previewRedrawHeldBack_ = false;
  QHash<const QObject*, NumberFieldRule> numberFieldRules_;
  bool evaluatingTwoUpGap_ = false;
  // While a list command or an addition works, the selection changes it
  // makes do not renumber one by one; the command renumbers once at its end.
  int fileListBatchDepth_ = 0;
  bool forwardingFileListDrop_ = false;
};

}  // namespace plakato

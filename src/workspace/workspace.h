#pragma once
// The job's data while the program runs: the job's settings (the output
// settings among them), the paper sizes, the templates, the file list and the
// preview's sheet state. The main window shows it and writes the operator's
// edits into it; the run control, the editors and the diagrams work on it.
// No widget holds any of it.
//
// The size list and the templates come from their files when the main window
// opens and go back to them when it closes (readPaperSizeList() … ). A list
// is written back only after it was read: a workspace whose window never
// opened holds no list of the user's to store.

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/jobsettings.h"
#include "templates/listfile.h"
#include "workspace/documentadder.h"
#include "workspace/documentadding.h"
#include "workspace/filelistmodel.h"
#include "workspace/papersizemodel.h"
#include "workspace/sheetstate.h"
#include "workspace/templatelistmodel.h"

namespace plakato {

class OpenedSources;  // pdfread/openedsources.h

// What changed the job's settings, for the views that show them.
enum class SettingsChange {
  Edited,    // some settings edited: by the operator in a view, or a field a diagram lowers
  Replaced,  // all of them replaced at once: a template load
};

class Workspace : public QObject {
  Q_OBJECT

 public:
  // pageCounter (not owned; it outlives the workspace) counts the pages of
  // the documents added to the file list: the program's counts layout
  // documents through its layout session and reads PDFs into the program's
  // opened sources. sources (not owned; it outlives the workspace) runs the
  // adding on its reading thread, and the preview finds the pages read
  // there. Without them the workspace has its own: a StandardPageCounter
  // without a session, over its own sources.
  explicit Workspace(PageCounter* pageCounter = nullptr, OpenedSources* sources = nullptr, QObject* parent = nullptr);
  ~Workspace() override;

  FileListModel& files() { return files_; }
  const FileListModel& files() const { return files_; }
  PaperSizeModel& paperSizes() { return paperSizes_; }
  const PaperSizeModel& paperSizes() const { return paperSizes_; }
  TemplateListModel& templates() { return templates_; }
  const TemplateListModel& templates() const { return templates_; }

  // Adds the documents at paths to the file list, in this order, after
  // those still being added: each is read on the workspace's adding thread,
  // its pages counted by the workspace's page counter, and listed on the
  // main thread (DocumentAdder, documentadder.h), its rows at the end of the
  // list, or refused with its message. Returns at once; documentListed()
  // tells each document listed, documentsAdded() the end.
  void addDocuments(const QStringList& paths) { adder_.add(paths); }
  void addDocument(const QString& path) { addDocuments(QStringList{path}); }
  // True while documents given are not all listed yet.
  bool addingDocuments() const { return adder_.busy(); }
  // Calls done (in context's thread, not after context is gone) once every
  // document given so far is listed: at once when none is being added.
  // Nothing when the adding is stopped first (stopAdding()).
  void whenDocumentsAdded(QObject* context, std::function<void()> done);
  // Drops the documents not yet listed: the list they were for was cleared.
  // documentsAdded() follows when some were being added.
  void cancelAdding() { adder_.cancel(); }
  // The program is ending: the documents not yet listed are dropped without
  // a word, and none is taken any more. Returns at once; the workspace waits
  // for the document being read when it is destroyed.
  void stopAdding() { adder_.stop(); }

  // The job's settings. At first the main window's design values, the output
  // settings of the PDF export and the layout document's save all sixteen
  // empty until some are stored or a template loads them.
  const JobSettings& settings() const { return settings_; }
  // Replaces the settings and tells settingsChanged(how): an edit only when
  // they differ, a replacement always (a load shows and draws everything
  // anew). A change of the mode starts the preview at its first sheet.
  void setSettings(const JobSettings& settings, SettingsChange how = SettingsChange::Edited);
  // An edit: change(settings) on a copy, which then replaces them.
  template <typename Change>
  void editSettings(Change&& change) {
    JobSettings edited = settings_;
    change(edited);
    setSettings(edited);
  }
  void setOutputSettings(const OutputSettings& output) {
    editSettings([&output](JobSettings& s) { s.outputSettings = output; });
  }
  // Loads template t (templates/templateconversion.h), with no window
  // involved: its settings over the current ones, and then what the main
  // window's controls make of them: the size name becomes the name of the
  // first size, not counting the last entry "サイズ編集…", that has it
  // (letter case ignored), or empty when none has; with fewer than two
  // entries the name stays as it was. The two-up gap is evaluated as its
  // field evaluates every text (settledTwoUpGap). Replaces the settings.
  void loadTemplate(const Template& t);

  // The preview's sheet state.
  SheetState sheet;

  // Reads "sizelist.xml" (writing the default file when there is none) into
  // paperSizes(): the file's sizes with check-box Default cells, the
  // built-in sizes left as they are when the file was missing, no sizes when
  // it could not be read (told to the operator). Returns the size to choose
  // at start: the last one marked default, else the first; -1 for none.
  int readPaperSizeList();
  // Reads "tmplist.xml" into templates(). A missing file is written as the
  // default file, which is not read in this run: the list stays empty.
  void readTemplateList();
  // Write the lists back at close; nothing when the list was never read.
  void writePaperSizeList();
  void writeTemplateList();
  // Whether the files may be written over at close (KeepUnreadableFile: the
  // file could not be read at start nor kept aside).
  ListFileAccess paperSizeListAccess() const { return paperSizeListAccess_; }
  ListFileAccess templateListAccess() const { return templateListAccess_; }

  // The PDFs the file list read, kept for the run that places them; the
  // preview finds the page it draws among their pages.
  OpenedSources& openedSources() { return sources_; }
  // Whether the program holds the reading of the PDF at path that the file
  // list made (the run need not read it again).
  bool holdsReading(const QString& path) const;

 signals:
  // The settings have changed (setSettings()).
  void settingsChanged(plakato::SettingsChange how);
  // A document given to addDocuments() was listed with rows rows, or
  // refused after its message (0). The list is to be renumbered.
  void documentListed(int rows);
  // Of the documents given since the adding was last idle, listed are
  // listed or refused (both 0 when it has just become idle by a cancel).
  void addingProgress(int listed, int given);
  // Every document given is listed or refused (or dropped: cancelAdding()).
  void documentsAdded();

 private:
  std::unique_ptr<OpenedSources> ownSources_;            // when none is handed in
  OpenedSources& sources_;
  std::unique_ptr<StandardPageCounter> ownPageCounter_;  // when none is handed in
  PageCounter& pageCounter_;
  JobSettings settings_;
  FileListModel files_;
  PaperSizeModel paperSizes_;
  TemplateListModel templates_;
  ListFileAccess paperSizeListAccess_ = ListFileAccess::Replace;
  ListFileAccess templateListAccess_ = ListFileAccess::Replace;
  bool paperSizeListRead_ = false;
  bool templateListRead_ = false;
  // Last: destroyed first, waiting for the document being read, while the
  // list and the page counter it uses are still there.
  DocumentAdder adder_;
};

}  // namespace plakato

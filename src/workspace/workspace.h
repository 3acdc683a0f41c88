#pragma once
// The job's data while the program runs: the paper sizes, the templates, the
// file list, the output settings and the preview's sheet state. The main
// window shows it and edits it; the run control, the editors and the
// diagrams work on it. No widget holds any of it.
//
// The size list and the templates come from their files when the main window
// opens and go back to them when it closes (readPaperSizeList() … ). A list
// is written back only after it was read: a workspace whose window never
// opened holds no list of the user's to store.

#include <QObject>

#include "common/jobsettings.h"
#include "templates/listfile.h"
#include "workspace/filelistmodel.h"
#include "workspace/papersizemodel.h"
#include "workspace/sheetstate.h"
#include "workspace/templatelistmodel.h"

namespace plakato {

class Workspace : public QObject {
  Q_OBJECT

 public:
  explicit Workspace(QObject* parent = nullptr);

  FileListModel& files() { return files_; }
  const FileListModel& files() const { return files_; }
  PaperSizeModel& paperSizes() { return paperSizes_; }
  const PaperSizeModel& paperSizes() const { return paperSizes_; }
  TemplateListModel& templates() { return templates_; }
  const TemplateListModel& templates() const { return templates_; }

  // The output settings of the PDF export and the layout document's save:
  // all sixteen empty until some are stored or a template loads them.
  OutputSettings outputSettings;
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

 private:
  FileListModel files_;
  PaperSizeModel paperSizes_;
  TemplateListModel templates_;
  ListFileAccess paperSizeListAccess_ = ListFileAccess::Replace;
  ListFileAccess templateListAccess_ = ListFileAccess::Replace;
  bool paperSizeListRead_ = false;
  bool templateListRead_ = false;
};

}  // namespace plakato

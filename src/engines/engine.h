#pragma once
// What an imposition engine works with. An engine is a planner over the job
// snapshot: it reads the settings and the file list, builds the document
// through the layout scripts, reports progress, asks its questions through
// plakato::dialogs() and returns its refusals in its result, for the run to
// tell (dispatcher.h). It shows no message itself, never touches a widget and
// never changes the job.

#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "common/jobsettings.h"
#include "engines/enginekind.h"
#include "engines/progress.h"
#include "indesign/layoutscripts.h"

namespace plakato {

struct EngineContext {
  // The snapshot taken when the run started.
  const Job& job;
  LayoutScripts& layout;
  Progress& progress;
  // Rows the engine has added to the end of the file list so far (the
  // blank pages the operator agreed to), recorded the moment they are
  // added: they reach the caller whatever follows, an error thrown
  // included.
  QList<FileListRow> addedRows;
};

struct EngineResult {
  // True when the document was built; false when a script failed, a setting
  // was refused or the operator declined the engine's question.
  bool imposed = false;
  // Rows the engine added to the end of the file list (blank pages that pad
  // it), in order. They belong to the list whatever the outcome; the caller
  // appends them. The dispatcher puts those the engine recorded in its
  // context before the ones it returns here.
  QList<FileListRow> addedRows;
  // Why the engine refused the job before any script ("貼り込みに使えない
  // 数値があります。" …); empty when it did not. The run tells it.
  QString refusal;

  // A run that got to its scripts: imposed or not, with the rows it added.
  static EngineResult ran(bool imposed, QList<FileListRow> added = {}) { return {imposed, std::move(added), {}}; }
  static EngineResult refused(const QString& message) { return {false, {}, message}; }
};

using EngineFunction = std::function<EngineResult(EngineContext&)>;

// The sheet diagram the preview draws for an engine kind (src/diagrams). Each
// draws the sheet from the planner functions its engines run by, so that the
// preview shows what the run makes.
enum class SheetDiagram {
  None,          // the neutral picture
  SinglePages,   // 単ページ
  Spreads,       // 見開きページ
  ContactSheet,  // コンタクトシート
  Booklet,       // 中綴じ, 無線綴じ, 袋綴じ: the spread on show
  PageOrder,     // ページ順: the first pages of the facing-pages document
  MultiUp,       // the multi-up sheet side on show
  TwoUp,         // the two-up sheet on show
};

// One engine kind: how logs and tests name it, how the operator knows it,
// what runs it and which diagram the preview shows of it. A kind the mode
// controls name but this build does not carry yet has an empty function.
struct EngineRecord {
  EngineKind kind = EngineKind::None;
  QString identifier;  // "SinglePages", …
  QString caption;     // "単ページ", "中綴じ・左綴じ", …
  EngineFunction function;
  SheetDiagram diagram = SheetDiagram::None;
};

using EngineTable = std::vector<EngineRecord>;

}  // namespace plakato

#pragma once
// The run control: one run of the job, from the run button "貼込" or from the
// unattended run after a launch with documents. A run imposes the job, composes
// the output name, exports the PDF and saves the layout document when the
// export switch is on, and ends with exactly one outcome message of its own
// (after any message a failing script has shown itself).
//
// Nothing here touches a widget: the main window hands in the job snapshot,
// the imposition (the dispatcher with its progress window) and the clock.

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

#include "common/jobsettings.h"
#include "common/memorylimits.h"
#include "common/sourcecost.h"
#include "engines/engine.h"
#include "indesign/layoutscripts.h"

namespace plakato {

// The run's messages.
inline const QString kNoFilesMessage = QStringLiteral("貼り込むファイルを登録してください");
inline const QString kStartLayoutApplicationMessage = QStringLiteral("InDesignを起動して下さい。");
inline const QString kImposedMessage = QStringLiteral("貼り込み完了しました。");
inline const QString kImpositionFailedMessage = QStringLiteral("貼り込みは失敗しました。");
inline const QString kExportFailedMessage = QStringLiteral("PDFの書出しに失敗しました。");
inline const QString kExportedAndSavedMessage =
    QStringLiteral("PDFの書出し、およびIndd書類の保存を完了しました。");
inline const QString kExportedMessage = QStringLiteral("PDFの書出しを完了しました。");
inline const QString kSaveFailedMessage = QStringLiteral("Inddの保存ができませんでした。");

// What a run needs of its surroundings.
struct RunSteps {
  // The imposition of the job (the dispatcher): whether the document was
  // built, and the rows the engine added to the end of the file list.
  std::function<EngineResult(const Job&)> impose;
  // The clock, read once for the output name right after the imposition.
  // Empty: the current local time.
  std::function<QDateTime()> now;
  // What is left of the memory the process may have, read once before the
  // run starts. Empty: processMemoryAllowance().
  std::function<std::optional<MemoryAllowance>()> memory;
  // What the sources the rows name cost beyond their pages, as the file
  // list measured them when they were added (FileListModel::sourceCosts()).
  SourceCosts sourceCosts;
  // Whether the program holds the reading of the PDF at path already (the
  // file list kept it: pdfread/openedsources.h), asked once a source before
  // the run starts. Empty: none is held.
  std::function<bool(const QString& path)> readingHeld;
};

struct RunReport {
  // False when the list test, the layout-application test or the memory test
  // refused the run: nothing was imposed, the message is the refusal.
  bool started = false;
  bool imposed = false;
  QString outputName;  // composed after the imposition; empty when not started
  QString message;     // the one outcome message, as shown
  // The pages the layout application left out while the run placed and
  // exported (their frames empty), as the message names them.
  QList<LeftOutPage> leftOut;
};

// The outcome after the imposition, steps that follow it in order:
//   switch off:                 "貼り込み完了しました。" / "貼り込みは失敗しました。"
//   switch on, imposition failed: "貼り込みは失敗しました。", nothing exported
//   switch on, imposed: the PDF is exported under outputName; failed:
//     "PDFの書出しに失敗しました。", nothing saved;
//   exported and settings.noInddSave exactly "0": the document is saved under the
//     same name: "PDFの書出し、およびIndd書類の保存を完了しました。" or
//     "Inddの保存ができませんでした。";
//   exported and noInddSave anything else (empty too): "PDFの書出しを完了しました。".
// A failed export or save gives its reason on the message's second line
// (withReason; the layout application's lastFailureReason()); the layout
// document stays open in the layout application. An output name that cannot
// be a file in its folder (isUsableOutputName) is refused before anything is
// exported: the export counts as failed, unusableOutputNameMessage() its
// reason. Returns the outcome message without showing it.

QString exportAndReport(bool imposed, bool exportPdf, const OutputSettings& settings,
                        const QString& outputName, LayoutScripts& layout);

// One whole run of job, from the run button or the unattended run. An empty
// list is refused with "貼り込むファイルを登録してください" before anything
// else: no engine can make a document of no pages, and the layout
// application would only answer in English. Then an empty applicationName (no
// layout application known) is refused with "InDesignを起動して下さい。".
// Then a job that cannot fit in what is left of the memory the process may
// have (runMemoryNeed() against steps.memory: memoryRefusal()) is refused
// with its reason, before anything reaches the layout application. Otherwise: steps.impose(job), the output
// name from job.settings.outputSettings, the first row of the list as the
// imposition left it (job.rows and the rows it added) and one clock reading,
// then exportAndReport with job.settings.exportPdf. The one message is shown
// through dialogs() and returned in the report; should memory run short
// while it is shown, the memory set aside for that is given back
// (common/memoryreserve.h) and it is shown once more.
//
// The pages of sources that the layout application left out meanwhile (a
// file changed or damaged since it was added, a page past what a file may
// cost: LayoutScripts::takeLeftOutPages), their frames empty, follow the
// outcome, each with its reason (withLeftOutPages, common/leftoutpages.h):
// the run went on with every other page. With none left out the message is
// the outcome alone.
//
// Anything thrown on the way (an allocation that failed, a library's error)
// ends the run as failed, never the program: the outcome of the step it
// came from ("貼り込みは失敗しました。" for the imposition and the name,
// "PDFの書出しに失敗しました。" for the export, "Inddの保存ができませんでした。"
// for the save) with thrownReason() on its second line.
RunReport runJob(const Job& job, const QString& applicationName, LayoutScripts& layout,
                 const RunSteps& steps);

// What a run of job takes of memory, from what the file list measured of
// its sources (costs) and the figures of pdfread/readingbudget.h: for every
// row its page and frame, the scripts that place it and its form in the
// export; when the program no longer holds the reading of one of its PDFs
// (readingHeld; empty: none is held), all of them read again, by their
// objects; for every page of a source placed, once however often, what the
// export draws for its annotations that have no appearance (their count and
// the bytes of their text), and once for all the system fonts where such
// text needs them; the largest of what is held a while, one at a
// time: a source's marks read whole (the numbers of their arrays), a page's
// drawing (its points), a picture's decode, the stream the export's writer
// holds whole (a PDF's largest, a picture's bytes); for every picture placed the
// bytes the export holds of it; less what a run takes of what the program
// holds free already (kRunBytesHeldFreeForARun), never below 0. What the
// program holds as the run begins, which the check takes off what the
// process may have, is not in it.
qint64 runMemoryNeed(const Job& job, const SourceCosts& costs,
                     const std::function<bool(const QString& path)>& readingHeld = {});

// The refusal of a run of that many pages that needs `needed` bytes
// (runMemoryNeed()), when that is more than what is left of the memory
// (allowance->bytes, what is left under the process's limits once what it
// holds is taken off, under its control group's once what the group holds
// is, or of the machine's available memory: common/memorylimits.h), two
// lines: why, then what the run needs and what is left of which bound, for
// a limit with the limit and what the process (its group) holds of it. Amounts are MB, or GB to one decimal from 1 GB on, their
// digits grouped. Empty when the run fits, and when nothing is known of
// the memory.
QString memoryRefusal(qsizetype pages, qint64 needed, const std::optional<MemoryAllowance>& allowance);

// The reason of a run that ran out of memory.
inline const QString kRunOutOfMemoryReason = QStringLiteral("メモリが足りないため、最後まで実行できませんでした。");
// The reason of a run that something else thrown ended, %1 what it says.
inline const QString kRunFailedUnexpectedlyReason =
    QStringLiteral("予期しないエラーが起きたため、最後まで実行できませんでした（%1）。");
// Why a step that threw failed: kRunOutOfMemoryReason for an allocation that
// failed (common/memoryfailure.h: also one a library names), the stop's own
// text for a stop for the program's end, else kRunFailedUnexpectedlyReason
// with the text thrown.
QString thrownReason(const std::exception& thrown);

}  // namespace plakato

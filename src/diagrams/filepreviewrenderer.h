#pragma once
// The file preview drawn off the main thread, so that no page ever holds
// the window: the main window's preview (diagrams/ui/previewredraw.h) hands
// each page to draw here and shows it when it is drawn.
//
// One thread of its own ("preview", made with the renderer and kept) draws
// one page at a time (previewPage(), filepreview.h). A newer page replaces
// the one asked for before: a drawing under way is given up and a page
// still waiting is dropped, so only the latest page asked for is ever
// shown; the same page asked for again before it shows is drawn on. A
// drawing is given up, too, once it has taken the preview's time
// (kFilePreviewBudgetMs: the page then shows NoImage, as a file that cannot
// be shown) and once the program is asked to end (common/termination.h):
// the PDF page reader stops between the page's operators and at its next
// read from the file; Ghostscript's conversion of an EPS has the time left
// as its limit; a picture decoder runs to its end within its memory limits.
// Should a drawing still not end in its time, NoImage is shown all the
// same, and whatever it gives later is dropped.
//
// The PDF page reader's questions are asked on the main thread, with the
// program's dialogs, and the drawing waits for the answer; the time a
// question waits for the operator is not counted against the preview's
// time. A file's first question is its only one: its answer holds for every
// later preview of that file until forgetAnswers() (the file list changed).
//
// The renderer's end never waits for a drawing: the drawing under way is
// given up, and should it not end in a moment (stuck where the PDF library
// looks at nothing) it is left to the program's exit.
//
// Without a thread (the system would start none) the page is drawn on the
// calling thread, within the same time.
//
// The preview's time, the questions' waits and the main thread's watch are
// measured by one clock (common/clock.h): the monotonic clock, or a test's
// clock, which moves only when the test moves it.

#include <QImage>
#include <QObject>
#include <QSize>
#include <memory>
#include <optional>

#include "common/clock.h"
#include "diagrams/filepreview.h"

namespace plakato {
class OpenedSources;  // pdfread/openedsources.h
}

namespace plakato::diagrams {

// How long the preview may draw one page, the operator's answers to its
// questions left out: far more than any page of a print job takes at the
// canvas's size.
inline constexpr int kFilePreviewBudgetMs = 5000;

// The times a renderer holds its drawings to, and the clock they are
// measured by.
struct PreviewTimes {
  // The time one page may take.
  int budgetMs = kFilePreviewBudgetMs;
  // The most Ghostscript may take over one EPS (less when the page has less
  // time left).
  int postScriptLimitMs = kPostScriptPreviewTimeoutMs;
  // Not owned, outlives the renderer and its thread; null: the monotonic
  // clock.
  const Clock* clock = nullptr;
};

class FilePreviewRenderer : public QObject {
  Q_OBJECT

 public:
  // sources: where the file list read its PDFs (outlives the renderer), or
  // none.
  explicit FilePreviewRenderer(OpenedSources* sources, QObject* parent = nullptr, const PreviewTimes& times = {});
  // Gives the drawing under way up and never waits for it longer than a
  // moment.
  ~FilePreviewRenderer() override;
  FilePreviewRenderer(const FilePreviewRenderer&) = delete;
  FilePreviewRenderer& operator=(const FilePreviewRenderer&) = delete;

  // Draws request's page, in place of what was asked for before; returns
  // the number drawn() will give it. The page asked for last and not shown
  // yet, asked for again, is drawn on (its number returned): neither given
  // up nor started anew.
  quint64 draw(const FilePreviewRequest& request);
  // Nothing more is to be shown: the drawing under way is given up.
  void cancel();
  // Forgets the operator's answers (the file list changed): every file is
  // asked about anew.
  void forgetAnswers();
  // Measures by clock from the next page asked for (tests; null: the
  // monotonic clock). Not while a page is drawn or waited for.
  void setClock(const Clock* clock);

  // A page asked for has not been shown yet.
  bool pending() const { return latest_ != 0; }
  // The preview's thread draws (false: the calling thread does).
  bool drawsApart() const { return thread_ != nullptr; }
  // The preview's thread is drawing a page, its time running (tests).
  bool drawing() const;
  // The preview's thread neither draws a page nor has one to draw (tests).
  bool idle() const;

 signals:
  // The preview of the page numbered `request`, the latest asked for: its
  // page, or NoImage with an empty label (cannot be shown, out of time).
  void drawn(quint64 request, const plakato::diagrams::FilePreview& preview);

 private:
  struct Shared;
  struct Job;
  class DrawingClock;
  class Worker;
  class ForwardedDialogs;

  // On the preview's thread (handOver: its questions are handed to the main
  // thread) or, without it, on the main thread: draws job and hands the page
  // over.
  static void drawJob(const std::shared_ptr<Shared>& shared, const Job& job, DrawingClock& clock, bool handOver);
  static void workLoop(const std::shared_ptr<Shared>& shared);
  void drawHere();
  // On the main thread: shows what was drawn for request, if it is still
  // the latest (nothing: NoImage).
  void deliver(quint64 request, std::optional<FilePreview> page);
  // On the main thread: asks a question of the drawing (the watch paused
  // meanwhile).
  void ask(const std::function<void()>& question);
  void outOfTime();
  // The main thread's watch: the preview's time and a margin.
  int watchMs() const;

  std::shared_ptr<Shared> shared_;
  Worker* thread_ = nullptr;  // owned; left to the exit when it does not end
  quint64 numbered_ = 0;      // the last number given
  quint64 latest_ = 0;        // the page to show; 0: none
  FilePreviewRequest latestRequest_;  // what latest_ asked for
  quint64 drawnHere_ = 0;
  bool drawingHere_ = false;
  int questionsOpen_ = 0;
  ClockTimer watch_;  // the preview's time and its margin, on the main thread
};

}  // namespace plakato::diagrams

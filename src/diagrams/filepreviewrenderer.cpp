#include "diagrams/filepreviewrenderer.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

#include "common/dialogs.h"
#include "common/termination.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfpagereader.h"

namespace plakato::diagrams {

namespace {

// How much longer than its time the main thread gives a drawing before it
// shows NoImage itself: the drawing's own clock gives it up first.
constexpr int kWatchMarginMs = 500;
// How long the renderer's end waits for the drawing it gave up to end.
constexpr int kEndWaitMs = 500;
// How often a drawing waiting for an answer looks at the program's end.
constexpr std::chrono::milliseconds kAnswerLook{50};

}  // namespace

// The time a drawing has taken by its clock, the time its questions waited
// left out. Started when the drawing begins; used on the drawing's thread.
class FilePreviewRenderer::DrawingClock {
 public:
  DrawingClock(const Clock& clock, int budgetMs) : clock_(clock), budgetMs_(budgetMs), start_(clock.nowMs()) {}
  void pause() {
    if (paused_++ == 0) pausedAt_ = sinceStart();
  }
  void resume() {
    if (--paused_ == 0) pausedMs_ += sinceStart() - pausedAt_;
  }
  qint64 takenMs() const { return (paused_ > 0 ? pausedAt_ : sinceStart()) - pausedMs_; }
  bool spent() const { return takenMs() >= budgetMs_; }
  int leftMs() const { return int(std::max<qint64>(0, budgetMs_ - takenMs())); }

 private:
  qint64 sinceStart() const { return clock_.nowMs() - start_; }

  const Clock& clock_;
  int budgetMs_;
  qint64 start_;
  int paused_ = 0;
  qint64 pausedAt_ = 0;
  qint64 pausedMs_ = 0;
};

struct FilePreviewRenderer::Job {
  quint64 number = 0;
  FilePreviewRequest request;
};

// What the renderer and its thread share; the thread holds it as long as it
// runs, so a thread left to the exit uses nothing that is gone.
struct FilePreviewRenderer::Shared {
  Shared(OpenedSources* s, const PreviewTimes& times)
      : sources(s),
        budgetMs(times.budgetMs),
        postScriptLimitMs(times.postScriptLimitMs),
        clock(times.clock ? times.clock : &steadyClock()) {}
  OpenedSources* const sources;
  const int budgetMs;
  const int postScriptLimitMs;
  std::atomic<const Clock*> clock;  // read as a drawing begins
  PdfAnswerMemory answers;

  std::mutex mutex;
  std::condition_variable changed;
  std::optional<Job> waiting;            // the page to draw next
  bool drawing = false;                  // a page is being drawn
  FilePreviewRenderer* owner = nullptr;  // null once the renderer is gone
  // The page wanted now: the drawing of any other is given up.
  std::atomic<quint64> wanted{0};
  std::atomic<bool> stopping{false};
};

class FilePreviewRenderer::Worker : public QThread {
 public:
  explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    setObjectName(QStringLiteral("preview"));
  }

 protected:
  void run() override { workLoop(shared_); }

 private:
  std::shared_ptr<Shared> shared_;
};

// The drawing's dialogs: each question is asked on the main thread with the
// program's dialogs (handed over when the drawing runs on the preview's
// thread) while the drawing's clock stands still, and waited for. When the
// renderer ends or the program is to end meanwhile, the drawing takes the
// question's cancel answer (a message needs none, a question its default, a
// file dialog is cancelled).
class FilePreviewRenderer::ForwardedDialogs : public RelayedDialogs {
 public:
  ForwardedDialogs(std::shared_ptr<Shared> shared, DrawingClock& clock, bool handOver)
      : shared_(std::move(shared)), clock_(clock), handOver_(handOver) {}

 protected:
  bool relay(std::function<void()> question) override {
    clock_.pause();
    const bool asked = handOver_ ? handedOver(std::move(question)) : askedHere(question);
    clock_.resume();
    return asked;
  }

 private:
  // On the main thread itself: with the program's dialogs, these set aside,
  // the renderer's watch standing still meanwhile.
  bool askedHere(const std::function<void()>& question) {
    FilePreviewRenderer* owner = shared_->owner;  // written on this thread alone
    if (!owner) return false;
    Dialogs* mine = setThreadDialogs(nullptr);
    owner->ask(question);
    setThreadDialogs(mine);
    return true;
  }

  bool handedOver(std::function<void()> question) {
    auto given = std::make_shared<bool>(false);  // under the shared mutex
    std::function<void()> asking = [shared = shared_, given, question = std::move(question)] {
      question();
      {
        const std::lock_guard lock(shared->mutex);
        *given = true;
      }
      shared->changed.notify_all();
    };
    std::unique_lock lock(shared_->mutex);
    FilePreviewRenderer* owner = shared_->owner;
    if (!owner || shared_->stopping) return false;
    QMetaObject::invokeMethod(owner, [owner, asking] { owner->ask(asking); }, Qt::QueuedConnection);
    // A newer page does not end the wait: the question is on screen, and its
    // answer is the file's.
    while (!*given && !shared_->stopping && !terminationRequested()) {
      shared_->changed.wait_for(lock, kAnswerLook);
    }
    return *given;
  }

  std::shared_ptr<Shared> shared_;
  DrawingClock& clock_;
  bool handOver_;
};

FilePreviewRenderer::FilePreviewRenderer(OpenedSources* sources, QObject* parent, const PreviewTimes& times)
    : QObject(parent), shared_(std::make_shared<Shared>(sources, times)) {
  shared_->owner = this;
  watch_.setClock(times.clock);
  connect(&watch_, &ClockTimer::timeout, this, &FilePreviewRenderer::outOfTime);
  // The thread from the start, while memory is plenty.
  thread_ = new Worker(shared_);
  // The reading thread's stack, for the PDF library, which follows some
  // structures by recursion within the limits the reading measures.
  thread_->setStackSize(OpenedSources::kReadingStackBytes);
  thread_->start();
  if (!thread_->isRunning()) {
    delete thread_;
    thread_ = nullptr;
  }
}

FilePreviewRenderer::~FilePreviewRenderer() {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->owner = nullptr;
    shared_->waiting.reset();
  }
  shared_->changed.notify_all();
  if (!thread_) return;
  // The drawing gives up at its next look; one the PDF library holds where
  // it looks at nothing is left to the program's exit, with what it uses
  // (the shared state it holds).
  if (thread_->wait(QDeadlineTimer(kEndWaitMs))) delete thread_;
}

quint64 FilePreviewRenderer::draw(const FilePreviewRequest& request) {
  // Every redraw of the window asks for the page on show: the drawing under
  // way goes on, its time running on.
  if (latest_ != 0 && request == latestRequest_) return latest_;
  const quint64 number = ++numbered_;
  latest_ = number;
  latestRequest_ = request;
  shared_->wanted = number;
  if (questionsOpen_ == 0) watch_.start(watchMs());
  Job job{number, request};
  if (thread_) {
    {
      const std::lock_guard lock(shared_->mutex);
      shared_->waiting = std::move(job);
    }
    shared_->changed.notify_all();
  } else {
    // Here, once the event loop has taken what came with it: of a burst of
    // pages only the last is drawn.
    QMetaObject::invokeMethod(this, &FilePreviewRenderer::drawHere, Qt::QueuedConnection);
  }
  return number;
}

// Without the preview's thread. A page asked for while a question of the
// drawing waits for the operator (the event loop turns meanwhile) gives
// that drawing up and is drawn after it, never inside it.
void FilePreviewRenderer::drawHere() {
  if (drawingHere_) return;
  drawingHere_ = true;
  const QPointer<FilePreviewRenderer> self(this);
  const std::shared_ptr<Shared> shared = shared_;  // the drawing's, should the renderer go meanwhile
  while (latest_ != 0 && drawnHere_ != latest_) {
    const Job job{latest_, latestRequest_};
    drawnHere_ = job.number;
    DrawingClock clock(*shared->clock.load(), shared->budgetMs);
    drawJob(shared, job, clock, false);
    if (!self) return;
  }
  drawingHere_ = false;
}

void FilePreviewRenderer::cancel() {
  latest_ = 0;
  watch_.stop();
  shared_->wanted = 0;
  const std::lock_guard lock(shared_->mutex);
  shared_->waiting.reset();
}

void FilePreviewRenderer::forgetAnswers() { shared_->answers.forget(); }

void FilePreviewRenderer::setClock(const Clock* clock) {
  shared_->clock = clock ? clock : &steadyClock();
  watch_.setClock(clock);
}

int FilePreviewRenderer::watchMs() const { return shared_->budgetMs + kWatchMarginMs; }

bool FilePreviewRenderer::drawing() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->drawing;
}

bool FilePreviewRenderer::idle() const {
  const std::lock_guard lock(shared_->mutex);
  return !shared_->drawing && !shared_->waiting.has_value();
}

void FilePreviewRenderer::workLoop(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    Job job;
    std::optional<DrawingClock> clock;
    {
      std::unique_lock lock(shared->mutex);
      shared->changed.wait(lock, [&] { return shared->stopping || shared->waiting.has_value(); });
      if (shared->stopping) return;
      job = std::move(*shared->waiting);
      shared->waiting.reset();
      // Its time runs from the moment it is seen to be drawn.
      clock.emplace(*shared->clock.load(), shared->budgetMs);
      shared->drawing = true;
    }
    drawJob(shared, job, *clock, true);
    {
      const std::lock_guard lock(shared->mutex);
      shared->drawing = false;
    }
    shared->changed.notify_all();
  }
}

void FilePreviewRenderer::drawJob(const std::shared_ptr<Shared>& shared, const Job& job, DrawingClock& clock,
                                  bool handOver) {
  const auto unwanted = [&shared, &job] {
    return shared->stopping.load() || shared->wanted.load() != job.number || terminationRequested();
  };
  PreviewDrawing drawing;
  drawing.sources = shared->sources;
  drawing.answers = &shared->answers;
  drawing.givenUp = [&clock, &unwanted] { return unwanted() || clock.spent(); };
  drawing.timeLeftMs = [&clock] { return clock.leftMs(); };
  drawing.postScriptLimitMs = shared->postScriptLimitMs;

  ForwardedDialogs forwarded(shared, clock, handOver);
  Dialogs* before = setThreadDialogs(&forwarded);
  std::optional<FilePreview> page;
  try {
    page = previewPage(job.request, drawing);
  } catch (...) {
    // Memory that ran short, a reading stopped for the program's end,
    // anything else thrown: nothing to show.
    page.reset();
  }
  setThreadDialogs(before);
  // A page no longer wanted shows nothing; one out of time shows NoImage.
  if (unwanted()) return;
  const std::lock_guard lock(shared->mutex);
  FilePreviewRenderer* owner = shared->owner;
  if (!owner) return;
  try {
    QMetaObject::invokeMethod(
        owner, [owner, number = job.number, page = std::move(page)] { owner->deliver(number, page); },
        Qt::QueuedConnection);
  } catch (const std::bad_alloc&) {
    // The page drawn is let go: the renderer's watch shows the page's
    // NoImage once its time is out.
  }
}

void FilePreviewRenderer::deliver(quint64 request, std::optional<FilePreview> page) {
  if (request != latest_) return;
  latest_ = 0;
  watch_.stop();
  emit drawn(request, page ? std::move(*page) : noImagePreview(latestRequest_.canvas));
}

void FilePreviewRenderer::ask(const std::function<void()>& question) {
  ++questionsOpen_;
  watch_.stop();
  const QPointer<FilePreviewRenderer> self(this);
  question();
  if (!self) return;
  --questionsOpen_;
  if (questionsOpen_ == 0 && latest_ != 0) watch_.start(watchMs());
}

// The drawing has not ended in its time (it is stuck where it looks at
// nothing): NoImage now, and whatever it gives later is dropped.
void FilePreviewRenderer::outOfTime() {
  if (latest_ == 0 || questionsOpen_ > 0) return;
  const quint64 request = latest_;
  latest_ = 0;
  shared_->wanted = 0;
  emit drawn(request, noImagePreview(latestRequest_.canvas));
}

}  // namespace plakato::diagrams

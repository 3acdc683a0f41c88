#include "standin/ui/windowexport.h"

#include <QDir>
#include <QThread>
#include <chrono>
#include <new>

#include "common/memoryfailure.h"
#include "common/memoryreserve.h"
#include "common/regularfile.h"
#include "pdfread/openedsources.h"
#include "pdfread/pdfpages.h"
#include "standin/document/exporter.h"
#include "standin/document/model.h"

namespace plakato {

namespace {

const QString kOutOfMemoryToDraw = QStringLiteral("メモリが足りないため、ページを描けません");
const QString kUnexpectedFailureToDraw = QStringLiteral("予期しないエラーが起きたため、ページを描けません");

}  // namespace

WindowExport::WindowExport(OpenedSources& sources, standin::PdfExporter& exporter, const QString& folder,
                           QObject* parent)
    : QObject(parent), sources_(sources), exporter_(exporter), folder_(folder) {}

WindowExport::~WindowExport() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.reset();
  }
  wake_.notify_all();
  if (thread_) thread_->wait();
}

void WindowExport::request(Request request) {
  {
    const std::lock_guard lock(mutex_);
    waiting_ = std::move(request);
  }
  if (!thread_) {
    thread_.reset(QThread::create([this] { loop(); }));
    thread_->setObjectName(QStringLiteral("window export"));
    // Its export may read a source as the reading thread does.
    thread_->setStackSize(OpenedSources::kReadingStackBytes);
    thread_->start();
  }
  if (thread_->isRunning()) {
    wake_.notify_all();
    return;
  }
  // The system did not start the thread (no memory for its stack, a limit
  // on threads): the work is done here, as it was asked for.
  std::optional<Request> work;
  {
    const std::lock_guard lock(mutex_);
    work.swap(waiting_);
  }
  thread_.reset();
  if (work) deliver(this->work(*work));
}

void WindowExport::dropWaiting() {
  const std::lock_guard lock(mutex_);
  waiting_.reset();
}

void WindowExport::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || waiting_; });
    if (stopping_) return;
    const Request request = std::move(*waiting_);
    waiting_.reset();
    lock.unlock();
    deliver(work(request));
    lock.lock();
  }
}

void WindowExport::deliver(Result result) {
  try {
    QMetaObject::invokeMethod(
        this, [this, result] { emit ready(result); }, Qt::QueuedConnection);
  } catch (const std::bad_alloc&) {
    // What the export held is let go by now; the memory set aside for
    // telling (common/memoryreserve.h) makes room for the failure.
    releaseMemoryReserve();
    Result failed;
    failed.ticket = result.ticket;
    failed.error = kOutOfMemoryToDraw;
    QMetaObject::invokeMethod(
        this, [this, failed] { emit ready(failed); }, Qt::QueuedConnection);
  }
}

WindowExport::Result WindowExport::work(const Request& request) {
  Result result;
  result.ticket = request.ticket;
  try {
    const std::optional<standin::Document::PdfExport>& last = request.document->lastExport();
    // The file as it was written, before it is opened and once it is: its
    // pages are then the document's as it is.
    const auto asWritten = [&last] { return last->file && regularFileVersion(last->path) == last->file; };
    if (request.lastExportShowsTheSpreads && last && asWritten()) {
      std::shared_ptr<const PdfPages> pages = PdfPages::open(last->path);
      if (pages && pages->pageCount() == request.spreadCount && asWritten()) {
        result.pages = std::move(pages);
        result.leftOut = last->leftOut;
        return result;
      }
    }
    const QString path = QDir(folder_).filePath(QStringLiteral("view.pdf"));
    // An application of the worker's own over the same opened sources: the
    // export touches nothing of the main thread's.
    standin::Application application(sources_);
    if (!exporter_.exportPdf(application, *request.document, path, standin::kPresetSpreads, &result.error,
                             &result.leftOut)) {
      return result;
    }
    result.pages = PdfPages::open(path);
    if (!result.pages) result.error = QStringLiteral("the export cannot be read");
    // The export's objects, some of them the main thread's (a source read
    // when it was placed), are taken apart on the freeing thread now; not
    // waited for when a newer request waits, for this result is not shown.
    sources_.waitWhileFreeing(std::chrono::steady_clock::now() + std::chrono::milliseconds(kMostFreeingWaitMs),
                              [this] {
                                const std::lock_guard lock(mutex_);
                                return waiting_.has_value() || stopping_;
                              });
  } catch (const std::exception& thrown) {
    // Nothing thrown leaves the window's thread: the window says why it
    // shows no pages.
    result.pages.reset();
    result.error = isMemoryFailure(thrown) ? kOutOfMemoryToDraw : kUnexpectedFailureToDraw;
  } catch (...) {
    result.pages.reset();
    result.error = kUnexpectedFailureToDraw;
  }
  return result;
}

}  // namespace plakato

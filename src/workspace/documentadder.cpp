#include "workspace/documentadder.h"

#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>

#include "common/dialogs.h"
#include "common/memoryfailure.h"
#include "common/memoryreserve.h"
#include "common/termination.h"
#include "pdfread/openedsources.h"

namespace plakato {

// What the worker and the main thread share. The generation counts the
// adder's cancellations: work of an older generation is dropped, and a
// worker waiting for an answer of an older generation stops waiting.
struct DocumentAdder::Shared {
  std::mutex mutex;
  std::condition_variable answered;
  std::atomic<quint64> generation{1};
};

// The worker's dialogs: each one is handed to the main thread in its place
// among what the adder lists, asked there with the program's dialogs, and
// waited for. A cancellation of the adder answers it as its cancel button
// (a message needs no answer, a question takes its default, a file dialog
// is cancelled).
class DocumentAdder::ForwardedDialogs : public RelayedDialogs {
 public:
  ForwardedDialogs(DocumentAdder* adder, std::shared_ptr<Shared> shared, quint64 generation)
      : adder_(adder), shared_(std::move(shared)), generation_(generation) {}

 protected:
  bool relay(std::function<void()> question) override {
    auto given = std::make_shared<bool>(false);  // under the shared mutex
    Handover handover;
    handover.generation = generation_;
    handover.ask = [shared = shared_, given, question = std::move(question)] {
      question();
      const std::lock_guard lock(shared->mutex);
      *given = true;
      shared->answered.notify_all();
    };
    DocumentAdder* adder = adder_;
    QMetaObject::invokeMethod(adder, [adder, handover] { adder->hand(handover); }, Qt::QueuedConnection);
    std::unique_lock lock(shared_->mutex);
    shared_->answered.wait(lock, [&] { return *given || shared_->generation.load() != generation_; });
    return *given;
  }

 private:
  DocumentAdder* adder_;
  std::shared_ptr<Shared> shared_;
  quint64 generation_;
};

DocumentAdder::DocumentAdder(FileListModel& list, PageCounter& counter, OpenedSources& sources, QObject* parent)
    : QObject(parent), list_(list), counter_(counter), sources_(sources), shared_(std::make_shared<Shared>()) {}

DocumentAdder::~DocumentAdder() {
  stop();
  sources_.dropReadings(this, true);
}

void DocumentAdder::add(const QStringList& paths) {
  if (stopped_ || paths.isEmpty()) return;
  const quint64 generation = shared_->generation.load();
  for (const QString& path : paths) {
    ++given_;
    // One document after another, in the order given. Without a thread to
    // read on, the document is refused in its place.
    sources_.startReading(
        this, [this, generation, path] { read(generation, path); },
        [this, generation, path] {
          Handover handover;
          handover.generation = generation;
          handover.reading = unreadDocument(path, kNoReadingThreadReason);
          QMetaObject::invokeMethod(this, [this, handover] { hand(handover); }, Qt::QueuedConnection);
        });
  }
  emit progressChanged(listed_, given_);
}

// On the reading thread: reads one document and hands the reading over. The
// PDF readers' objects (the QPDF, the poppler document) are made here, never
// on the main thread; what the reading lets go the reading thread takes
// apart once the reading is handed over (openedsources.h). A reading given up for the program's end hands
// nothing over.
void DocumentAdder::read(quint64 generation, const QString& path) {
  if (!current(generation)) return;
  ForwardedDialogs forwarded(this, shared_, generation);
  Dialogs* before = setThreadDialogs(&forwarded);
  Handover handover;
  handover.generation = generation;
  // Nothing thrown leaves the reading thread unsaid: the document is refused
  // with its reason, and the adding that waits for it goes on.
  try {
    handover.reading = readDocumentForList(path, counter_, LayoutDocumentCount::Later);
  } catch (const TerminationStop&) {
    setThreadDialogs(before);
    return;
  } catch (const std::exception& thrown) {
    handover.reading = unreadDocument(path, isMemoryFailure(thrown) ? kReadingMemoryReason
                                                                     : kUnexpectedReadingFailureReason);
  } catch (...) {
    handover.reading = unreadDocument(path, kUnexpectedReadingFailureReason);
  }
  setThreadDialogs(before);
  if (!current(generation)) return;
  try {
    QMetaObject::invokeMethod(this, [this, handover] { hand(handover); }, Qt::QueuedConnection);
  } catch (const std::bad_alloc&) {
    // What the reading held is let go by now; the memory set aside for
    // telling (common/memoryreserve.h) makes room for the refusal.
    releaseMemoryReserve();
    Handover refused;
    refused.generation = generation;
    refused.reading = unreadDocument(path, kReadingMemoryReason);
    QMetaObject::invokeMethod(this, [this, refused] { hand(refused); }, Qt::QueuedConnection);
  }
}

bool DocumentAdder::current(quint64 generation) const { return shared_->generation.load() == generation; }

void DocumentAdder::hand(Handover handover) {
  handedOver_.push_back(std::move(handover));
  listHandedOver();
}

// What was handed over is taken in order. A message or question keeps the
// event loop turning while it waits for the operator; what arrives meanwhile
// waits behind it, so that the next message never stands over the one
// before, and rows never go in before an earlier document's message.
void DocumentAdder::listHandedOver() {
  if (listing_) return;
  listing_ = true;
  while (!handedOver_.empty()) {
    Handover handover = std::move(handedOver_.front());
    handedOver_.pop_front();
    if (!current(handover.generation)) continue;
    if (handover.ask) {
      handover.ask();
      continue;
    }
    const quint64 generation = handover.generation;
    countLayoutDocument(handover.reading, counter_);
    if (!current(generation)) continue;
    const int rows = listDocument(list_, handover.reading);
    if (!current(generation)) continue;  // dropped while its message was shown
    ++listed_;
    emit documentListed(rows);
    emit progressChanged(listed_, given_);
    if (listed_ == given_) {
      listed_ = given_ = 0;
      emit finished();
    }
  }
  listing_ = false;
}

void DocumentAdder::drop(bool tell) {
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->generation.fetch_add(1);
  }
  shared_->answered.notify_all();
  sources_.dropReadings(this, false);
  handedOver_.clear();
  const bool wasBusy = busy();
  given_ = listed_ = 0;
  if (tell && wasBusy) {
    emit progressChanged(0, 0);
    emit finished();
  }
}

void DocumentAdder::cancel() { drop(true); }

void DocumentAdder::stop() {
  stopped_ = true;
  drop(false);
}

}  // namespace plakato

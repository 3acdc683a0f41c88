#pragma once
// The one owner of the PDF sources the program has opened with qpdf: made
// once at the top (runApplication) and handed to the file list, the preview
// and the stand-in page-layout application, which reach opened files only
// through it.
//
// A file is read by the one reading rule (readOpenedPdf, pdfreading.h) once
// while it is unchanged: the file list reads it on the reading thread when
// it is added, and the opened file is kept with its reading and the objects
// of its pages, by path and for the version of the file it read, until the
// stand-in's placing has read its pages and the export takes it over. A
// file changed since is read again. What it keeps is bounded by the files
// and the objects they hold (a file that would hold more than the bound
// alone is not kept at all); the latest used is the last to go.
//
// Threads. The store owns two threads and one lock:
// - the reading thread, on which the file list's adding reads the documents
//   given to it, one after another (startReading; DocumentAdder): the
//   file's kind, poppler's reading and this store's readForList;
// - the freeing thread, where what the program lets go of an opened file is
//   taken apart (a file let go for a newer one, a finished export's object
//   graphs): free(). A large file's objects take a second and more to free,
//   which no other thread waits for. What the reading thread's own work lets
//   go is taken apart by the reading thread instead, once that work is done
//   and before the next starts: the memory goes back where it was taken,
//   and the next reading takes it again (the C library's allocator is slow
//   to take back on one thread memory another is taking more of at the same
//   time: adding a large file while the last one is freed took five times
//   as long).
// The lock guards the kept files; a kept file is used by no thread while it
// is kept, and by the one that took it out (the export, on the main thread)
// afterwards. Every wait in the store looks at the request to end the
// program (common/termination.h), and so does the reading (pagetree.h,
// objectnesting.h, formfields.h, pdffileinput.h): a quit never waits for a
// reading. A thread the system cannot start is a failure where it is asked
// for: reading work is refused (its failed() is called), freeing is done on
// the caller's thread.

#include <qpdf/QPDFObjGen.hh>

#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "common/regularfile.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pdfreading.h"

namespace plakato {

// The objects the kept files may hold between them, as their
// cross-reference data count them (what a reading can make of them): a
// file of 50,000 numbered pages (bench/addfile.sh adds one) names some
// 100,000 objects and holds some 450 MB once read, so this keeps one such
// file, or the handful of ordinary ones a job places.
inline constexpr qint64 kMostObjectsKept = qint64(1) << 17;
inline constexpr int kMostFilesKept = 8;

class OpenedSources {
 public:
  struct Limits {
    int files = kMostFilesKept;
    qint64 objects = kMostObjectsKept;
  };
  // The stack of the reading thread: as large as the main thread's usually
  // is, for the readers that follow a file's structure by recursion within
  // the limits the reading rule measures.
  static constexpr unsigned kReadingStackBytes = 8u * 1024 * 1024;

  OpenedSources();
  explicit OpenedSources(Limits limits);
  // Drops the reading work not started, waits for the work under way (which
  // gives up at once when the program is ending), and frees what is kept,
  // unless the program is ending: then what is still to be freed is left to
  // the exit, which frees it at once.
  ~OpenedSources();
  OpenedSources(const OpenedSources&) = delete;
  OpenedSources& operator=(const OpenedSources&) = delete;

  // Whether the system started both threads when the store was made. The
  // program does not start without them (runApplication()); a store whose
  // thread did not start waits for nothing of it when it goes.
  bool threadsStarted() const { return threadsStarted_; }

  // --- the reading thread ---------------------------------------------------

  // Runs work on the reading thread after all work given before it. owner
  // names who gave it, for dropReadings(). When the thread cannot be
  // started, failed (if given) is called instead, on this thread.
  void startReading(const void* owner, std::function<void()> work, std::function<void()> failed = {});
  // Drops owner's work not started yet; with waitForRunning, also waits for
  // owner's work under way to end.
  void dropReadings(const void* owner, bool waitForRunning);

  // --- readings --------------------------------------------------------------

  // The file list's reading of the PDF at path (a regular file with a PDF
  // header), on the reading thread: the reading kept for the file's version
  // when there is one, else the file opened and read, and kept when it is
  // readable. A reading of the file under way on another thread is waited
  // for, not done twice. Throws std::bad_alloc when memory ran short and
  // TerminationStop when the program is ending (pdfreading.h).
  PdfReading readForList(const QString& path);

  // The stand-in's reading of the file at path, which was at version when
  // its placing looked at it: the reading kept for that version (waiting
  // for the file list's reading of it when it is under way), else the file
  // read now, on the calling thread, and kept when it is readable and still
  // that version. Throws as readForList.
  PdfReading readToPlace(const QString& path, const FileVersion& version);

  // What the export places of path: the opened file kept for it, taken out,
  // when the file is still the version it read; else the file opened and
  // read now, not kept. opened is empty when the reading refuses the file
  // (reading.refusal says why; "読んでいる間にファイルが変わりました" when it
  // changed while it was read). Throws as readForList.
  struct Taken {
    std::optional<OpenedPdf> opened;
    PdfReading reading;
  };
  Taken takeToExport(const QString& path);

  // The object of page pageNumber (1-based) of the file at path as a kept
  // reading of version found it; nothing when no reading of that version is
  // kept, or the page has no object of its own.
  std::optional<QPDFObjGen> pageObject(const QString& path, const FileVersion& version, int pageNumber) const;

  // Lets every kept file go (to the freeing thread).
  void letGoAll();

  // True while the freeing thread takes something apart or has something
  // to: work on the main thread that can wait (a window's drawing) waits
  // for it to end, for the C library's allocator serves that thread's
  // allocations from the arena being freed into, and it is slow to while
  // another thread frees into it.
  bool freeing() const;
  // Waits while freeing() is true: until deadline at the latest, until
  // giveUp (when given; called now and then on this thread, without the
  // store's lock) returns true, or until the program is ending. True when
  // the freeing thread has nothing left to take apart.
  bool waitWhileFreeing(std::chrono::steady_clock::time_point deadline,
                        const std::function<bool()>& giveUp = {});

  // --- freeing ---------------------------------------------------------------

  // Takes what apart on the freeing thread, after what was given before
  // (on the reading thread, once its work is done: see Threads above). Once
  // the program is ending (a request to end it) it is left to the exit
  // instead, which frees everything at once.
  void free(std::shared_ptr<void> what);
  void free(OpenedPdf opened);
  // Leaves what to the exit: for what the program lets go as it ends (the
  // run after which it quits), which taking apart one by one would only
  // keep waiting.
  static void leaveToExit(std::shared_ptr<void> what);
  // Takes apart at once, on this thread, everything kept, given to free()
  // and not taken apart yet, or left to the exit, and waits for what the
  // freeing thread is taking apart: for memory about to be needed more than
  // a quick end (a document to be kept after memory ran short). The one wait
  // of the store that does not give up when the program is ending.
  void releaseForMemory();

  // Whether a reading of path is kept: the check before a run counts a file
  // whose reading is not as read again (run/runcontrol.h: runMemoryNeed()).
  bool holds(const QString& path) const;

  // --- what tests look at ----------------------------------------------------

  // How many files this store has opened and read.
  qint64 filesRead() const;

 private:
  struct Kept {
    QString path;
    FileVersion version;
    OpenedPdf opened;
    PdfReading reading;
    std::vector<QPDFObjGen> pages;
  };
  struct Work {
    const void* owner = nullptr;
    std::function<void()> run;
  };
  class Worker;

  // With the lock held: the reading kept for path at version, made the
  // latest used; null when there is none. A kept file that is no longer that
  // version, or found changed, is let go (to *letGo, freed by the caller once
  // the lock is released).
  Kept* keptFor(const QString& path, const FileVersion& version, std::vector<OpenedPdf>* letGo);
  // The reading kept for path at version (the file's version now when none
  // is given), else the file read on this thread, a reading of it under way
  // waited for first.
  PdfReading readOnce(const QString& path, const std::optional<FileVersion>& version);
  // The file at path read on this thread; kept when readable and at version
  // (when given).
  PdfReading readAndKeep(const QString& path, const std::optional<FileVersion>& version);
  // With the lock held: keeps kept, letting older files go within the
  // limits (to *letGo).
  void keep(Kept kept, std::vector<OpenedPdf>* letGo);
  // With the lock held: lets kept_[index] go (to *letGo).
  void letGoAt(size_t index, std::vector<OpenedPdf>* letGo);
  // Without the lock: frees each of letGo.
  void free(std::vector<OpenedPdf> letGo);
  // With the lock held (by lock): waits while path is being read;
  // throws TerminationStop when the program is ending meanwhile.
  void waitUntilRead(const QString& path, std::unique_lock<std::mutex>& lock);
  bool startThread(Worker& worker);
  // With the lock held (by lock), on the reading thread: takes apart what
  // its work let go, the lock released meanwhile.
  void freeAfterReading(std::unique_lock<std::mutex>& lock);
  void readingLoop();
  void freeingLoop();

  const Limits limits_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Kept> kept_;  // the latest used last
  std::multiset<QString> beingRead_;  // paths being read (readOnce)
  qint64 filesRead_ = 0;

  std::deque<Work> readings_;
  const void* runningOwner_ = nullptr;
  bool readingRunning_ = false;
  std::deque<std::shared_ptr<void>> freed_;
  std::deque<std::shared_ptr<void>> freedAfterReading_;  // the reading thread's own
  bool freeingRunning_ = false;
  bool stopping_ = false;
  std::unique_ptr<Worker> readingThread_;
  std::unique_ptr<Worker> freeingThread_;
  bool threadsStarted_ = false;
};

}  // namespace plakato

// Fuzz target: arbitrary bytes handed to poppler as the program hands it a
// file (pdfread/popplerload.h): the scan of the bytes decides
// (popplertables.h: the sections poppler reaches, the numbers its rebuild
// takes, whether its opening rebuilds), then poppler opens what the scan
// lets through, hidden bytes and all, and counts and finds its pages as the
// file list and the preview do. The bytes are written to a file of their
// own in this run's scratch folder (scratch.h).
// Promises checked: no crash, no sanitizer report; the verdict is the same
// when asked again and when the file is scanned afresh (a copy, another
// version); a refusal names the reading rule's bound; hidden bytes lie in
// the file, in order; and, under the sanitizers, while poppler reads a file
// the scan let through no single allocation is larger than the table a file
// within the reading rule's bound can make poppler reserve (40 bytes an
// entry, its capacity the power of two from 1,024 that holds the bound and
// a rebuild's round-up of 256) and what it copies it to: poppler's tables
// stay within the rule.

#include <poppler-qt6.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QVariant>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pdfread/pdfheader.h"
#include "pdfread/pdfreading.h"
#include "pdfread/popplerload.h"
#include "pdfread/popplertables.h"
#include "scratch.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLAKATO_ALLOCATION_HOOK 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

using namespace plakato;

namespace {

constexpr int kPagesLooked = 8;

// The largest allocation poppler may make while it reads a file the scan let
// through; 0 while poppler is not reading.
std::atomic<size_t> largestAllowed{0};

#ifdef PLAKATO_ALLOCATION_HOOK
void allocated(const volatile void*, size_t size) {
  const size_t allowed = largestAllowed.load(std::memory_order_relaxed);
  if (allowed != 0 && size > allowed) __builtin_trap();  // a table beyond the rule
}
void freed(const volatile void*) {}
#endif

// What poppler's table may take for a file of fileBytes bytes: the capacity
// it reserves for the bound (and a rebuild's round-up), twice for the copy
// realloc makes.
size_t tableBytesAllowed(qint64 fileBytes) {
  const qint64 entries = highestObjectNumberAllowed(fileBytes) + 1 + 256;
  qint64 capacity = 1024;
  while (capacity < entries) capacity *= 2;
  return size_t(capacity) * 40 * 2;
}

void silence(const QString&, const QVariant&) {}

bool sameVerdict(const PopplerTables& one, const PopplerTables& other) {
  return one.refusal == other.refusal && one.hidden == other.hidden && one.rebuiltRefusal == other.rebuiltRefusal &&
         one.sectionsSize == other.sectionsSize && one.openingRebuilds == other.openingRebuilds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (fuzz::scratchFolder().isEmpty()) __builtin_trap();  // no scratch folder: nothing would run as meant
  Poppler::setDebugErrorFunction(&silence, QVariant());
#ifdef PLAKATO_ALLOCATION_HOOK
  __sanitizer_install_malloc_and_free_hooks(&allocated, &freed);
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!hasPdfHeader(bytes.left(kPdfHeaderSearchBytes))) return 0;  // never read as PDF
  const fuzz::ScratchFile input(bytes);
  const std::shared_ptr<const PopplerTables> verdict = popplerTables(input.path());
  if (!verdict) __builtin_trap();  // a file the scan can read
  if (popplerTables(input.path()) != verdict) __builtin_trap();  // kept
  {
    const fuzz::ScratchFile copy(bytes, QStringLiteral("copy"));
    const std::shared_ptr<const PopplerTables> afresh = popplerTables(copy.path());
    if (!afresh || !sameVerdict(*afresh, *verdict)) __builtin_trap();
  }
  const qint64 bound = highestObjectNumberAllowed(qint64(size));
  if (verdict->sectionsSize - 1 > bound && verdict->refusal.isEmpty()) __builtin_trap();
  qint64 last = 0;
  for (const ByteRange& range : verdict->hidden) {
    if (range.begin < last || range.end <= range.begin || range.end > qint64(size)) __builtin_trap();
    last = range.end;
  }
  if (!verdict->hidden.empty() && verdict->rebuiltRefusal.isEmpty()) __builtin_trap();

  // poppler opens what the scan lets through, and finds the pages.
  largestAllowed = tableBytesAllowed(qint64(size));
  {
    const PopplerOpening opening = openInPoppler(input.path());
    if (!opening.refusal.isEmpty() && opening.document) __builtin_trap();
    if (opening.document && !opening.document->isLocked()) {
      const int pages = opening.document->numPages();
      for (int page = 0; page < pages && page < kPagesLooked; ++page) {
        const std::unique_ptr<Poppler::Page> found = opening.document->page(page);
        if (found) found->pageSizeF();
      }
    }
  }
  largestAllowed = 0;
  return 0;
}

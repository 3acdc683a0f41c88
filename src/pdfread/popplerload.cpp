#include "pdfread/popplerload.h"

#include <poppler-qt6.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "pdfread/popplertables.h"

namespace plakato {

PopplerFile::PopplerFile(const QString& path, std::vector<ByteRange> hidden, std::function<bool()> failRead)
    : path_(path), hidden_(std::move(hidden)), failRead_(std::move(failRead)), block_(new char[kBlockBytes]) {}

PopplerFile::~PopplerFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool PopplerFile::openFile() {
  struct stat status {};
  int why = 0;
  descriptor_ = openRegularFileDescriptor(path_, &status, &why);
  if (descriptor_ < 0) return false;
  size_ = qint64(status.st_size);
  return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PopplerFile::readData(char* data, qint64 maxSize) {
  if (failRead_ && failRead_()) return -1;
  const qint64 from = pos();
  if (from < blockStart_ || from >= blockStart_ + blockLength_) {
    if (!fill(from)) return -1;
  }
  const qint64 count = std::min(maxSize, blockStart_ + blockLength_ - from);
  if (count <= 0) return 0;
  std::copy_n(block_.get() + (from - blockStart_), count, data);
  return count;
}

bool PopplerFile::fill(qint64 from) {
  blockStart_ = from;
  blockLength_ = 0;
  const qint64 wanted = std::max<qint64>(0, std::min(kBlockBytes, size_ - from));
  ssize_t got = 0;
  do {
    got = ::pread(descriptor_, block_.get(), size_t(wanted), off_t(from));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return false;
  blockLength_ = got;
  // The hidden stretches that meet what was read, found from the first
  // that ends past its start.
  const qint64 to = from + got;
  auto range = std::upper_bound(hidden_.begin(), hidden_.end(), from,
                                [](qint64 offset, const ByteRange& hidden) { return offset < hidden.end; });
  for (; range != hidden_.end() && range->begin < to; ++range) {
    const qint64 begin = std::max(range->begin, from);
    const qint64 end = std::min(range->end, to);
    std::fill(block_.get() + (begin - from), block_.get() + (end - from), 'x');
  }
  return true;
}

PopplerOpening openInPoppler(const QString& path, const std::function<bool()>& giveUp,
                             std::function<bool()> failRead) {
  PopplerOpening opening;
  const std::shared_ptr<const PopplerTables> verdict = popplerTables(path, giveUp);
  if (!verdict && giveUp && giveUp()) {
    opening.gaveUp = true;
    return opening;
  }
  // (A file that cannot be scanned cannot be read: poppler says so itself.)
  if (verdict && !verdict->refusal.isEmpty()) {
    opening.refusal = verdict->refusal;
    return opening;
  }
  const bool hiding = verdict && !verdict->hidden.empty();
  if (!hiding && !failRead) {
    // poppler opens a file by its Qt path, as UTF-8: a name that is not is
    // reached through a descriptor opened by its bytes.
    const DescriptorPath reached(path);
    opening.document = Poppler::Document::load(reached.name());
    return opening;
  }
  auto file = std::make_unique<PopplerFile>(path, hiding ? verdict->hidden : std::vector<ByteRange>{},
                                            std::move(failRead));
  if (file->openFile()) opening.document = Poppler::Document::load(file.get());
  opening.file = std::move(file);
  if (hiding && opening.document && opening.document->xrefWasReconstructed()) {
    // poppler's opening rebuilt the table: from the file's true bytes its
    // rebuild would have numbered objects beyond the bound.
    opening.document.reset();
    opening.refusal = verdict->rebuiltRefusal;
  }
  return opening;
}

}  // namespace plakato

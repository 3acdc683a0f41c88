#include "pdfread/rebuiltobjects.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "common/regularfile.h"
#include "common/termination.h"
#include "pdfread/pdfheader.h"
#include "pdfread/pdfreading.h"

namespace plakato {

namespace {

// poppler's line buffer: 255 bytes and the NUL that ends them.
constexpr int kLineBuffer = 256;
constexpr size_t kReadBytes = 64 * 1024;

// The file's bytes from poppler's start (its header) to the size it had
// when opened, read a block at a time.
class FileBytes {
 public:
  FileBytes(int descriptor, qint64 begin, qint64 end, const std::function<bool()>& giveUp)
      : descriptor_(descriptor), next_(begin), end_(end), giveUp_(giveUp), block_(new char[kReadBytes]) {}

  bool gaveUp() const { return gaveUp_; }
  bool failed() const { return failed_; }

  // The next byte without taking it; -1 at the end.
  int look() {
    if (at_ == length_ && !refill()) return -1;
    return static_cast<unsigned char>(block_[at_]);
  }

  // One line as poppler reads it into line (at most 255 bytes, then a NUL;
  // the bytes of line past that NUL stay as they were); false, line
  // untouched, at the end.
  bool getLine(char* line) {
    if (look() < 0) return false;
    int stored = 0;
    while (stored < kLineBuffer - 1) {
      if (look() < 0) break;
      const char* from = block_.get() + at_;
      const size_t room = std::min(size_t(kLineBuffer - 1 - stored), length_ - at_);
      size_t plain = 0;
      while (plain < room && from[plain] != '\n' && from[plain] != '\r') ++plain;
      std::memcpy(line + stored, from, plain);
      stored += int(plain);
      at_ += plain;
      if (plain == room) continue;
      // A line end: LF, CR, or CR LF.
      const char end = block_[at_++];
      if (end == '\r' && look() == '\n') ++at_;
      break;
    }
    line[stored] = '\0';
    return true;
  }

 private:
  bool refill() {
    if (gaveUp_ || failed_ || next_ >= end_) return false;
    stopIfTerminationRequested();
    if (giveUp_ && giveUp_()) {
      gaveUp_ = true;
      return false;
    }
    const size_t wanted = size_t(std::min<qint64>(qint64(kReadBytes), end_ - next_));
    ssize_t got = 0;
    do {
      got = ::pread(descriptor_, block_.get(), wanted, off_t(next_));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      // Cut short or failed: poppler reads no further either; the scan has
      // not seen the whole file.
      failed_ = got < 0;
      end_ = next_;
      return false;
    }
    next_ += got;
    at_ = 0;
    length_ = size_t(got);
    return true;
  }

  const int descriptor_;
  qint64 next_;
  qint64 end_;
  const std::function<bool()>& giveUp_;
  std::unique_ptr<char[]> block_;
  size_t at_ = 0;
  size_t length_ = 0;
  bool gaveUp_ = false;
  bool failed_ = false;
};

// The blanks poppler's lexer skips at a line's start (its NUL ends the text).
bool lexerBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
// The blanks the C library's isspace() gives in the program's locales.
bool blank(char c) { return lexerBlank(c) || c == '\v'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

char* skipLexerBlanks(char* p) {
  while (*p && lexerBlank(*p)) ++p;
  return p;
}

// The number at p as atoi() reads it: the digits as strtol() reads them
// (LONG_MAX past it), then kept to an int.
int leadingNumber(const char* p) {
  unsigned long value = 0;
  for (; digit(*p); ++p) {
    const unsigned long digitValue = static_cast<unsigned long>(*p - '0');
    if (value > (LONG_MAX - digitValue) / 10) {
      value = LONG_MAX;
      break;
    }
    value = value * 10 + digitValue;
  }
  return static_cast<int>(static_cast<unsigned int>(value));
}

// Past the digits at p and what may follow them before the next word: one
// blank and the blanks after it, or, where the text ends, the next line.
// Nothing when something else follows the digits.
char* nextWord(FileBytes& bytes, char* line, char* p) {
  do {
    ++p;
  } while (*p && digit(*p));
  if (*p != '\0' && !blank(*p)) return nullptr;
  if (*p == '\0') {
    bytes.getLine(line);  // at the end, the line as it was
    p = line;
  } else {
    ++p;
  }
  while (*p && blank(*p)) ++p;
  return p;
}

// The object number of "N G obj" at p (a digit), reading the next lines
// where its words begin them; 0 when there is none.
int objectNumberAt(FileBytes& bytes, char* line, char* p) {
  const int number = leadingNumber(p);
  if (number <= 0) return 0;
  p = nextWord(bytes, line, p);
  if (!p || !digit(*p)) return 0;
  p = nextWord(bytes, line, p);
  if (!p || std::strncmp(p, "obj", 3) != 0) return 0;
  return number;
}

// Where poppler's stream begins: its header, when it is within the first
// bytes (pdfheader.h); else the file's first byte.
qint64 headerOffset(int descriptor) {
  char head[kPdfHeaderSearchBytes];
  ssize_t got = 0;
  do {
    got = ::pread(descriptor, head, sizeof head, 0);
  } while (got < 0 && errno == EINTR);
  for (ssize_t i = 0; i + 5 < got; ++i) {
    if (std::memcmp(head + i, "%PDF-", 5) == 0) return i;
  }
  return 0;
}

// The files scanned last, by path and version: the preview opens the file
// of the page it draws for each drawing, and its size for each, and the
// scan of a large file takes a good part of a second.
class ScannedFiles {
 public:
  std::optional<qint64> highest(const QString& path, const FileVersion& version) {
    const std::lock_guard lock(mutex_);
    for (const Scanned& scanned : scanned_) {
      if (scanned.path == path && scanned.version == version) return scanned.highest;
    }
    return std::nullopt;
  }
  void note(const QString& path, const FileVersion& version, qint64 highest) {
    const std::lock_guard lock(mutex_);
    if (scanned_.size() == kKept) scanned_.pop_front();
    scanned_.push_back(Scanned{path, version, highest});
  }

 private:
  static constexpr size_t kKept = 32;
  struct Scanned {
    QString path;
    FileVersion version;
    qint64 highest;
  };
  std::mutex mutex_;
  std::deque<Scanned> scanned_;
};

ScannedFiles& scannedFiles() {
  static ScannedFiles files;
  return files;
}

}  // namespace

std::optional<qint64> highestRebuiltObjectNumber(const QString& path, const std::function<bool()>& giveUp) {
  struct stat status {};
  int why = 0;
  const int descriptor = openRegularFileDescriptor(path, &status, &why);
  if (descriptor < 0) return std::nullopt;
  struct Closing {
    int descriptor;
    ~Closing() { ::close(descriptor); }
  } closing{descriptor};
  const FileVersion version = fileVersionOf(status);
  if (const std::optional<qint64> known = scannedFiles().highest(path, version)) return known;

  FileBytes bytes(descriptor, headerOffset(descriptor), qint64(status.st_size), giveUp);
  qint64 highest = 0;
  // poppler's buffer keeps what a line leaves of the ones before it; it
  // starts as nothing.
  char line[kLineBuffer] = {};
  while (bytes.getLine(line)) {
    char* p = skipLexerBlanks(line);
    // The line, then what follows each "endobj" in it: poppler ends the
    // text before at the "endobj" (a NUL written over its "e") and looks on
    // from after it, in the buffer as the lines read meanwhile left it.
    bool again = true;
    for (char* endobj = std::strstr(p, "endobj"); endobj || again; endobj = std::strstr(p, "endobj")) {
      again = endobj != nullptr;
      if (endobj) *endobj = '\0';
      if (digit(*p)) highest = std::max<qint64>(highest, objectNumberAt(bytes, line, p));
      if (endobj) p = skipLexerBlanks(endobj + 6);
    }
  }
  if (bytes.gaveUp() || bytes.failed()) return std::nullopt;
  scannedFiles().note(path, version, highest);
  return highest;
}

QString rebuiltObjectNumberProblem(const QString& path, const std::function<bool()>& giveUp) {
  const std::optional<FileVersion> version = regularFileVersion(path);
  if (!version) return QString();
  const std::optional<qint64> highest = highestRebuiltObjectNumber(path, giveUp);
  // (A file that grew meanwhile is allowed no more: the bound of the size
  // first seen.)
  const qint64 allowed = highestObjectNumberAllowed(version->size);
  if (!highest || *highest <= allowed) return QString();
  return objectNumberTooHighReason(*highest, allowed);
}

}  // namespace plakato

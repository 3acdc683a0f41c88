#include "pdfread/rebuiltobjects.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "common/regularfile.h"
#include "common/termination.h"
#include "pdfread/pdfheader.h"
#include "pdfread/keptscans.h"
#include "pdfread/pdfreading.h"
#include "pdfread/popplersyntax.h"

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

  // Where the next byte lies in the file.
  qint64 position() const { return next_ - qint64(length_) + qint64(at_); }

  // One line as poppler reads it into line (at most 255 bytes, then a NUL;
  // the bytes of line past that NUL stay as they were), and where each byte
  // stored came from into origins; false, line untouched, at the end.
  bool getLine(char* line, qint64* origins) {
    if (look() < 0) return false;
    int stored = 0;
    while (stored < kLineBuffer - 1) {
      if (look() < 0) break;
      const char* from = block_.get() + at_;
      const size_t room = std::min(size_t(kLineBuffer - 1 - stored), length_ - at_);
      size_t plain = 0;
      while (plain < room && from[plain] != '\n' && from[plain] != '\r') ++plain;
      std::memcpy(line + stored, from, plain);
      for (size_t i = 0; i < plain; ++i) origins[stored + int(i)] = position() + qint64(i);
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

// poppler's line buffer, and where each of its bytes came from in the file.
struct Line {
  char text[kLineBuffer] = {};
  qint64 origins[kLineBuffer] = {};
  bool read(FileBytes& bytes) { return bytes.getLine(text, origins); }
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
char* nextWord(FileBytes& bytes, Line& line, char* p) {
  do {
    ++p;
  } while (*p && digit(*p));
  if (*p != '\0' && !blank(*p)) return nullptr;
  if (*p == '\0') {
    line.read(bytes);  // at the end, the line as it was
    p = line.text;
  } else {
    ++p;
  }
  while (*p && blank(*p)) ++p;
  return p;
}

// The object number of "N G obj" at p (a digit), reading the next lines
// where its words begin them; 0 when there is none. Where the digits of
// the number lie in the file go to *digits.
int objectNumberAt(FileBytes& bytes, Line& line, char* p, std::vector<qint64>* digits) {
  const int number = leadingNumber(p);
  if (number <= 0) return 0;
  digits->clear();
  for (const char* d = p; digit(*d); ++d) digits->push_back(line.origins[d - line.text]);
  p = nextWord(bytes, line, p);
  if (!p || !digit(*p)) return 0;
  p = nextWord(bytes, line, p);
  if (!p || std::strncmp(p, "obj", 3) != 0) return 0;
  return number;
}

// Where the numbers beyond the bound are written, and how high they go.
class Beyond {
 public:
  Beyond(RebuiltNumbers& found, qint64 bound) : found_(found), bound_(bound) {}

  // A number the rebuild would make room for, written at the bytes of
  // offsets (in order, each one byte).
  void note(qint64 number, const std::vector<qint64>& offsets) {
    found_.highest = std::max(found_.highest, number);
    if (number <= bound_) return;
    if (++noted_ > kMostHiddenNumbers) {
      found_.tooMany = true;
      return;
    }
    for (const qint64 offset : offsets) {
      if (!found_.beyond.empty() && found_.beyond.back().end == offset) {
        ++found_.beyond.back().end;
      } else {
        found_.beyond.push_back(ByteRange{offset, offset + 1});
      }
    }
  }

 private:
  RebuiltNumbers& found_;
  const qint64 bound_;
  int noted_ = 0;
};

// The /Size of the trailer dictionary poppler's rebuild reads from offset
// (the line's "trailer" and on): its table is made that large when the
// rebuild takes it. Each int /Size of it counts, duplicates too.
void noteTrailerSizes(PdfByteSource& source, qint64 offset, qint64* budget, Beyond& beyond) {
  struct Size {
    qint64 value;
    qint64 begin;
    qint64 end;
  };
  std::vector<Size> sizes;
  bool many = false;
  PdfParser parser(source, offset, false, budget);
  const PdfValue trailer = parser.next(false, [&](const PdfDictEntry& entry) {
    if (!entry.key.isName("Size") || entry.value.kind != PdfValue::Int || entry.value.number <= 0) return;
    if (sizes.size() == size_t(kMostHiddenNumbers)) {
      many = true;
      return;
    }
    sizes.push_back(Size{entry.value.number, entry.value.begin, entry.value.end});
  });
  if (trailer.kind != PdfValue::Dict) return;
  std::vector<qint64> offsets;
  for (const Size& size : sizes) {
    offsets.clear();
    for (qint64 at = size.begin; at < size.end; ++at) offsets.push_back(at);
    beyond.note(size.value - 1, offsets);
  }
  if (many) beyond.note(std::numeric_limits<qint64>::max(), {});
}

KeptScans<RebuiltNumbers>& scannedFiles() {
  static KeptScans<RebuiltNumbers> files;
  return files;
}

}  // namespace

qint64 popplerStreamStart(int descriptor) {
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

std::shared_ptr<const RebuiltNumbers> rebuiltNumbers(const QString& path, const std::function<bool()>& giveUp) {
  const ScannedFile scanned(path);
  if (!scanned.opened()) return nullptr;
  const int descriptor = scanned.descriptor();
  const FileVersion version = scanned.version();
  if (std::shared_ptr<const RebuiltNumbers> known = scannedFiles().find(path, version)) return known;

  const qint64 size = scanned.size();
  auto found = std::make_shared<RebuiltNumbers>();
  Beyond beyond(*found, highestObjectNumberAllowed(size));
  FileBytes bytes(descriptor, popplerStreamStart(descriptor), size, giveUp);
  // The trailers are read where poppler reads them, from the file; all of
  // them together no more than twice the file and a megabyte (poppler reads
  // a trailer that runs on over the ones after it again for each of them).
  PdfByteSource trailers(descriptor, size, giveUp);
  qint64 trailerBudget = 2 * size + (qint64(1) << 20);
  std::vector<qint64> digits;
  // poppler's buffer keeps what a line leaves of the ones before it; it
  // starts as nothing.
  Line line;
  while (true) {
    // Where poppler takes the line to begin, and then what follows each
    // "endobj" in it (for a trailer's dictionary, read from the file).
    qint64 position = bytes.position();
    if (!line.read(bytes)) break;
    char* p = skipLexerBlanks(line.text);
    // The line, then what follows each "endobj" in it: poppler ends the
    // text before at the "endobj" (a NUL written over its "e") and looks on
    // from after it, in the buffer as the lines read meanwhile left it.
    bool again = true;
    for (char* endobj = std::strstr(p, "endobj"); endobj || again; endobj = std::strstr(p, "endobj")) {
      again = endobj != nullptr;
      qint64 skipped = 0;
      if (endobj) {
        *endobj = '\0';
        skipped = endobj - p;
      }
      if (std::strncmp(p, "trailer", 7) == 0) {
        noteTrailerSizes(trailers, position + 7, &trailerBudget, beyond);
      } else if (digit(*p)) {
        const int number = objectNumberAt(bytes, line, p, &digits);
        if (number > 0) beyond.note(number, digits);
      }
      if (endobj) {
        p = endobj + 6;
        position += skipped + 6;
        while (*p && lexerBlank(*p)) {
          ++p;
          ++position;
        }
      }
    }
  }
  if (bytes.gaveUp() || bytes.failed() || trailers.stopped()) return nullptr;
  found->tangled = trailerBudget <= 0;
  scannedFiles().note(path, version, found);
  return found;
}

std::optional<qint64> highestRebuiltObjectNumber(const QString& path, const std::function<bool()>& giveUp) {
  const std::shared_ptr<const RebuiltNumbers> found = rebuiltNumbers(path, giveUp);
  if (!found) return std::nullopt;
  return found->highest;
}

}  // namespace plakato

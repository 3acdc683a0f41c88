#include "pdfread/popplertables.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <set>

#include "common/regularfile.h"
#include "common/termination.h"
#include "pdfread/keptscans.h"
#include "pdfread/pagetree.h"
#include "pdfread/pdfreading.h"
#include "pdfread/readingbudget.h"
#include "pdfread/popplersyntax.h"

namespace plakato {

namespace {

// How much of the file's end poppler looks through for "startxref", and in
// what pieces (PDFDoc::getStartXRef: 24,576 bytes, 1,024 at a time, each
// overlapping the last by 16).
constexpr qint64 kStartXRefSearch = 24576;
constexpr qint64 kSearchPiece = 1024;
// How much of the file's start poppler looks through for the end of a
// linearized file's first object.
constexpr qint64 kLinearizationSearch = 1024;

// The C library's isspace() in the program's locales.
bool cSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// poppler's lexer's white space (without NUL, which ends its text here).
bool lexerSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Up to count bytes of the file from offset.
std::vector<char> bytesAt(PdfByteSource& bytes, qint64 offset, qint64 count) {
  std::vector<char> read;
  for (qint64 at = offset; at < offset + count; ++at) {
    const int c = bytes.at(at);
    if (c < 0) break;
    read.push_back(char(c));
  }
  return read;
}

// Where poppler's startxref says the last section is (0 for none: then it
// rebuilds the table).
qint64 startXRef(PdfByteSource& bytes) {
  const qint64 size = bytes.size();
  const qint64 searched = std::min(kStartXRefSearch, size);
  for (qint64 piece = 0; (kSearchPiece - 16) * piece < searched; ++piece) {
    const qint64 back = (kSearchPiece - 16) * piece + kSearchPiece;
    std::vector<char> read = bytesAt(bytes, size - std::min(back, size), kSearchPiece);
    read.push_back('\0');
    const qint64 n = qint64(read.size()) - 1;
    for (qint64 i = n - 9; i >= 0; --i) {
      if (std::memcmp(read.data() + i, "startxref", 9) != 0) continue;
      qint64 at = i + 9;
      while (read[size_t(at)] && cSpace(static_cast<unsigned char>(read[size_t(at)]))) ++at;
      long long offset = 0;
      for (; read[size_t(at)] >= '0' && read[size_t(at)] <= '9'; ++at) {
        const long long digit = read[size_t(at)] - '0';
        if (offset > (LLONG_MAX - digit) / 10) break;
        offset = 10 * offset + digit;
      }
      return offset;
    }
  }
  return 0;
}

// Where a linearized file's first section begins: after the first "endobj"
// of the file's first kilobyte and the blanks after it (0 for none).
qint64 linearizedStart(PdfByteSource& bytes) {
  std::vector<char> read = bytesAt(bytes, 0, kLinearizationSearch);
  read.push_back('\0');
  const qint64 n = qint64(read.size()) - 1;
  for (qint64 i = 0; i + 6 <= n; ++i) {
    if (std::memcmp(read.data() + i, "endobj", 6) != 0) continue;
    qint64 at = i + 6;
    while (read[size_t(at)] && lexerSpace(static_cast<unsigned char>(read[size_t(at)]))) ++at;
    return at;
  }
  return 0;
}

// What the file's first object says as a linearization dictionary: whether
// poppler may take it for one, which makes it begin at linearizedStart()
// instead of the startxref (a /Linearized entry; whether poppler does also
// depends on its value and on /L, which this does not weigh: both
// beginnings are followed), and the pages poppler then counts (/N, when /L
// is the file's size): it makes room for each in its hint tables and its
// pages (36 bytes and 8 a page) before it reads any.
struct Linearization {
  bool mayBe = false;
  long long pages = 0;
};

Linearization linearization(PdfByteSource& bytes, qint64 start, qint64* budget) {
  PdfParser parser(bytes, start, false, budget);
  const PdfValue number = parser.next();
  const PdfValue generation = parser.next();
  const PdfValue keyword = parser.next();
  bool linearized = false;
  bool lengthIsTheFiles = false;
  long long pages = 0;
  const PdfValue dictionary = parser.next(false, [&](const PdfDictEntry& entry) {
    const PdfValue& value = entry.value;
    linearized = linearized || entry.key.isName("Linearized");
    if (entry.key.isName("L") && value.kind == PdfValue::Int && value.number == bytes.size()) lengthIsTheFiles = true;
    if (entry.key.isName("N") && value.kind == PdfValue::Int) pages = std::max(pages, value.number);
  });
  Linearization found;
  found.mayBe = number.kind == PdfValue::Int && generation.kind == PdfValue::Int && keyword.isCommand("obj") &&
                dictionary.kind == PdfValue::Dict && linearized;
  if (found.mayBe && lengthIsTheFiles) found.pages = pages;
  return found;
}

// One section as poppler's XRef::readXRef reads it from an offset.
struct Section {
  // poppler reads it without an error of its own (an xref stream's
  // entries, which would need decoding, are not weighed: see mayRebuild).
  bool read = false;
  // It names a stream (an xref stream, or a trailer's /XRefStm) whose
  // entries poppler may fail to read.
  bool mayRebuild = false;
  // How its trailer names the catalog: by a reference, by something else.
  bool rootByReference = false;
  bool rootOtherwise = false;
  // The largest table size it names (first + n, /Size, /Index).
  long long size = 0;
  // The sections it names (/Prev, /XRefStm).
  std::vector<long long> next;
};

class SectionReader {
 public:
  SectionReader(PdfByteSource& bytes, qint64 start, qint64* budget) : bytes_(bytes), start_(start), budget_(budget) {}

  Section read(long long offset) const {
    Section section;
    if (offset < 0 || offset > LLONG_MAX - start_) return section;
    PdfParser parser(bytes_, start_ + offset, true, budget_);
    const PdfValue first = parser.next(true);
    if (first.isCommand("xref")) {
      readTable(parser, section);
    } else if (first.kind == PdfValue::Int) {
      readStream(parser, section);
    }
    return section;
  }

 private:
  // A table: subsections of "first n" and n entries each, then "trailer"
  // and its dictionary.
  static void readTable(PdfParser& parser, Section& section) {
    while (true) {
      const PdfValue first = parser.next(true);
      if (first.isCommand("trailer")) break;
      if (first.kind != PdfValue::Int) return;
      const PdfValue count = parser.next(true);
      if (count.kind != PdfValue::Int) return;
      const long long from = first.number;
      const long long n = count.number;
      if (from < 0 || n < 0 || from > INT_MAX - n) return;
      section.size = std::max(section.size, from + n);
      for (long long i = 0; i < n; ++i) {
        const PdfValue offset = parser.next(true);
        const PdfValue generation = parser.next(true);
        const PdfValue type = parser.next(true);
        if (!offset.isInteger() || generation.kind != PdfValue::Int ||
            !(type.isCommand("n") || type.isCommand("f"))) {
          return;
        }
      }
    }
    const PdfValue trailer = parser.next(false, [&section](const PdfDictEntry& entry) {
      const PdfValue& value = entry.value;
      if (entry.key.isName("Prev")) {
        if (value.isInteger()) section.next.push_back(value.number);
        if (value.kind == PdfValue::Ref) section.next.push_back(static_cast<unsigned int>(value.number));
      } else if (entry.key.isName("XRefStm")) {
        if (value.isInteger()) {
          section.next.push_back(value.number);
          section.mayRebuild = true;
        }
      } else if (entry.key.isName("Size")) {
        if (value.kind == PdfValue::Int) section.size = std::max(section.size, value.number);
      } else if (entry.key.isName("Root")) {
        (value.kind == PdfValue::Ref ? section.rootByReference : section.rootOtherwise) = true;
      }
    });
    section.read = trailer.kind == PdfValue::Dict;
  }

  // An xref stream: "N G obj" and a stream's dictionary; its /Size, each
  // pair of its /Index, its /Prev.
  static void readStream(PdfParser& parser, Section& section) {
    if (parser.next(true).kind != PdfValue::Int || !parser.next(true).isCommand("obj")) return;
    Section named;
    const PdfValue stream = parser.next(false, [&named](const PdfDictEntry& entry) {
      const PdfValue& value = entry.value;
      if (entry.key.isName("Size")) {
        if (value.kind == PdfValue::Int && value.number >= 0) named.size = std::max(named.size, value.number);
      } else if (entry.key.isName("Index")) {
        named.size = std::max(named.size, entry.pairsEnd);
      } else if (entry.key.isName("Prev")) {
        if (value.isInteger() && value.number >= 0) named.next.push_back(value.number);
      } else if (entry.key.isName("Root")) {
        (value.kind == PdfValue::Ref ? named.rootByReference : named.rootOtherwise) = true;
      }
    });
    if (stream.kind != PdfValue::Stream) return;
    section = std::move(named);
    section.read = true;
    section.mayRebuild = true;
  }

  PdfByteSource& bytes_;
  const qint64 start_;
  qint64* budget_;
};

// What the sections poppler can reach name, and whether its opening
// certainly rebuilds the table; stops at the first size beyond bound + 1.
struct Sections {
  long long size = 0;
  long long linearizedPages = 0;
  bool openingRebuilds = false;
  bool tangled = false;
};

Sections readSections(PdfByteSource& bytes, qint64 start, qint64 bound) {
  Sections found;
  qint64 budget = 2 * bytes.size() + (qint64(1) << 20);
  const SectionReader reader(bytes, start, &budget);
  const qint64 fromStartXRef = startXRef(bytes);
  const qint64 fromFirstObject = linearizedStart(bytes);
  const Linearization firstObject = linearization(bytes, start, &budget);
  found.linearizedPages = firstObject.pages;
  const bool linearized = fromFirstObject > 0 && firstObject.mayBe;

  // Whether poppler's opening, from a beginning it may take, certainly
  // rebuilds: no beginning, a section it cannot read, a trailer that does
  // not name the catalog by a reference.
  auto rebuildsFrom = [&](qint64 offset) {
    if (offset == 0) return true;
    const Section first = reader.read(offset);
    if (!first.read) return true;
    if (first.mayRebuild) return false;
    return !first.rootByReference;
  };
  found.openingRebuilds = rebuildsFrom(fromStartXRef) && (!linearized || rebuildsFrom(fromFirstObject));

  // Every section any beginning reaches, each once.
  std::set<long long> seen;
  std::deque<long long> waiting;
  for (const qint64 offset : {fromStartXRef, fromFirstObject}) {
    if (offset > 0) waiting.push_back(offset);
  }
  while (!waiting.empty()) {
    const long long offset = waiting.front();
    waiting.pop_front();
    if (!seen.insert(offset).second) continue;
    const Section section = reader.read(offset);
    found.size = std::max(found.size, section.size);
    if (found.size - 1 > bound) break;
    for (const long long next : section.next) waiting.push_back(next);
    if (budget <= 0) break;
  }
  found.tangled = budget <= 0;
  return found;
}

KeptScans<PopplerTables>& keptVerdicts() {
  static KeptScans<PopplerTables> verdicts;
  return verdicts;
}

}  // namespace

QString tangledSectionsReason() {
  return QStringLiteral("ファイルが壊れているため読めません（相互参照表の区分が重なり合っています）");
}

std::shared_ptr<const PopplerTables> popplerTables(const QString& path, const std::function<bool()>& giveUp) {
  const ScannedFile scanned(path);
  if (!scanned.opened()) return nullptr;
  const FileVersion version = scanned.version();
  if (std::shared_ptr<const PopplerTables> known = keptVerdicts().find(path, version)) return known;

  // (A file that grew meanwhile is allowed no more: the bound of the size
  // first seen.)
  const qint64 size = scanned.size();
  const qint64 bound = highestObjectNumberAllowed(size);
  auto verdict = std::make_shared<PopplerTables>();
  PdfByteSource bytes(scanned.descriptor(), size, giveUp);
  const Sections sections = readSections(bytes, popplerStreamStart(scanned.descriptor()), bound);
  if (bytes.stopped()) return nullptr;
  verdict->sectionsSize = sections.size;
  verdict->openingRebuilds = sections.openingRebuilds;
  if (sections.size - 1 > bound) {
    verdict->refusal = objectNumberTooHighReason(sections.size - 1, bound);
  } else if (sections.linearizedPages > kMostPagesPerSource) {
    verdict->refusal = tooManyPagesReason();
  } else if (sections.tangled) {
    verdict->refusal = tangledSectionsReason();
  } else {
    const std::shared_ptr<const RebuiltNumbers> rebuilt = rebuiltNumbers(path, giveUp);
    if (!rebuilt) return nullptr;
    if (rebuilt->tangled) {
      verdict->refusal = tangledSectionsReason();
    } else if (rebuilt->highest > bound) {
      const QString reason = objectNumberTooHighReason(rebuilt->highest, bound);
      if (sections.openingRebuilds || rebuilt->tooMany) {
        verdict->refusal = reason;
      } else {
        verdict->hidden = rebuilt->beyond;
        verdict->rebuiltRefusal = reason;
      }
    }
  }
  keptVerdicts().note(path, version, verdict);
  return verdict;
}

QString popplerTablesProblem(const QString& path, const std::function<bool()>& giveUp) {
  const std::shared_ptr<const PopplerTables> verdict = popplerTables(path, giveUp);
  return verdict ? verdict->refusal : QString();
}

}  // namespace plakato

#pragma once
// A PDF's bytes read as poppler 22.12 (Debian 12's, the one the program
// uses) reads them where it sizes its cross-reference table: its lexer and
// its parser over the file's bytes, without building its objects. What
// poppler makes of the bytes there decides how large a table it allocates
// (popplertables.h), so the tokens are poppler's exactly: its white space
// and delimiters, its numbers (an int, past that a 64-bit integer, past
// that a real), its names (with their #xx escapes, read as C strings), its
// strings, its commands of at most 127 characters, and its parser's two
// tokens of look-ahead, references ("N G R"), nesting of at most 500
// levels, dictionaries whose keys are not names, and the inline image's
// "ID" that its look-ahead stops at.
//
// The file is read in pieces of 64 KB, and each piece read looks at the
// request to end the program (common/termination.h) and at the caller's
// giving up; what one scan may read in all is bounded by its caller
// (PdfLexer::setBudget), so that a file made of sections that overlap
// cannot make the scan read it again and again.

#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>

namespace plakato {

// The bytes of a file read where asked, a piece at a time.
class PdfByteSource {
 public:
  // The file open at descriptor, of size bytes; giveUp (when given) is
  // asked at each piece read.
  PdfByteSource(int descriptor, qint64 size, const std::function<bool()>& giveUp);
  ~PdfByteSource();
  PdfByteSource(const PdfByteSource&) = delete;
  PdfByteSource& operator=(const PdfByteSource&) = delete;

  // The byte at offset, -1 outside the file and once the reading stopped
  // (given up or failed). Throws TerminationStop once the program is asked
  // to end.
  int at(qint64 offset) {
    const quint64 into = quint64(offset - start_);
    if (into < quint64(length_)) return static_cast<unsigned char>(block_[into]);
    return load(offset);
  }
  qint64 size() const { return size_; }
  // Whether the reading stopped before the caller was done: given up, or
  // the file could not be read.
  bool stopped() const { return gaveUp_ || failed_; }

 private:
  int load(qint64 offset);

  const int descriptor_;
  const qint64 size_;
  const std::function<bool()>& giveUp_;
  std::unique_ptr<char[]> block_;
  qint64 start_ = 0;
  qint64 length_ = 0;
  bool gaveUp_ = false;
  bool failed_ = false;
};

// One token of poppler's lexer, or one object of its parser (a dictionary,
// an array or a stream only as its kind).
struct PdfValue {
  enum Kind : quint8 { Eof, Error, None, Null, Bool, Int, Int64, Real, String, Name, Command, Ref, Array, Dict, Stream };
  Kind kind = Null;
  // An Int's or an Int64's value, a Ref's object number.
  long long number = 0;
  // A Ref's generation.
  int generation = 0;
  // A Name's first bytes as poppler compares them (up to its first NUL; a
  // name longer than kKeptName bytes is kept as its first ones and
  // longName set), a Command's text.
  std::string text;
  bool longName = false;
  // Where the token began and ended in the file (for an object: its first
  // token's).
  qint64 begin = 0;
  qint64 end = 0;

  bool isCommand(const char* command) const { return kind == Command && text == command; }
  bool isName(const char* name) const { return kind == Name && !longName && text == name; }
  bool isInteger() const { return kind == Int || kind == Int64; }
};

inline constexpr int kKeptName = 32;

// poppler's lexer (Lexer::getObj) from an offset of a file.
class PdfLexer {
 public:
  PdfLexer(PdfByteSource& bytes, qint64 from, qint64* budget = nullptr);

  PdfValue next();
  // Takes one byte (the byte after an inline image's "ID").
  void skipByte() { take(); }
  qint64 position() const { return at_; }
  // Whether the reading ran out of its budget (or stopped): it reads as
  // the file's end from there on.
  bool exhausted() const { return exhausted_; }

 private:
  int look();
  int take();

  PdfByteSource& bytes_;
  qint64 at_;
  qint64* budget_;
  bool exhausted_ = false;
};

// One entry of the outermost dictionary a parse reads, handed over as it is
// read: its key, its value (for an array: its kind), and for an array the
// largest first + n of the pairs of integers it begins with (-1 for none;
// pairs whose sum passes an int end them, as poppler's /Index does).
struct PdfDictEntry {
  const PdfValue& key;
  const PdfValue& value;
  long long pairsEnd = -1;
};
using PdfDictEntries = std::function<void(const PdfDictEntry&)>;

// poppler's parser (Parser::getObj) from an offset of a file, with no
// cross-reference table (as poppler reads its table's sections, its
// linearization dictionary and the trailers its rebuild finds): references
// stay references.
class PdfParser {
 public:
  // allowStreams: whether a dictionary followed by "stream" is a stream
  // (else an error, as poppler's parser made without streams has it).
  PdfParser(PdfByteSource& bytes, qint64 from, bool allowStreams, qint64* budget = nullptr);

  // The next object; entries (when given) gets each entry of the object when
  // it is a dictionary (or a stream's dictionary), duplicates too, in order.
  PdfValue next(bool simpleOnly = false, const PdfDictEntries& entries = {});
  bool exhausted() const { return lexer_.exhausted(); }

 private:
  PdfValue object(bool simpleOnly, int recursion, const PdfDictEntries* entries, long long* pairsEnd);
  void shift();

  PdfLexer lexer_;
  bool allowStreams_;
  PdfValue buf1_;
  PdfValue buf2_;
  int inlineImage_ = 0;
};

}  // namespace plakato

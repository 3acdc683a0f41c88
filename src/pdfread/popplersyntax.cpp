/*
 * Reads a PDF's bytes from a descriptor in aligned 64 KB pieces (PdfByteSource), splits them into
 * tokens by poppler's lexing rules (PdfLexer), and parses values with a two-token lookahead, buf1_
 * and buf2_ (PdfParser), much as poppler does. The parser builds no objects: a value comes back as
 * its kind, its byte span and, for numbers and references, its number, and a dictionary's
 * top-level entries are handed to an optional callback as they are read. An optional shared budget
 * caps the bytes the lexer may take. Once the budget runs out, or the source gives up or fails,
 * every later token is Eof.
 */
#include "pdfread/popplersyntax.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <unistd.h>

#include "common/termination.h"

namespace plakato {

namespace {

// Pieces start at multiples of this size: offset 70000 loads the piece that starts at 65536.
constexpr qint64 kPieceBytes = 64 * 1024;

// poppler's lexer's characters: 1 for white space, 2 for the other ends of a
// name or command.
constexpr char kSpecial[256] = {
    1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0,  // 0x
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 1x
    1, 0, 0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 0, 0, 0, 2,  // 2x
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0,  // 3x
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 4x
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0,  // 5x
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 6x
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0,  // 7x
};

// poppler's parser's nesting limit (recursionLimit).
constexpr int kRecursionLimit = 500;
// poppler's lexer's token buffer (tokBufSize).
constexpr int kTokenBuffer = 128;

bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Gives -1 for a byte that is not a hex digit, so a name's # decoding can tell a code from a plain
// '#'.
int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

PdfByteSource::PdfByteSource(int descriptor, qint64 size, const std::function<bool()>& giveUp)
    : descriptor_(descriptor), size_(size), giveUp_(giveUp), block_(new char[kPieceBytes]) {}

PdfByteSource::~PdfByteSource() = default;

// Once gaveUp_ or failed_ is set, every later load returns -1 without reading, so a source that
// stopped stays stopped.
int PdfByteSource::load(qint64 offset) {
  if (offset < 0 || offset >= size_ || gaveUp_ || failed_) return -1;
  stopIfTerminationRequested();
  if (giveUp_ && giveUp_()) {
    gaveUp_ = true;
    return -1;
  }
  // For a size of 100000 and offset 70000, start is 65536 and wanted is min(65536, 34464) = 34464.
  const qint64 start = offset - offset % kPieceBytes;
  const size_t wanted = size_t(std::min(kPieceBytes, size_ - start));
  ssize_t got = 0;
  do {
    got = ::pread(descriptor_, block_.get(), wanted, off_t(start));
  } while (got < 0 && errno == EINTR);
  // The byte wanted lies at offset - start in the piece: with start 65536 and offset 70000, a read
  // of 4464 bytes or fewer, or a failed read with got < 0, does not reach it.
  if (got <= offset - start) {
    // Cut short (the file shrank) or failed: what was not read is not known.
    failed_ = true;
    length_ = 0;
    return -1;
  }
  start_ = start;
  length_ = got;
  // The cast keeps bytes of 0x80 and above positive, so -1 means only "no byte".
  return static_cast<unsigned char>(block_[offset - start]);
}

// --------------------------------------------------------------------------
// The lexer

PdfLexer::PdfLexer(PdfByteSource& bytes, qint64 from, qint64* budget) : bytes_(bytes), at_(from), budget_(budget) {}

// Looks without consuming; exhausted_ is set only when the source has stopped, so a plain end of
// file can still be asked again.
int PdfLexer::look() {
  if (exhausted_) return -1;
  const int c = bytes_.at(at_);
  if (c < 0) exhausted_ = bytes_.stopped();
  return c;
}

// A null budget means no cap. Each byte taken costs one, and at zero the lexer stays exhausted for
// good.
int PdfLexer::take() {
  const int c = look();
  if (c < 0) return c;
  if (budget_) {
    if (*budget_ <= 0) {
      exhausted_ = true;
      return -1;
    }
    --*budget_;
  }
  ++at_;
  return c;
}

PdfValue PdfLexer::next() {
  PdfValue token;
  // White space and comments.
  int c = 0;
  bool comment = false;
  while (true) {
    c = take();
    if (c < 0) {
      token.kind = PdfValue::Eof;
      token.begin = token.end = at_;
      return token;
    }
    if (comment) {
      if (c == '\r' || c == '\n') comment = false;
    } else if (c == '%') {
      comment = true;
    } else if (c >= 128 || kSpecial[c] != 1) {
      break;
    }
  }
  // The token's first byte was already taken, hence at_ - 1.
  token.begin = at_ - 1;
  // A real's digits after its point (poppler skips minus signs among them).
  auto readFraction = [&] {
    for (int d = look(); d == '-' || isDigit(d); d = look()) take();
  };
  auto done = [&](PdfValue::Kind kind) {
    token.kind = kind;
    token.end = at_;
    return token;
  };

  switch (c) {
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
    case '+': case '-': case '.': {
      // As poppler: an int while it fits, then a 64-bit integer, then a
      // real; a point makes it a real.
      bool negative = false;
      bool overInt = false;
      bool overLong = false;
      int xi = 0;
      long long xll = 0;
      if (c == '-') {
        negative = true;
      } else if (c == '.') {
        readFraction();
        return done(PdfValue::Real);
      } else if (c != '+') {
        xi = c - '0';
      }
      while (true) {
        c = look();
        if (isDigit(c)) {
          take();
          if (overLong) {
            // (a real from here on)
          } else if (overInt) {
            if (xll > (LLONG_MAX - 9) / 10 && xll > (LLONG_MAX - (c - '0')) / 10) {
              overLong = true;
            } else {
              xll = xll * 10 + (c - '0');
            }
          } else {
            // The first test is a quick bound, the second the exact one: at xi = 214748364, digit
            // 7 gives 214748364 > 214748364.0, which is false, so xi becomes INT_MAX, while digit
            // 8 gives 214748364 > 214748363.9 and moves the value into xll as 2147483648.
            if (xi > (INT_MAX - 9) / 10 && xi > (INT_MAX - (c - '0')) / 10.0) {
              overInt = true;
              xll = xi * 10LL + (c - '0');
            } else {
              xi = xi * 10 + (c - '0');
            }
          }
        } else if (c == '.') {
          take();
          readFraction();
          return done(PdfValue::Real);
        } else {
          break;
        }
      }
      // Negation comes after the digits, so the overflow tests above bound the magnitude; a lone
      // "+" or "-" comes out as Int 0.
      if (negative) {
        xi = -xi;
        xll = -xll;
      }
      if (overInt) {
        if (overLong) return done(PdfValue::Real);
        // "-2147483648" overflowed int as a magnitude but fits once negated, so it stays an Int,
        // as in poppler.
        if (xll == INT_MIN) {
          token.number = INT_MIN;
          return done(PdfValue::Int);
        }
        token.number = xll;
        return done(PdfValue::Int64);
      }
      token.number = xi;
      return done(PdfValue::Int);
    }

    // The string is only stepped over: nested parentheses are counted, and a backslash consumes
    // the next byte, so "\)" does not close the string. Up to three octal digits and a CR LF after
    // a backslash are consumed too.
    case '(': {
      int depth = 1;
      while (true) {
        c = take();
        if (c < 0) break;  // unterminated
        if (c == '(') {
          ++depth;
        } else if (c == ')') {
          if (--depth == 0) break;
        } else if (c == '\\') {
          c = take();
          if (c < 0) break;
          if (c >= '0' && c <= '7') {
            if (look() >= '0' && look() <= '7') {
              take();
              if (look() >= '0' && look() <= '7') take();
            }
          } else if (c == '\r') {
            if (look() == '\n') take();
          }
        }
      }
      return done(PdfValue::String);
    }

    // A '#' followed by a hex digit consumes two more bytes, and a second byte that is not hex
    // counts as 0. A '#' followed by anything else is kept as '#'. After a NUL, or past kKeptName
    // bytes, the rest of the name is consumed but not kept.
    case '/': {
      // Kept as poppler compares it: up to its first NUL.
      bool ended = false;
      int length = 0;
      while ((c = look()) >= 0 && (c >= 128 || !kSpecial[c])) {
        take();
        if (c == '#') {
          const int high = hexValue(look());
          if (high >= 0) {
            take();
            const int low = hexValue(take());
            c = (high << 4) + (low >= 0 ? low : 0);
            c &= 0xff;
          }
        }
        if (ended) continue;
        if (c == 0) {
          ended = true;
          continue;
        }
        if (length == kKeptName) {
          token.longName = true;
          ended = true;
          continue;
        }
        token.text += char(c);
        ++length;
      }
      return done(PdfValue::Name);
    }

    case '[':
    case ']':
      token.text = char(c);
      return done(PdfValue::Command);

    case '<':
      if (look() == '<') {
        take();
        token.text = "<<";
        return done(PdfValue::Command);
      }
      // A hex string is stepped over to its '>' without any check of its digits.
      while (true) {
        c = take();
        if (c == '>' || c < 0) break;
      }
      return done(PdfValue::String);

    case '>':
      if (look() == '>') {
        take();
        token.text = ">>";
        return done(PdfValue::Command);
      }
      return done(PdfValue::Error);

    case ')':
    case '{':
    case '}':
      return done(PdfValue::Error);

    // At kTokenBuffer bytes the byte just taken is dropped and the token ends there: in a word of
    // 130 letters the text keeps 127, the 128th is lost, and the 129th begins the next token.
    default: {
      token.text = char(c);
      int length = 1;
      while ((c = look()) >= 0 && (c >= 128 || !kSpecial[c])) {
        take();
        if (++length == kTokenBuffer) break;  // (that byte is dropped)
        token.text += char(c);
      }
      if (token.text == "true" || token.text == "false") return done(PdfValue::Bool);
      if (token.text == "null") return done(PdfValue::Null);
      return done(PdfValue::Command);
    }
  }
}

// --------------------------------------------------------------------------
// The parser

PdfParser::PdfParser(PdfByteSource& bytes, qint64 from, bool allowStreams, qint64* budget)
    : lexer_(bytes, from, budget), allowStreams_(allowStreams) {
  // Primes the lookahead: buf1_ is the current token and buf2_ the one after it.
  buf1_ = lexer_.next();
  buf2_ = lexer_.next();
}

// When buf2_ is the command ID, the next two shifts put Null into buf2_ instead of lexing, and
// inlineImage_ steps 1, 2, 0. At 2, object() refills both tokens from the lexer before it parses.
void PdfParser::shift() {
  if (inlineImage_ > 0) {
    if (inlineImage_ < 2) {
      ++inlineImage_;
    } else {
      inlineImage_ = 0;
    }
  } else if (buf2_.isCommand("ID")) {
    lexer_.skipByte();
    inlineImage_ = 1;
  }
  buf1_ = std::move(buf2_);
  if (inlineImage_ > 0) {
    buf2_ = PdfValue{};
    buf2_.kind = PdfValue::Null;
  } else {
    buf2_ = lexer_.next();
  }
}

PdfValue PdfParser::next(bool simpleOnly, const PdfDictEntries& entries) {
  // An empty callback becomes null, so no entries are reported.
  return object(simpleOnly, 0, entries ? &entries : nullptr, nullptr);
}

PdfValue PdfParser::object(bool simpleOnly, int recursion, const PdfDictEntries* entries, long long* pairsEnd) {
  if (inlineImage_ == 2) {
    buf1_ = lexer_.next();
    buf2_ = lexer_.next();
    inlineImage_ = 0;
  }
  PdfValue result;
  // At the nesting limit nothing is consumed and Error is returned.
  if (recursion >= kRecursionLimit) {
    result.kind = PdfValue::Error;
    return result;
  }
  result.begin = buf1_.begin;
  result.end = buf1_.end;

  // Elements are parsed with no callback, so dictionaries inside arrays report no entries.
  if (!simpleOnly && buf1_.isCommand("[")) {
    shift();
    // The pairs of ints the array begins with, as /Index is read.
    bool pairing = pairsEnd != nullptr;
    long long first = -1;
    // Pairs are tracked only up to the first element that is not a non-negative Int: [0 5 10 3]
    // raises *pairsEnd to 13, and the elements after a break are still parsed but not counted.
    while (!buf1_.isCommand("]") && buf1_.kind != PdfValue::Eof && recursion + 1 < kRecursionLimit) {
      const PdfValue element = object(false, recursion + 1, nullptr, nullptr);
      if (!pairing) continue;
      if (element.kind != PdfValue::Int) {
        pairing = false;
      } else if (first < 0) {
        first = element.number;
        if (first < 0) pairing = false;
      } else {
        const long long n = element.number;
        if (n < 0 || first > INT_MAX - n) {
          pairing = false;
        } else {
          *pairsEnd = std::max(*pairsEnd, first + n);
        }
        first = -1;
      }
    }
    shift();
    result.kind = PdfValue::Array;
    return result;
  }

  if (!simpleOnly && buf1_.isCommand("<<")) {
    shift();
    // Only these top-level entries reach the callback: nested values are parsed with none. A key
    // that is not a name is skipped.
    while (!buf1_.isCommand(">>") && buf1_.kind != PdfValue::Eof) {
      if (buf1_.kind != PdfValue::Name) {
        shift();  // not a key: skipped
        continue;
      }
      const PdfValue key = std::move(buf1_);
      shift();
      if (buf1_.kind == PdfValue::Eof || buf1_.kind == PdfValue::Error) break;
      long long pairs = -1;
      const PdfValue value = object(false, recursion + 1, nullptr, entries ? &pairs : nullptr);
      if (value.kind == PdfValue::Error && recursion + 1 >= kRecursionLimit) break;
      if (entries) (*entries)(PdfDictEntry{key, value, pairs});
    }
    // Where buf2_ is "stream", the ">>" in buf1_ is left unshifted, so the parse ends on the
    // dictionary.
    if (buf2_.isCommand("stream")) {
      // A stream (its data is not read here), or an error where streams are
      // not allowed; the parse goes no further.
      result.kind = allowStreams_ ? PdfValue::Stream : PdfValue::Error;
      return result;
    }
    shift();
    result.kind = PdfValue::Dict;
    return result;
  }

  if (buf1_.kind == PdfValue::Int) {
    const long long number = buf1_.number;
    shift();
    // An Int token's number lies in int's range, so the generation cast keeps its value. A number
    // read as Int64 falls through to the end and never starts a reference.
    if (buf1_.kind == PdfValue::Int && buf2_.isCommand("R")) {
      const long long generation = buf1_.number;
      shift();
      shift();
      // All three tokens are consumed, and the value is None rather than an Int, so object 0 or a
      // negative number or generation never reads as a reference.
      if (number <= 0 || generation < 0) {
        result.kind = PdfValue::None;
        return result;
      }
      result.kind = PdfValue::Ref;
      result.number = number;
      result.generation = int(generation);
      return result;
    }
    // Only the first Int is consumed: the Int after it stays in buf1_ for the next value.
    result.kind = PdfValue::Int;
    result.number = number;
    return result;
  }

  // Names, strings, booleans, null, commands, Int64s, reals, errors and Eof come back as the
  // lexer's token itself.
  result = std::move(buf1_);
  shift();
  return result;
}

}  // namespace plakato

#include "pdfread/plainobjects.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <utility>

namespace plakato {

namespace {

// The read grows by this factor from its first piece while an object goes
// on; an object larger than the last is not read (qpdf reads it).
constexpr size_t kFirstPiece = 4096;
constexpr size_t kLargestObject = size_t(64) << 20;
// Arrays and dictionaries nested deeper than this are left to qpdf (its own
// parser stops at 500).
constexpr size_t kDeepestValue = 100;
// The object streams kept decoded.
constexpr size_t kStreamsKept = 8;
// The most digits of an integer read: every integer of as many fits in 64
// bits (qpdf's parser throws for one that does not).
constexpr size_t kMostIntegerDigits = 18;

// White space as both readers take it; a vertical tab, which one of them
// takes for white space and the other not, makes an object not plain.
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}
bool isRegular(char c) { return !isSpace(c) && !isDelimiter(c) && c != '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// White space as qpdf steps over it after an object's endobj (the C
// library's, without the NUL its tokenizer also takes).
bool isSpaceAfterObject(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v'; }

// Whether data holds a run of more digits than kMostIntegerDigits anywhere.
// Such a run holds one of every (kMostIntegerDigits + 1)-th bytes: only the
// runs through those are measured.
bool hasLongDigitRun(std::string_view data) {
  constexpr size_t step = kMostIntegerDigits + 1;
  for (size_t at = step - 1; at < data.size(); at += step) {
    if (!isDigit(data[at])) continue;
    size_t begin = at, end = at + 1;
    while (begin > 0 && isDigit(data[begin - 1])) --begin;
    while (end < data.size() && isDigit(data[end])) ++end;
    if (end - begin > kMostIntegerDigits) return true;
  }
  return false;
}

enum class Token {
  End,  // the text ended before the token did
  Odd,  // anything not plain
  DictionaryOpen,
  DictionaryClose,
  ArrayOpen,
  ArrayClose,
  Name,
  String,
  Integer,
  Real,
  Keyword,  // true, false, null
  R,
  Obj,
  EndObj,
};

// The tokens of a PDF object, as qpdf's tokenizer splits them.
class Lexer {
 public:
  Lexer(std::string_view text, size_t at) : text_(text), at_(at) {}

  size_t at() const { return at_; }
  void moveTo(size_t at) { at_ = at; }
  // The last token's text, where it began and whether a name held # codes.
  std::string_view token() const { return text_.substr(start_, at_ - start_); }
  size_t start() const { return start_; }
  bool escaped() const { return escaped_; }

  Token next() {
    if (!skipSpace()) return end_;
    start_ = at_;
    escaped_ = false;
    const char c = text_[at_];
    switch (c) {
      case '(': return literalString();
      case ')': return Token::Odd;
      case '<':
        if (at_ + 1 >= text_.size()) return Token::End;
        if (text_[at_ + 1] == '<') {
          at_ += 2;
          return Token::DictionaryOpen;
        }
        return hexString();
      case '>':
        if (at_ + 1 >= text_.size()) return Token::End;
        if (text_[at_ + 1] != '>') return Token::Odd;
        at_ += 2;
        return Token::DictionaryClose;
      case '[': ++at_; return Token::ArrayOpen;
      case ']': ++at_; return Token::ArrayClose;
      case '/':
        ++at_;
        while (at_ < text_.size() && isRegular(text_[at_])) escaped_ = text_[at_++] == '#' || escaped_;
        if (at_ >= text_.size()) return Token::End;
        // A name holding the code #00 is a bad token to qpdf, null in its
        // place; a few of them make it give up on the whole object.
        if (escaped_ && token().find("#00") != std::string_view::npos) return Token::Odd;
        return Token::Name;
      default:
        if (!isRegular(c)) return Token::Odd;  // { } and a vertical tab
        return word();
    }
  }

 private:
  // Steps over white space and comments; false at the end of the text (or at
  // a vertical tab: end_ says which).
  bool skipSpace() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (isSpace(c)) {
        ++at_;
      } else if (c == '%') {
        while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
      } else if (c == '\v') {
        end_ = Token::Odd;
        return false;
      } else {
        return true;
      }
    }
    end_ = Token::End;
    return false;
  }

  Token literalString() {
    int depth = 0;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '\\') {
        ++at_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return Token::String;
      }
    }
    return Token::End;
  }

  Token hexString() {
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '>') return Token::String;
      if (!isHexDigit(c) && !isSpace(c)) return Token::Odd;
    }
    return Token::End;
  }

  Token word() {
    while (at_ < text_.size() && isRegular(text_[at_])) ++at_;
    // A word that runs to the end of the text may go on past it.
    if (at_ >= text_.size()) return Token::End;
    const std::string_view w = token();
    if (w == "true" || w == "false" || w == "null") return Token::Keyword;
    if (w == "R") return Token::R;
    if (w == "obj") return Token::Obj;
    if (w == "endobj") return Token::EndObj;
    size_t i = (w[0] == '+' || w[0] == '-') ? 1 : 0;
    size_t digits = 0;
    while (i < w.size() && isDigit(w[i])) ++i, ++digits;
    // An integer beyond 64 bits makes qpdf's parser throw, and qpdf reads the
    // whole object (and what follows it in an object stream) as null.
    if (i == w.size()) return digits > 0 && digits <= kMostIntegerDigits ? Token::Integer : Token::Odd;
    if (w[i] != '.') return Token::Odd;
    ++i;
    size_t decimals = 0;
    while (i < w.size() && isDigit(w[i])) ++i, ++decimals;
    // 5. and .5 are reals; . alone is not.
    return i == w.size() && digits + decimals > 0 ? Token::Real : Token::Odd;
  }

  std::string_view text_;
  size_t at_;
  size_t start_ = 0;
  bool escaped_ = false;
  Token end_ = Token::End;
};

// How a reading went: the object read, not plain, or the text ended first.
enum class Outcome { Read, NotPlain, NeedMore };

Outcome fromToken(Token t) { return t == Token::End ? Outcome::NeedMore : Outcome::NotPlain; }

// A non-negative integer token's value, nothing when it has a sign or is
// larger than limit.
std::optional<long long> unsignedValue(std::string_view token, long long limit) {
  if (token.empty() || !isDigit(token[0])) return std::nullopt;
  long long value = 0;
  for (char c : token) {
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return value;
}

constexpr long long kLargestObjectNumber = 0x7fffffff;
constexpr long long kLargestGeneration = 65535;

// After an integer: whether a second integer and R follow, making the three a
// reference (as qpdf's parser takes them); the lexer is past the reference
// when they do, past the integer when they do not.
Outcome maybeReference(Lexer& lexer, bool* reference, QPDFObjGen* id = nullptr) {
  const std::string_view first = lexer.token();
  const size_t after = lexer.at();
  *reference = false;
  Token t = lexer.next();
  if (t == Token::End) return Outcome::NeedMore;
  if (t == Token::Integer) {
    const std::string_view second = lexer.token();
    t = lexer.next();
    if (t == Token::End) return Outcome::NeedMore;
    if (t == Token::R) {
      *reference = true;
      if (id) {
        const auto number = unsignedValue(first, kLargestObjectNumber);
        const auto generation = unsignedValue(second, kLargestGeneration);
        if (!number || !generation || *number == 0) return Outcome::NotPlain;
        *id = QPDFObjGen(int(*number), int(*generation));
      }
      return Outcome::Read;
    }
  }
  lexer.moveTo(after);
  return Outcome::Read;
}

// Steps over one value; its first token has been read (t).
Outcome skipValue(Lexer& lexer, Token t) {
  // For each array or dictionary open: whether it is a dictionary, and, for
  // one, whether a key comes next.
  struct Open {
    bool dictionary;
    bool keyNext;
  };
  std::vector<Open> open;
  for (;;) {
    const bool atKey = !open.empty() && open.back().dictionary && open.back().keyNext;
    // Whether t ends a value (or a key) of the level around it.
    bool ends = true;
    switch (t) {
      case Token::DictionaryOpen:
      case Token::ArrayOpen:
        if (atKey || open.size() >= kDeepestValue) return Outcome::NotPlain;
        open.push_back(Open{t == Token::DictionaryOpen, true});
        ends = false;
        break;
      case Token::DictionaryClose:
        if (!atKey) return Outcome::NotPlain;
        open.pop_back();
        break;
      case Token::ArrayClose:
        if (open.empty() || open.back().dictionary) return Outcome::NotPlain;
        open.pop_back();
        break;
      case Token::Name:
        break;
      case Token::Integer: {
        if (atKey) return Outcome::NotPlain;
        // A reference to object 0, to a negative number or past qpdf's
        // numbers is null or a warning to qpdf: not plain.
        bool reference = false;
        QPDFObjGen id;
        const Outcome o = maybeReference(lexer, &reference, &id);
        if (o != Outcome::Read) return o;
        break;
      }
      case Token::String:
      case Token::Real:
      case Token::Keyword:
        if (atKey) return Outcome::NotPlain;
        break;
      default:
        return fromToken(t);
    }
    if (ends) {
      if (open.empty()) return Outcome::Read;
      if (open.back().dictionary) open.back().keyNext = !open.back().keyNext;
    }
    t = lexer.next();
  }
}

// Reads a dictionary's top level; the lexer is at its <<.
Outcome readDictionary(Lexer& lexer, std::string_view text, PlainDictionary* read) {
  Token t = lexer.next();
  if (t != Token::DictionaryOpen) return fromToken(t);
  std::vector<std::string_view> keys;
  for (;;) {
    t = lexer.next();
    if (t == Token::DictionaryClose) return Outcome::Read;
    if (t != Token::Name) return fromToken(t);
    if (lexer.escaped()) return Outcome::NotPlain;
    const std::string_view key = lexer.token();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return Outcome::NotPlain;
    keys.push_back(key);
    t = lexer.next();
    if (key == "/Kids") {
      if (t != Token::ArrayOpen) return fromToken(t);
      read->hasKids = true;
      for (;;) {
        t = lexer.next();
        if (t == Token::ArrayClose) break;
        if (t != Token::Integer) return fromToken(t);
        bool reference = false;
        QPDFObjGen id;
        const Outcome o = maybeReference(lexer, &reference, &id);
        if (o != Outcome::Read) return o;
        if (!reference) return Outcome::NotPlain;
        read->kids.push_back(id);
      }
    } else if (key == "/Parent" && t == Token::Integer) {
      read->hasParent = true;
      bool reference = false;
      QPDFObjGen id;
      const Outcome o = maybeReference(lexer, &reference, &id);
      if (o != Outcome::Read) return o;
      if (reference) read->parent = id;
    } else if (key == "/Type") {
      if (t != Token::Name) return fromToken(t);
      if (lexer.escaped()) return Outcome::NotPlain;
      read->type = std::string(lexer.token());
    } else {
      read->hasParent = read->hasParent || key == "/Parent";
      const size_t start = lexer.start();
      const Outcome o = skipValue(lexer, t);
      if (o != Outcome::Read) return o;
      std::string* value = key == "/Resources" ? &read->resources
                           : key == "/Group"   ? &read->group
                           : key == "/Annots"  ? &read->annotations
                                               : nullptr;
      if (value) *value = std::string(text.substr(start, lexer.at() - start));
      if (t == Token::Integer && (key == "/MediaBox" || key == "/CropBox" || key == "/Rotate")) {
        // A reference (nothing else starts with an integer that the
        // whole reading looks at).
        Lexer again(text, start);
        again.next();
        bool reference = false;
        QPDFObjGen id;
        const Outcome r = maybeReference(again, &reference, &id);
        if (r != Outcome::Read) return r;
        if (reference && again.at() == lexer.at()) read->references.push_back(id);
      }
    }
  }
}

}  // namespace

struct PlainObjects::ObjectStream {
  int number = 0;
  std::shared_ptr<Buffer> data;
  std::unordered_map<int, size_t> offsets;  // of its objects, in data
  bool plain = false;
};

PlainObjects::PlainObjects(QPDF& pdf, std::shared_ptr<InputSource> input, std::map<QPDFObjGen, QPDFXRefEntry> table)
    : pdf_(pdf), input_(std::move(input)), table_(std::move(table)) {}

PlainObjects::~PlainObjects() = default;

const PlainObjects::ObjectStream* PlainObjects::objectStream(int number) {
  for (const auto& stream : streams_) {
    if (stream->number == number) return stream->plain ? stream.get() : nullptr;
  }
  auto stream = std::make_unique<ObjectStream>();
  stream->number = number;
  try {
    // As qpdf reads an object stream: its dictionary says how many objects it
    // holds and where the first begins; a header of pairs of integers gives
    // each object's number and offset from there.
    QPDFObjectHandle object = pdf_.getObject(number, 0);
    QPDFObjectHandle dict = object.isStream() ? object.getDict() : QPDFObjectHandle();
    QPDFObjectHandle count = dict.isDictionary() ? dict.getKey("/N") : QPDFObjectHandle();
    QPDFObjectHandle first = dict.isDictionary() ? dict.getKey("/First") : QPDFObjectHandle();
    if (dict.isDictionary() && dict.getKey("/Type").isNameAndEquals("/ObjStm") && count.isInteger() &&
        first.isInteger() && count.getIntValue() >= 0 && first.getIntValue() >= 0) {
      stream->data = object.getStreamData(qpdf_dl_specialized);
      const std::string_view data(reinterpret_cast<const char*>(stream->data->getBuffer()), stream->data->getSize());
      const auto start = size_t(first.getIntValue());
      Lexer lexer(data, 0);
      // qpdf reads every object of the stream at once, in the order of their
      // numbers, and where one throws (an integer beyond 64 bits) it reads
      // that object and all after it as null.
      bool plain = start <= data.size() && !hasLongDigitRun(data);
      for (long long pair = 0; plain && pair < count.getIntValue(); ++pair) {
        const Token a = lexer.next();
        const std::string_view objectNumber = lexer.token();
        const Token b = lexer.next();
        const std::string_view offset = lexer.token();
        const auto n = a == Token::Integer ? unsignedValue(objectNumber, kLargestObjectNumber) : std::nullopt;
        const auto at = b == Token::Integer ? unsignedValue(offset, (long long)data.size()) : std::nullopt;
        plain = n && at && *n > 0 && start + size_t(*at) < data.size() &&
                stream->offsets.emplace(int(*n), start + size_t(*at)).second;
      }
      stream->plain = plain;
    }
  } catch (const std::exception&) {
    stream->plain = false;
  }
  if (streams_.size() >= kStreamsKept) streams_.erase(streams_.begin());
  streams_.push_back(std::move(stream));
  return streams_.back()->plain ? streams_.back().get() : nullptr;
}

std::optional<PlainDictionary> PlainObjects::dictionary(const QPDFObjGen& id) {
  const auto entry = table_.find(id);
  if (entry == table_.end()) return std::nullopt;
  try {
    PlainDictionary dictionary;
    if (entry->second.getType() == 2) {
      // Objects in a stream have generation 0 and no header of their own.
      const ObjectStream* stream = id.getGen() == 0 ? objectStream(entry->second.getObjStreamNumber()) : nullptr;
      if (!stream) return std::nullopt;
      const auto at = stream->offsets.find(id.getObj());
      if (at == stream->offsets.end()) return std::nullopt;
      const std::string_view data(reinterpret_cast<const char*>(stream->data->getBuffer()), stream->data->getSize());
      Lexer lexer(data, at->second);
      if (readDictionary(lexer, data, &dictionary) != Outcome::Read) return std::nullopt;
      return dictionary;
    }
    // An object of its own: "number generation obj", the dictionary, then
    // endobj (a stream follows a stream's dictionary instead), then anything
    // but white space (qpdf reads an object that ends the file as null, and
    // one at offset 0). The offset counts from the file's first byte only
    // where the file begins with its header. Read in growing pieces until the
    // object ends within one.
    if (entry->second.getType() != 1 || entry->second.getOffset() <= 0 || !headerAtStart()) return std::nullopt;
    for (size_t piece = kFirstPiece; piece <= kLargestObject; piece *= 4) {
      buffer_.resize(piece);
      input_->seek(entry->second.getOffset(), SEEK_SET);
      size_t got = 0;
      while (got < piece) {
        const size_t n = input_->read(buffer_.data() + got, piece - got);
        if (n == 0) break;
        got += n;
      }
      const bool whole = got < piece;  // the file ended within the piece
      const std::string_view text(buffer_.data(), got);
      Lexer lexer(text, 0);
      dictionary = PlainDictionary();
      Outcome o = Outcome::Read;
      Token t = lexer.next();
      if (t == Token::Integer && unsignedValue(lexer.token(), kLargestObjectNumber) == id.getObj()) {
        t = lexer.next();
        if (t == Token::Integer && unsignedValue(lexer.token(), kLargestGeneration) == id.getGen()) {
          t = lexer.next();
          if (t == Token::Obj) {
            o = readDictionary(lexer, text, &dictionary);
            if (o == Outcome::Read) {
              t = lexer.next();
              if (t != Token::EndObj) {
                o = fromToken(t);
              } else {
                size_t after = lexer.at();
                while (after < text.size() && isSpaceAfterObject(text[after])) ++after;
                if (after == text.size()) o = whole ? Outcome::NotPlain : Outcome::NeedMore;
              }
            }
          } else {
            o = fromToken(t);
          }
        } else {
          o = fromToken(t);
        }
      } else {
        o = fromToken(t);
      }
      if (o == Outcome::Read) return dictionary;
      if (o == Outcome::NotPlain || whole) return std::nullopt;
    }
  } catch (const std::exception&) {
    // A read that failed (the file changed, say): qpdf reads the file.
  }
  return std::nullopt;
}

bool PlainObjects::headerAtStart() {
  if (!headerAtStart_) {
    // qpdf counts offsets from the first header within the file's first
    // 1024 bytes whose version reads as digits, a dot and a digit.
    char head[16] = {};
    size_t got = 0;
    try {
      input_->seek(0, SEEK_SET);
      while (got < sizeof head) {
        const size_t n = input_->read(head + got, sizeof head - got);
        if (n == 0) break;
        got += n;
      }
    } catch (const std::exception&) {
      got = 0;
    }
    const std::string_view text(head, got);
    size_t at = 5;
    bool valid = text.substr(0, 5) == "%PDF-" && at < text.size() && isDigit(text[at]);
    while (valid && at < text.size() && isDigit(text[at])) ++at;
    valid = valid && at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1]);
    headerAtStart_ = valid;
  }
  return *headerAtStart_;
}

QPDFObjectHandle PlainObjects::value(QPDF& pdf, const std::string& text) {
  // A reference alone: the object it refers to (qpdf's parser reads only the
  // first integer of it).
  const std::string padded = text + " ";  // (the lexer reads a view of it)
  Lexer lexer(padded, 0);
  if (lexer.next() == Token::Integer) {
    bool reference = false;
    QPDFObjGen id;
    if (maybeReference(lexer, &reference, &id) == Outcome::Read && reference && lexer.next() == Token::End) {
      return pdf.getObject(id);
    }
  }
  return QPDFObjectHandle::parse(&pdf, text);
}

}  // namespace plakato

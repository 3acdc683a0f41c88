#include "pdfread/objectstreams.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/termination.h"
#include "pdfread/annotationappearance.h"
#include "pdfread/openedpdf.h"
#include "pdfread/pagerefusals.h"
#include "pdfread/pdffileinput.h"
#include "pdfread/pdfheader.h"
#include "pdfread/readingbudget.h"

namespace plakato {

namespace {

// ---------------------------------------------------------------------------
// PDF's tokens, read from bytes handed over in pieces.

enum class TokenKind { Regular, Name, String, ArrayOpen, ArrayClose, DictOpen, DictClose };

struct Token {
  TokenKind kind = TokenKind::Regular;
  qint64 start = 0, end = 0;  // where it lies in what was fed
  // A name (decoded, its #xx codes read) or a regular token, up to
  // kTokenText bytes.
  std::string text;
  bool cut = false;  // longer than what text holds
};

constexpr size_t kTokenText = 64;

bool isWhite(unsigned char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isDelimiter(unsigned char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

class TokenSink {
 public:
  virtual ~TokenSink() = default;
  virtual void token(const Token& token) = 0;
};

// PDF's lexical rules: white space and comments between tokens, strings
// (literal with their nesting and escapes, hexadecimal), names, "<<", ">>",
// "[", "]", and regular tokens (numbers, keywords). A brace or a stray
// closing bracket is a token of its own, as qpdf reads it.
class Lexer {
 public:
  explicit Lexer(TokenSink& sink) : sink_(sink) {}

  // The bytes data[0, size), lying at `at` of what is read.
  void feed(const unsigned char* data, size_t size, qint64 at) {
    for (size_t i = 0; i < size; ++i) {
      const unsigned char c = data[i];
      const qint64 position = at + qint64(i);
      switch (state_) {
        case State::Comment:
          if (c == '\n' || c == '\r') state_ = State::Between;
          continue;
        case State::Literal:
          if (escaped_) {
            escaped_ = false;
          } else if (c == '\\') {
            escaped_ = true;
          } else if (c == '(') {
            ++depth_;
          } else if (c == ')' && --depth_ == 0) {
            complete(TokenKind::String, position + 1);
          }
          continue;
        case State::Hex:
          if (c == '>') complete(TokenKind::String, position + 1);
          continue;
        case State::AfterLess:
          if (c == '<') {
            complete(TokenKind::DictOpen, position + 1);
          } else if (c == '>') {
            complete(TokenKind::String, position + 1);
          } else {
            state_ = State::Hex;
          }
          continue;
        case State::AfterGreater:
          state_ = State::Between;
          if (c == '>') {
            complete(TokenKind::DictClose, position + 1);
            continue;
          }
          // A lone '>': a token of its own.
          token_.kind = TokenKind::Regular;
          token_.text.assign(1, '>');
          token_.end = position;
          sink_.token(token_);
          break;
        case State::InToken:
          if (!isWhite(c) && !isDelimiter(c)) {
            add(c);
            continue;
          }
          complete(token_.kind, position);
          break;
        case State::Between:
          break;
      }
      begin(c, position);
    }
  }

  // The end of what is read, at `at`.
  void finish(qint64 at) {
    if (state_ == State::InToken) complete(token_.kind, at);
    state_ = State::Between;
  }

 private:
  enum class State { Between, Comment, Literal, Hex, AfterLess, AfterGreater, InToken };

  void begin(unsigned char c, qint64 position) {
    if (isWhite(c)) return;
    token_.start = position;
    token_.text.clear();
    token_.cut = false;
    switch (c) {
      case '%': state_ = State::Comment; return;
      case '(':
        state_ = State::Literal;
        depth_ = 1;
        escaped_ = false;
        return;
      case '<': state_ = State::AfterLess; return;
      case '>': state_ = State::AfterGreater; return;
      case '[': token_.kind = TokenKind::ArrayOpen; break;
      case ']': token_.kind = TokenKind::ArrayClose; break;
      case '/':
        token_.kind = TokenKind::Name;
        state_ = State::InToken;
        return;
      default:
        if (isDelimiter(c)) {
          // A brace or a stray ')': one token.
          token_.kind = TokenKind::Regular;
          token_.text.assign(1, char(c));
          break;
        }
        token_.kind = TokenKind::Regular;
        state_ = State::InToken;
        add(c);
        return;
    }
    token_.end = position + 1;
    sink_.token(token_);
  }

  void add(unsigned char c) {
    if (token_.text.size() < kTokenText) {
      token_.text += char(c);
    } else {
      token_.cut = true;
    }
  }

  void complete(TokenKind kind, qint64 end) {
    token_.kind = kind;
    token_.end = end;
    if (kind == TokenKind::Name) token_.text = decodedName(token_.text);
    state_ = State::Between;
    sink_.token(token_);
  }

  // A name's characters with its #xx codes read (the slash left out).
  static std::string decodedName(const std::string& raw) {
    std::string name = "/";
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '#' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
        name += char(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
      } else {
        name += raw[i];
      }
    }
    return name;
  }

  TokenSink& sink_;
  State state_ = State::Between;
  Token token_;
  int depth_ = 0;
  bool escaped_ = false;
};

bool isNumber(const Token& token) {
  if (token.kind != TokenKind::Regular || token.cut || token.text.empty()) return false;
  bool digit = false, point = false;
  for (size_t i = 0; i < token.text.size(); ++i) {
    const char c = token.text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (!((c == '-' || c == '+') && i == 0)) {
      return false;
    }
  }
  return digit;
}
bool isInteger(const Token& token) { return isNumber(token) && token.text.find('.') == std::string::npos; }

// ---------------------------------------------------------------------------
// The objects of one stream as qpdf parses them.

// Where each object the stream holds begins, and whether qpdf's parse of one
// can reach into another's bytes (its offset inside another object, or
// shared with one), when each is counted over all it may parse.
class Placement {
 public:
  void setOffsets(std::vector<qint64> offsets) {
    std::sort(offsets.begin(), offsets.end());
    irregular_ = std::adjacent_find(offsets.begin(), offsets.end()) != offsets.end();
    offsets_ = std::move(offsets);
  }
  // The header runs into the objects' bytes.
  void overlap() { irregular_ = true; }
  // A top-level value of the stream's objects lies at [start, end) after
  // its header.
  void value(qint64 start, qint64 end) {
    int here = 0;
    for (; next_ < offsets_.size() && offsets_[next_] <= start; ++next_) {
      if (offsets_[next_] < lastEnd_) irregular_ = true;  // inside the value before
      ++here;
    }
    if (here > 1) irregular_ = true;
    lastEnd_ = end;
  }
  // The items qpdf may parse beyond those counted value by value, the
  // objects' bytes `bytes` long: none when each object is one value of its
  // own, else for each object as many as the bytes from its offset on.
  qint64 beyond(qint64 bytes) const {
    if (!irregular_) return 0;
    qint64 items = 0;
    for (qint64 offset : offsets_) items += std::clamp<qint64>(bytes - offset, 0, bytes);
    return items;
  }

 private:
  std::vector<qint64> offsets_;
  size_t next_ = 0;
  qint64 lastEnd_ = 0;
  bool irregular_ = false;
};

// The count of one object stream's decoded bytes as they come: its header
// (/N pairs of an object number and an offset from /First), then its
// objects, each value of them as qpdf's parser reads it.
class StreamCount : public TokenSink {
 public:
  // placed: whether the cross-reference data places an object number in
  // this stream (qpdf parses no other object of it).
  StreamCount(qint64 first, qint64 objects, std::function<bool(long long number)> placed)
      : first_(first), objects_(objects), placed_(std::move(placed)) {}

  void token(const Token& token) override {
    // qpdf reads the header's pairs one after another from the start,
    // wherever /First says the objects begin.
    if (!headerRead_ && !headerFailed_) {
      if (token.start >= first_) placement_.overlap();
      header(token);
      return;
    }
    if (token.start < first_) return;
    if (!bodyStarted_) startBody();
    if (!headerRead_) return;
    body(token);
  }

  // The end of the decoded bytes, `length` of them.
  void finish(qint64 length) {
    if (!headerRead_) return;  // qpdf reads none of its objects
    if (!bodyStarted_) startBody();
    if (!headerRead_) return;
    flushPending();
    if (!frames_.empty()) {
      // An object cut short: what it holds so far is parsed.
      while (!frames_.empty()) close();
    }
    marks_.markItems += placement_.beyond(std::max<qint64>(length - first_, 0));
  }

  ObjectStreamMarks marks() const { return marks_; }

 private:
  enum class Key { Other, Subtype, Appearance, Flags, QuadPoints, InkList, Vertices, Line };
  enum class Known { Absent, Value, Unknown };

  struct Frame {
    bool dict = false;
    bool expectingKey = true;
    Key key = Key::Other;      // of the value being read (a dictionary)
    Key markArray = Key::Other;  // a mark's array, the value of that key of the object
    bool inkPath = false;      // a path of an ink's /InkList
    bool counted = false;      // items inside it are counted as read whole
    qint64 items = 0;          // its own items
  };

  // What one object (a value at the top level) is known to be, as far as a
  // mark's cost goes.
  struct Facts {
    Known subtype = Known::Absent;
    std::string subtypeName;
    bool appearance = false;
    Known flags = Known::Absent;
    long long flagValue = 0;
    MarkArrayLengths lengths;
    qint64 items = 0;  // items of mark arrays and of an array standing alone
  };

  struct Pending {
    qint64 start = 0, end = 0;
    std::string text;
  };

  // --- the header ----------------------------------------------------------

  void header(const Token& token) {
    if (headerRead_ || headerFailed_) return;
    if (!isInteger(token)) {
      headerFailed_ = true;  // qpdf reads none of the stream's objects
      return;
    }
    const long long value = std::strtoll(token.text.c_str(), nullptr, 10);
    if (!havePairNumber_) {
      pairNumber_ = value;
      havePairNumber_ = true;
      return;
    }
    havePairNumber_ = false;
    // The last pair given for a number is the one qpdf keeps.
    if (placed_(pairNumber_)) offsets_[pairNumber_] = value;
    if (++pairs_ >= objects_) headerRead_ = true;
  }

  void startBody() {
    bodyStarted_ = true;
    if (!headerFailed_ && pairs_ >= objects_) headerRead_ = true;
    if (!headerRead_) return;
    if (objects_ > 0 && pairs_ == 0) return;
    std::vector<qint64> offsets;
    offsets.reserve(offsets_.size());
    for (const auto& [number, offset] : offsets_) offsets.push_back(offset);
    placement_.setOffsets(std::move(offsets));
  }

  // --- the objects ---------------------------------------------------------

  void body(const Token& token) {
    if (isInteger(token)) {
      // Perhaps the first of "12 0 R".
      if (pendingCount_ == 2) {
        item(pending_[0].start, pending_[0].end, nullptr);
        pending_[0] = pending_[1];
        pendingCount_ = 1;
      }
      pending_[pendingCount_++] = Pending{token.start, token.end, token.text};
      return;
    }
    if (token.kind == TokenKind::Regular && token.text == "R" && pendingCount_ == 2) {
      // A reference: one item, where the two integers began.
      pendingCount_ = 0;
      item(pending_[0].start, token.end, nullptr, true);
      return;
    }
    flushPending();
    switch (token.kind) {
      case TokenKind::ArrayOpen:
      case TokenKind::DictOpen:
        open(token);
        break;
      case TokenKind::ArrayClose:
      case TokenKind::DictClose:
        if (!frames_.empty()) close(token.end);
        break;
      default:
        item(token.start, token.end, &token);
        break;
    }
  }

  void flushPending() {
    const int count = pendingCount_;
    pendingCount_ = 0;
    for (int i = 0; i < count; ++i) {
      Token number;
      number.kind = TokenKind::Regular;
      number.text = pending_[i].text;
      item(pending_[i].start, pending_[i].end, &number);
    }
  }

  // A value complete in itself: a number, a name, a string, a keyword, a
  // reference (token null for a reference).
  void item(qint64 start, qint64 end, const Token* token, bool reference = false) {
    if (frames_.empty()) {
      // An object of its own that holds no more: nothing of a mark.
      placement_.value(start - first_, end - first_);
      return;
    }
    Frame& frame = frames_.back();
    if (frame.dict && frame.expectingKey) {
      frame.key = keyOf(token);
      frame.expectingKey = false;
      return;
    }
    countItem(frame);
    if (!frame.dict) return;
    frame.expectingKey = true;
    if (frames_.size() != 1) return;
    // An entry of the object's own dictionary.
    switch (frame.key) {
      case Key::Subtype:
        if (token && token->kind == TokenKind::Name) {
          facts_.subtype = Known::Value;
          facts_.subtypeName = token->text;
        } else {
          facts_.subtype = Known::Unknown;
        }
        break;
      case Key::Appearance:
        if (reference || !token || token->text != "null") facts_.appearance = true;
        break;
      case Key::Flags:
        if (token && isInteger(*token)) {
          facts_.flags = Known::Value;
          facts_.flagValue = std::strtoll(token->text.c_str(), nullptr, 10);
        } else {
          facts_.flags = Known::Unknown;
        }
        break;
      default: break;
    }
  }

  // An item of the frame: one of its own, and one read whole where it is
  // counted; an item of an ink's list that is no array of its own draws one
  // point (a path without points).
  void countItem(Frame& frame) {
    if (frame.dict && frame.expectingKey) return;
    if (!frame.dict) ++frame.items;
    if (frame.counted) ++facts_.items;
    if (frame.markArray == Key::InkList && !frame.inkPath && !frame.dict) facts_.lengths.addInkPath(0);
  }

  void open(const Token& token) {
    Frame opened;
    opened.dict = token.kind == TokenKind::DictOpen;
    if (frames_.empty()) {
      placementStart_ = token.start;
      facts_ = Facts();
      // An array that is an object of its own may be a mark's array.
      opened.counted = !opened.dict;
    } else {
      Frame& parent = frames_.back();
      if (parent.dict && parent.expectingKey) {
        // A dictionary or an array where a key belongs: qpdf's parse gives
        // up on the object there.
        parent.key = Key::Other;
        parent.expectingKey = false;
      }
      const bool markEntry = frames_.size() == 1 && parent.dict && isMarkKey(parent.key) && !opened.dict;
      if (frames_.size() == 1 && parent.dict) {
        // An entry of the object's own dictionary given as an array or a
        // dictionary.
        if (parent.key == Key::Appearance) facts_.appearance = true;
        if (parent.key == Key::Subtype) facts_.subtype = Known::Unknown;
        if (parent.key == Key::Flags) facts_.flags = Known::Unknown;
      }
      if (parent.markArray == Key::InkList && !parent.dict && !parent.inkPath && !opened.dict) {
        opened.inkPath = true;
        opened.markArray = Key::InkList;
        opened.counted = true;
        // (its points are added as it closes)
        if (parent.counted) ++facts_.items;
        ++parent.items;
      } else {
        countItem(parent);
        if (parent.dict) parent.expectingKey = true;
      }
      opened.counted = opened.counted || parent.counted || markEntry;
      if (markEntry) opened.markArray = parent.key;
    }
    if (frames_.size() >= kDeepestFrames) {
      ++tooDeep_;
      return;
    }
    frames_.push_back(opened);
  }

  void close(qint64 end = -1) {
    if (tooDeep_ > 0) {
      --tooDeep_;
      return;
    }
    flushPending();
    const Frame closed = frames_.back();
    frames_.pop_back();
    if (closed.inkPath) {
      facts_.lengths.addInkPath(closed.items);
    } else if (closed.markArray == Key::QuadPoints) {
      facts_.lengths.quadPoints += closed.items;
    } else if (closed.markArray == Key::Vertices) {
      facts_.lengths.vertices += closed.items;
    } else if (closed.markArray == Key::Line) {
      facts_.lengths.line += closed.items;
    }
    if (!frames_.empty()) return;
    placement_.value(placementStart_ - first_, (end < 0 ? placementStart_ : end) - first_);
    finishObject(closed.dict);
  }

  // The object read: what its marks draw and what qpdf makes of them.
  void finishObject(bool dictionary) {
    marks_.markItems += facts_.items;
    if (!dictionary || facts_.appearance) return;
    bool printing = facts_.flags == Known::Unknown;
    if (facts_.flags == Known::Value) {
      QPDFObjectHandle flags = QPDFObjectHandle::newDictionary();
      flags.replaceKey("/F", QPDFObjectHandle::newInteger(facts_.flagValue));
      printing = prints(flags);
    }
    if (!printing || facts_.subtype == Known::Absent) return;
    qint64 numbers = 0;
    marks_.drawnPoints +=
        markPoints(facts_.subtype == Known::Value ? facts_.subtypeName : std::string(), facts_.lengths, &numbers);
  }

  static bool isMarkKey(Key key) {
    return key == Key::QuadPoints || key == Key::InkList || key == Key::Vertices || key == Key::Line;
  }
  static Key keyOf(const Token* token) {
    if (!token || token->kind != TokenKind::Name) return Key::Other;
    const std::string& name = token->text;
    if (name == "/Subtype") return Key::Subtype;
    if (name == "/AP") return Key::Appearance;
    if (name == "/F") return Key::Flags;
    if (name == "/QuadPoints") return Key::QuadPoints;
    if (name == "/InkList") return Key::InkList;
    if (name == "/Vertices") return Key::Vertices;
    if (name == "/L") return Key::Line;
    return Key::Other;
  }

  // qpdf's parser reads no deeper than some hundreds of levels; deeper
  // levels are counted as the one that holds them.
  static constexpr size_t kDeepestFrames = 1024;

  const qint64 first_;
  const qint64 objects_;
  const std::function<bool(long long number)> placed_;
  std::map<long long, long long> offsets_;  // object number -> offset, of the objects placed here
  long long pairNumber_ = 0;
  bool havePairNumber_ = false;
  qint64 pairs_ = 0;
  bool headerRead_ = false, headerFailed_ = false, bodyStarted_ = false;
  Placement placement_;
  qint64 placementStart_ = 0;
  std::vector<Frame> frames_;
  size_t tooDeep_ = 0;
  Pending pending_[2];
  int pendingCount_ = 0;
  Facts facts_;
  ObjectStreamMarks marks_;
};

// The decoded bytes of a stream into a count, a piece at a time, looking at
// the request to end the program; once the whole count passes a budget the
// rest is not read (Passed is thrown).
struct Passed {};

class CountingPipeline : public Pipeline {
 public:
  CountingPipeline(StreamCount& count, const ObjectStreamMarks& before)
      : Pipeline("object stream count", nullptr), count_(count), lexer_(count), before_(before) {}

  void write(unsigned char const* data, size_t length) override {
    stopIfTerminationRequested();
    // (pieces no longer than the decoders' buffers, some 64 KB)
    constexpr size_t kPiece = 64 * 1024;
    for (size_t at = 0; at < length; at += kPiece) {
      const size_t piece = std::min(kPiece, length - at);
      lexer_.feed(data + at, piece, read_);
      read_ += qint64(piece);
      ObjectStreamMarks so = before_;
      add(so, count_.marks(), read_);
      if (!objectStreamMarksProblem(so).isEmpty()) throw Passed();
    }
  }
  void finish() override {}

  void end() {
    lexer_.finish(read_);
    count_.finish(read_);
  }
  qint64 read() const { return read_; }

  // The marks of `stream` added to `into`, its decoded length `length`.
  static void add(ObjectStreamMarks& into, const ObjectStreamMarks& stream, qint64 length) {
    into.drawnPoints += stream.drawnPoints;
    into.markItems += stream.markItems;
    into.largestStream = std::max(into.largestStream, length);
  }

 private:
  StreamCount& count_;
  Lexer lexer_;
  const ObjectStreamMarks before_;
  qint64 read_ = 0;
};

// Collects the references of a stream object's dictionary, as written in
// the file ("12 0 obj << ... >> stream"), until the dictionary closes.
class DictionaryReferences : public TokenSink {
 public:
  void token(const Token& token) override {
    if (closed_) return;
    if (depth_ == 0 && token.kind != TokenKind::DictOpen && ++before_ > 3) {
      // Not "12 0 obj <<": no stream, which qpdf reads nothing of.
      closed_ = true;
      return;
    }
    if (token.kind == TokenKind::DictOpen) {
      ++depth_;
    } else if (token.kind == TokenKind::DictClose) {
      if (--depth_ == 0) closed_ = true;
    } else if (token.kind == TokenKind::Regular && token.text == "R" && integers_.size() >= 2 && depth_ > 0) {
      references_.push_back(std::strtoll(integers_[integers_.size() - 2].c_str(), nullptr, 10));
    }
    if (isInteger(token)) {
      integers_.push_back(token.text);
      if (integers_.size() > 2) integers_.erase(integers_.begin());
    } else {
      integers_.clear();
    }
  }
  bool closed() const { return closed_; }
  const std::vector<long long>& references() const { return references_; }

 private:
  int depth_ = 0;
  int before_ = 0;
  bool closed_ = false;
  std::vector<std::string> integers_;
  std::vector<long long> references_;
};

// Where the file's header begins: qpdf counts the offsets of its
// cross-reference data from there.
qint64 headerOffset(PdfFileInput& input) {
  char head[kPdfHeaderSearchBytes];
  input.seek(0, SEEK_SET);
  const size_t got = input.read(head, sizeof head);
  for (size_t at = 0; at + 7 < got; ++at) {
    if (std::memcmp(head + at, "%PDF-", 5) == 0 && std::isdigit(static_cast<unsigned char>(head[at + 5]))) {
      return qint64(at);
    }
  }
  return 0;
}

// The most bytes of a stream object's dictionary read to find its
// references: far more than any object stream's dictionary holds.
constexpr qint64 kMostDictionaryBytes = 1 << 20;

// The object streams the references of stream `number`'s dictionary (at
// `offset` of the file) lead into: qpdf reads those as it reads this one.
// Nothing when the dictionary does not close within kMostDictionaryBytes.
std::optional<std::set<int>> streamsNeededBy(PdfFileInput& input, qint64 offset,
                                             const std::map<QPDFObjGen, QPDFXRefEntry>& table) {
  DictionaryReferences references;
  Lexer lexer(references);
  char piece[4096];
  qint64 at = offset;
  input.seek(offset, SEEK_SET);
  while (!references.closed() && at - offset < kMostDictionaryBytes) {
    stopIfTerminationRequested();
    const size_t got = input.read(piece, sizeof piece);
    if (got == 0) break;
    lexer.feed(reinterpret_cast<const unsigned char*>(piece), got, at);
    at += qint64(got);
  }
  if (!references.closed()) return std::nullopt;
  std::set<int> streams;
  for (long long number : references.references()) {
    if (number < 1 || number > (1LL << 31) - 1) continue;
    const auto entry = table.lower_bound(QPDFObjGen(int(number), 0));
    if (entry != table.end() && entry->first.getObj() == number && entry->second.getType() == 2) {
      streams.insert(entry->second.getObjStreamNumber());
    }
  }
  return streams;
}

QString damagedStreamReason(int number) {
  return QStringLiteral("ファイルが壊れているため読めません（オブジェクトストリーム %1 の辞書を読めません）")
      .arg(groupedNumber(number));
}

}  // namespace

qint64 ObjectStreamMarks::parsedBytes() const {
  return qint64(std::min(double(markItems) * kRunBytesPerMarkNumber, 9e18)) + largestStream;
}

QString objectStreamMarksProblem(const ObjectStreamMarks& marks) {
  if (!marks.damage.isEmpty()) return marks.damage;
  if (marks.drawnPoints > kMostDrawnPointsInAFile) return tooMuchDrawingInTheFileReason(marks.drawnPoints);
  if (marks.parsedBytes() > kMostObjectStreamMarkBytes) {
    return QStringLiteral("オブジェクトストリームの中の注釈の図形が大きすぎます（読み込むと %1 MB を超えます）")
        .arg(groupedNumber(kMostObjectStreamMarkBytes >> 20));
  }
  return QString();
}

ObjectStreamMarks countObjectStreamMarks(OpenedPdf& opened, const std::map<QPDFObjGen, QPDFXRefEntry>& table) {
  ObjectStreamMarks marks;
  // The streams the cross-reference data places objects in.
  std::set<int> streams;
  for (const auto& [object, entry] : table) {
    if (entry.getType() == 2) streams.insert(entry.getObjStreamNumber());
  }
  if (streams.empty()) return marks;
  QPDF& pdf = *opened.pdf;
  PdfFileInput& input = *opened.input;
  const qint64 header = headerOffset(input);

  // Each stream after those its dictionary needs (an explicit walk: the
  // streams' order, a stream once; one met again while its needs are
  // looked at is a loop).
  enum class State { Unseen, Waiting, Counted };
  std::map<int, State> states;
  std::vector<std::pair<int, std::vector<int>>> walk;  // a stream and the needs still to count
  const auto needsOf = [&](int number) -> std::optional<std::vector<int>> {
    const auto entry = table.lower_bound(QPDFObjGen(number, 0));
    if (entry == table.end() || entry->first.getObj() != number || entry->second.getType() != 1) {
      return std::vector<int>();  // not a stream standing alone: qpdf reads none of it
    }
    const std::optional<std::set<int>> needed = streamsNeededBy(input, header + entry->second.getOffset(), table);
    if (!needed) return std::nullopt;
    return std::vector<int>(needed->begin(), needed->end());
  };
  // A stream met: waiting, its needs to count first; false where they
  // cannot be read (the damage named).
  const auto enter = [&](int number) {
    std::optional<std::vector<int>> needs = needsOf(number);
    if (!needs) {
      marks.damage = damagedStreamReason(number);
      return false;
    }
    states[number] = State::Waiting;
    walk.emplace_back(number, std::move(*needs));
    return true;
  };
  for (const int first : streams) {
    if (states[first] == State::Counted) continue;
    if (!enter(first)) return marks;
    while (!walk.empty()) {
      stopIfTerminationRequested();
      auto& [number, waiting] = walk.back();
      if (!waiting.empty()) {
        const int need = waiting.back();
        waiting.pop_back();
        const auto found = streams.find(need);
        if (found == streams.end() || states[need] == State::Counted) continue;
        if (states[need] == State::Waiting) {
          marks.damage = damagedStreamReason(need);
          return marks;
        }
        if (!enter(need)) return marks;
        continue;
      }
      const int counting = number;
      walk.pop_back();
      states[counting] = State::Counted;

      // The stream itself: what qpdf decodes and parses.
      const auto entry = table.lower_bound(QPDFObjGen(counting, 0));
      if (entry == table.end() || entry->first.getObj() != counting || entry->second.getType() != 1) continue;
      QPDFObjectHandle stream = pdf.getObject(counting, 0);
      if (!stream.isStream()) continue;
      QPDFObjectHandle dictionary = stream.getDict();
      QPDFObjectHandle objects = dictionary.getKey("/N"), first = dictionary.getKey("/First");
      if (!objects.isInteger() || !first.isInteger() || objects.getIntValue() < 0) continue;  // qpdf reads none
      const auto placed = [&table, counting](long long object) {
        if (object < 1 || object > (1LL << 31) - 1) return false;
        const auto found = table.lower_bound(QPDFObjGen(int(object), 0));
        return found != table.end() && found->first.getObj() == object && found->second.getType() == 2 &&
               found->second.getObjStreamNumber() == counting;
      };
      StreamCount count(first.getIntValue(), objects.getIntValue(), placed);
      CountingPipeline pipeline(count, marks);
      bool passed = false;
      try {
        // Warnings kept: memory that ran short inside qpdf's decoders is
        // one. Data that does not decode to its end: qpdf parses what did.
        pipeAsFarAsItDecodes(stream, pipeline, qpdf_dl_specialized, false);
      } catch (const Passed&) {
        passed = true;
      }
      if (memoryRanShort(pdf)) throw std::bad_alloc();
      pipeline.end();
      CountingPipeline::add(marks, count.marks(), pipeline.read());
      if (passed || !objectStreamMarksProblem(marks).isEmpty()) return marks;
    }
  }
  return marks;
}

}  // namespace plakato

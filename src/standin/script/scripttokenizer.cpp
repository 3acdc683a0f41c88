// The tokenizer of the stand-in's AppleScript and the word table a runner
// keeps between scripts.

#include <QSet>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "standin/script/scriptterms.h"
#include "standin/script/scripttokens.h"

namespace plakato::standin::script {

// Every tokenizer failure leaves tokenize by this exception, so out may be left partly filled.
void syntaxError(const QString& message) { throw CompileError{kSyntaxError, message}; }

// Wraps text in the typographic quotation marks U+201C and U+201D for messages.
QString quoted(const QString& text) { return QChar(0x201C) + text + QChar(0x201D); }

namespace {

// Classes of the ASCII characters, for the tokenizer's loops.
enum : unsigned char { kLetter = 1, kDigitClass = 2 };
// Built at compile time; any ASCII character not set here stays 0, which marks it as blank or
// punctuation.
constexpr std::array<unsigned char, 128> kCharClasses = [] {
  std::array<unsigned char, 128> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[size_t(c)] = kLetter;
  for (int c = 'A'; c <= 'Z'; ++c) classes[size_t(c)] = kLetter;
  classes[size_t('_')] = kLetter;
  for (int c = '0'; c <= '9'; ++c) classes[size_t(c)] = kDigitClass;
  return classes;
}();
// Characters from 128 up have class 0, so outside strings and comments they reach the punctuation
// switch in tokenize and raise a syntax error.
unsigned char charClass(QChar c) { return c.unicode() < 128 ? kCharClasses[c.unicode()] : 0; }

bool isIdentifierStart(QChar c) { return charClass(c) == kLetter; }
// Letters, digits and the underscore continue a word, so "page2" and "my_var" are each one word.
bool isIdentifierPart(QChar c) { return charClass(c) != 0; }
bool isDigit(QChar c) { return charClass(c) == kDigitClass; }

// Words are ASCII: lower case without the locale's rules.
QString asciiLower(QStringView word) {
  // Only A–Z change and every other character is copied as it is, e.g. "PDF" becomes "pdf".
  QString lower = word.toString();
  for (QChar& ch : lower) {
    if (ch >= u'A' && ch <= u'Z') ch = QChar(ch.unicode() + (u'a' - u'A'));
  }
  return lower;
}

// The shape of a script (see TokenizedScript), as bytes: each token's kind,
// then for a word its length and its characters (ASCII, one byte each), for a
// number whether it is whole, for a string the line ends it holds.
template <typename T>
char* putBytes(char* at, const T& value) {
  // memcpy writes the value's bytes at any alignment, so a qint32 may land at an odd offset in the
  // shape.
  std::memcpy(at, &value, sizeof value);
  return at + sizeof value;
}

// Digits only: the whole number they write, or nothing past qint64.
std::optional<qint64> wholeNumber(QStringView digits) {
  // The test keeps value * 10 + digit inside qint64: another digit is taken only while value ≤
  // (max − digit) / 10. "9223372036854775807" fits, but "9223372036854775808" gives nothing, and
  // tokenize then reads those digits as a real.
  qint64 value = 0;
  for (QChar c : digits) {
    const int digit = c.unicode() - u'0';
    if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A word is reserved when its lower-case form is in this set. "count" and "activate" are here as
// well as being command names outside the dictionary rows.
const QSet<QString>& reservedWords() {
  static const QSet<QString> words{
      QStringLiteral("set"),      QStringLiteral("to"),          QStringLiteral("tell"),
      QStringLiteral("end"),      QStringLiteral("try"),         QStringLiteral("on"),
      QStringLiteral("error"),    QStringLiteral("if"),          QStringLiteral("then"),
      QStringLiteral("else"),     QStringLiteral("repeat"),      QStringLiteral("with"),
      QStringLiteral("from"),     QStringLiteral("return"),      QStringLiteral("as"),
      QStringLiteral("of"),       QStringLiteral("every"),       QStringLiteral("is"),
      QStringLiteral("not"),      QStringLiteral("equal"),       QStringLiteral("true"),
      QStringLiteral("false"),    QStringLiteral("current"),     QStringLiteral("application"),
      QStringLiteral("posix"),    QStringLiteral("file"),        QStringLiteral("integer"),
      QStringLiteral("real"),     QStringLiteral("alias"),       QStringLiteral("string"),
      QStringLiteral("text"),     QStringLiteral("number"),      QStringLiteral("partial"),
      QStringLiteral("result"),   QStringLiteral("count"),       QStringLiteral("activate"),
      QStringLiteral("by"),       QStringLiteral("given"),       QStringLiteral("using"),
      QStringLiteral("saving"),   QStringLiteral("language"),    QStringLiteral("format"),
      QStringLiteral("properties"), QStringLiteral("and"),       QStringLiteral("or"),
      QStringLiteral("div"),      QStringLiteral("mod"),         QStringLiteral("me"),
      QStringLiteral("my"),       QStringLiteral("it"),          QStringLiteral("its"),
      QStringLiteral("the"),      QStringLiteral("while"),       QStringLiteral("until"),
      QStringLiteral("times"),    QStringLiteral("exit"),        QStringLiteral("considering"),
      QStringLiteral("ignoring"), QStringLiteral("script"),      QStringLiteral("property"),
      QStringLiteral("global"),   QStringLiteral("local"),       QStringLiteral("get"),
      QStringLiteral("copy"),     QStringLiteral("put"),         QStringLiteral("into"),
      QStringLiteral("do"),       QStringLiteral("shell"),
  };
  return words;
}

// What the parser needs to know of a word (in lower case).
void lookUp(const QString& lower, bool* reserved, const std::vector<const Term*>** terms) {
  *reserved = reservedWords().contains(lower);
  // A word that starts no term gets a null pointer rather than the shared empty vector.
  const std::vector<const Term*>& found = termsStartingWith(lower);
  *terms = found.empty() ? nullptr : &found;
}

}  // namespace

// shapeBuffer keeps its size so its memory serves the next script; only shapeSize says how much of
// it is valid.
void TokenizedScript::clear() {
  tokens.clear();
  literals.clear();
  ownWords.clear();
  shapeSize = 0;
}

// The shape and the literals are always built, but tokens and word lookups only when withTokens is
// true, so a script's shape and values can be had without the cost of tokens.
void tokenize(const QString& source, const ScriptLimits& limits, WordTable* words, TokenizedScript& out,
              bool withTokens) {
  // Clearing first keeps tokens, literals and own words from carrying over from an earlier script.
  out.clear();
  if (source.size() > limits.maxSourceLength) syntaxError(QStringLiteral("The script is too long."));
  const qsizetype n = source.size();
  std::vector<Token>& tokens = out.tokens;
  // About one token in six characters for the scripts the program writes.
  if (withTokens) tokens.reserve(size_t(n / 6) + 8);
  out.literals.reserve(size_t(n / 64) + 4);
  // Room for the longest shape: a token takes at least one character and
  // writes at most 6 bytes for each (a word of one letter).
  const size_t shapeRoom = size_t(n) * 6 + 1;
  // The buffer only grows and is never shrunk, and the pointer is taken after any resize, so the
  // writes below stay inside it.
  if (out.shapeBuffer.size() < shapeRoom) out.shapeBuffer.resize(shapeRoom);
  char* shape = out.shapeBuffer.data();
  const QChar* const s = source.constData();
  qsizetype i = 0;
  int line = 1;
  // Every token writes its kind byte to the shape, even when no tokens are kept; strings, numbers
  // and words write their own shape bytes instead.
  auto add = [&](TokenKind kind) {
    *shape++ = char(kind);
    if (!withTokens) return;
    Token t;
    t.kind = kind;
    t.line = line;
    tokens.push_back(t);
  };
  // A literal's number is its index in out.literals, read before the push. Literals are kept even
  // without tokens, because the values of a kept tree are read from them.
  auto addLiteral = [&](TokenKind kind, int tokenLine, Literal&& literal) {
    if (withTokens) {
      Token t;
      t.kind = kind;
      t.line = tokenLine;
      t.isInteger = literal.isInteger;
      t.literal = int(out.literals.size());
      tokens.push_back(t);
    }
    out.literals.push_back(std::move(literal));
  };
  // Two hyphens are tested before the minus of the switch, so "--" always starts a comment. The
  // comment runs to the line end but leaves the line end itself for the next pass, so the Newline
  // token is still made.
  while (i < n) {
    const QChar c = s[i];
    // Only blank and tab are skipped; any other control character is an unknown token.
    if (c == u' ' || c == u'\t') {
      ++i;
    } else if (c == u'\r' || c == u'\n') {
      // "\r\n" counts as one line end, as does a lone "\r" or "\n", each giving one Newline token.
      if (c == u'\r' && i + 1 < n && s[i + 1] == u'\n') ++i;
      ++i;
      add(TokenKind::Newline);
      ++line;
    } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\r' && s[i] != u'\n') ++i;
    } else if (c == u'"') {
      // The token gets the line where its string starts, while line moves past the line ends
      // inside the string.
      const int startLine = line;
      Literal literal;
      ++i;
      // Most strings hold no escape: take them in one piece.
      qsizetype end = i;
      int lineEnds = 0;
      // The fast scan stops at the first quote or backslash and counts line ends the same way the
      // main loop does: each "\n", and each "\r" not followed by "\n".
      while (end < n && s[end] != u'"' && s[end] != u'\\') {
        if (s[end] == u'\n' || (s[end] == u'\r' && !(end + 1 < n && s[end + 1] == u'\n'))) ++lineEnds;
        ++end;
      }
      // The slice is taken as is only when a closing quote comes before any backslash. A
      // backslash, or reaching the end, sends the string to the slow loop, which starts again from
      // the string's first character.
      if (end < n && s[end] == u'"') {
        literal.text = QString(s + i, end - i);
        line += lineEnds;
        i = end + 1;
      } else {
        // The slow loop counts line ends again from the start, so the fast scan's count is
        // dropped.
        lineEnds = 0;
        bool closed = false;
        while (i < n) {
          const QChar d = s[i];
          if (d == u'"') {
            closed = true;
            ++i;
            break;
          }
          if (d == u'\\') {
            // A backslash as the last character ends the loop with the string unclosed, which
            // gives the end-of-script error.
            if (i + 1 >= n) break;
            const QChar e = s[i + 1];
            if (e == u'"') literal.text += u'"';
            else if (e == u'\\') literal.text += u'\\';
            else if (e == u'r') literal.text += u'\r';
            else if (e == u'n') literal.text += u'\n';
            else if (e == u't') literal.text += u'\t';
            else syntaxError(QStringLiteral("Expected “\"” but found unknown token."));
            i += 2;
            continue;
          }
          if (d == u'\n' || (d == u'\r' && !(i + 1 < n && s[i + 1] == u'\n'))) ++lineEnds;
          // Line ends inside a string stay in its text exactly as written.
          literal.text += d;
          ++i;
        }
        if (!closed) syntaxError(QStringLiteral("Expected “\"” but found end of script."));
        line += lineEnds;
      }
      // The lines a string spans move the lines of what follows.
      *shape++ = char(TokenKind::String);
      // The count of line ends enters the shape because it moves the line numbers of every later
      // token, which the tree records.
      shape = putBytes(shape, lineEnds);
      addLiteral(TokenKind::String, startLine, std::move(literal));
    } else if (isDigit(c)) {
      const qsizetype start = i;
      bool integral = true;
      while (i < n && isDigit(s[i])) ++i;
      // A point belongs to the number only when a digit follows it; in "3." the point is left
      // behind and later fails as an unknown token.
      if (i + 1 < n && s[i] == u'.' && isDigit(s[i + 1])) {
        integral = false;
        ++i;
        while (i < n && isDigit(s[i])) ++i;
      }
      // An exponent is taken only when digits follow, after an optional sign. In "2e" the e is
      // left behind and the next check rejects it.
      if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (j < n && isDigit(s[j])) {
          integral = false;
          i = j;
          while (i < n && isDigit(s[i])) ++i;
        }
      }
      // A number may not run straight into a word, so "3px" and "2e" are errors.
      if (i < n && isIdentifierPart(s[i])) {
        syntaxError(QStringLiteral("Expected end of line, etc. but found identifier."));
      }
      const QStringView digits(s + start, i - start);
      Literal literal;
      // Only digits that fit in qint64 make an integer; "1.5", "2e3" and "99999999999999999999"
      // are read as reals.
      if (integral) {
        if (const auto whole = wholeNumber(digits)) {
          literal.integer = *whole;
          literal.isInteger = true;
        }
      }
      if (!literal.isInteger) {
        bool ok = false;
        literal.real = digits.toDouble(&ok);
        if (!ok || !std::isfinite(literal.real)) {
          syntaxError(QStringLiteral("The number %1 is too large.").arg(digits.left(40).toString()));
        }
      }
      *shape++ = char(TokenKind::Number);
      *shape++ = literal.isInteger ? 'i' : 'r';
      // Only 'i' or 'r' enters the shape, never the value, so "3" and "7" give the same shape
      // while "3" and "3.0" do not.
      addLiteral(TokenKind::Number, line, std::move(literal));
    } else if (isIdentifierStart(c)) {
      // The word as written stands in the shape; the word table is only
      // asked when the tokens are read.
      const qsizetype start = i;
      *shape++ = char(TokenKind::Word);
      // The length goes in front of the characters but is known only after the scan, so room for a
      // qint32 is left and filled afterwards. Each character fits one byte because word characters
      // are ASCII, and case is kept, so "Set" and "set" give different shapes.
      char* const lengthAt = shape;
      shape += sizeof(qint32);
      while (i < n && isIdentifierPart(s[i])) *shape++ = char(s[i++].unicode());
      putBytes(lengthAt, qint32(i - start));
      if (withTokens) {
        const QStringView word(s + start, i - start);
        // When there is no shared table, or intern refuses the word, the entry goes into
        // out.ownWords and lasts only until out is next cleared.
        const WordTable::Entry* entry = words ? words->intern(word) : nullptr;
        if (!entry) entry = &out.ownWords.emplace_back(WordTable::describe(word));
        Token t;
        t.kind = TokenKind::Word;
        t.line = line;
        t.word = entry;
        tokens.push_back(t);
      }
    } else {
      // The default case throws, so kind is never used unset.
      TokenKind kind;
      switch (c.unicode()) {
        case u'{': kind = TokenKind::LeftBrace; break;
        case u'}': kind = TokenKind::RightBrace; break;
        case u'(': kind = TokenKind::LeftParen; break;
        case u')': kind = TokenKind::RightParen; break;
        case u',': kind = TokenKind::Comma; break;
        case u':': kind = TokenKind::Colon; break;
        case u'&': kind = TokenKind::Ampersand; break;
        case u'+': kind = TokenKind::Plus; break;
        case u'-': kind = TokenKind::Minus; break;
        case u'*': kind = TokenKind::Star; break;
        case u'/': kind = TokenKind::Slash; break;
        case u'=': kind = TokenKind::Equal; break;
        case u'>': kind = TokenKind::Greater; break;
        default:
          syntaxError(QStringLiteral("Expected expression but found unknown token %1.")
                          .arg(quoted(QString(c))));
      }
      add(kind);
      ++i;
    }
  }
  // Every shape ends with the End byte, which the extra byte of shapeRoom leaves room for.
  add(TokenKind::End);
  out.shapeSize = size_t(shape - out.shapeBuffer.data());
}

// There are twice as many slots as words may be stored, so at least half the slots stay empty and
// a probe always reaches one. The mask in intern also needs the slot count to be a power of two.
WordTable::WordTable() : index_(2 * kMaxWords) {}

// A lower-case copy is made only when the word has capitals. Reserved status and terms come from
// the lower-case form, so "Page" finds the terms that start with "page", beginning with the
// property "page number".
WordTable::Entry WordTable::describe(QStringView word) {
  Entry entry;
  entry.text = word.toString();
  bool capitals = false;
  for (QChar ch : word) capitals = capitals || (ch >= u'A' && ch <= u'Z');
  entry.lower = capitals ? asciiLower(word) : entry.text;
  lookUp(entry.lower, &entry.reserved, &entry.terms);
  return entry;
}

// Matching is exact and keeps case, so "Set" and "set" become two entries that share the same
// lower-case description.
const WordTable::Entry* WordTable::intern(QStringView word) {
  // FNV-1a over the UTF-16 code units: words are short.
  size_t hash = 14695981039346656037ull;
  for (QChar c : word) hash = (hash ^ c.unicode()) * 1099511628211ull;
  const size_t mask = index_.size() - 1;
  size_t slot = hash & mask;
  // Linear probing: the loop stops at the first empty slot, and that slot is where a new word is
  // stored.
  for (; index_[slot].entry; slot = (slot + 1) & mask) {
    const Slot& candidate = index_[slot];
    // The stored hash is compared first, which cheaply rules out most other words before the text
    // is compared.
    if (candidate.hash == hash && candidate.entry->text.size() == word.size() &&
        std::equal(word.begin(), word.end(), candidate.entry->text.constData())) {
      return candidate.entry;
    }
  }
  // When the table is full or the word is longer than kMaxWordLength, nothing is added and null is
  // returned for the caller to handle.
  if (entries_.size() >= kMaxWords || word.size() > kMaxWordLength) return nullptr;
  const Entry& entry = entries_.emplace_back(describe(word));
  index_[slot] = Slot{hash, &entry};
  return &entry;
}

}  // namespace plakato::standin::script

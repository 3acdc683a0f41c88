#pragma once
// The tokens of the AppleScript that the stand-in understands, the table of
// words a runner keeps between scripts, and the tokenizer that splits a
// source into tokens and literals.

#include <QString>
#include <QStringView>
#include <deque>
#include <string_view>
#include <vector>

namespace plakato::standin::script {

// Compile errors carry AppleScript's numbers.
constexpr int kSyntaxError = -2741;

struct CompileError {
  int number = kSyntaxError;
  QString message;
};

[[noreturn]] void syntaxError(const QString& message);

// A name or a word in the curly quotes AppleScript's messages put around it.
QString quoted(const QString& text);

// Bounds that keep any input, however hostile, small and quick.
struct ScriptLimits {
  qsizetype maxSourceLength = 1 << 20;   // characters
  int maxNesting = 100;                  // blocks and sub-expressions inside one another
  qint64 workBudget = 5'000'000;         // steps of evaluation per script
  qsizetype maxTextLength = 1 << 24;     // characters in one text value
  qsizetype maxListLength = 1 << 20;     // items in one list value
  int maxValueDepth = 64;                // lists inside lists
};

enum class TokenKind {
  Word, Number, String,
  LeftBrace, RightBrace, LeftParen, RightParen, Comma, Colon,
  Ampersand, Plus, Minus, Star, Slash, Equal, Greater,
  Newline, End,
};

struct Term;

// The words of earlier scripts, each kept once with what the parser looks up
// about it, so that a runner that runs thousands of scripts neither
// allocates nor looks up the same words again for each. It only grows up to
// kMaxWords words of at most kMaxWordLength characters; other words are
// taken as they come.
class WordTable {
 public:
  struct Entry {
    QString text;   // as written
    QString lower;  // in lower case
    // A reserved word of the language, and the application's terms that
    // begin with this word (null: none).
    bool reserved = false;
    const std::vector<const Term*>* terms = nullptr;
  };
  static constexpr size_t kMaxWords = 4096;
  static constexpr qsizetype kMaxWordLength = 64;

  WordTable();

  // The word's entry, made on first sight while there is room; null when
  // the table is full or the word too long.
  const Entry* intern(QStringView word);
  size_t size() const { return entries_.size(); }

  // An entry for a word the table does not keep (looked up the same way).
  static Entry describe(QStringView word);

 private:
  struct Slot {
    size_t hash = 0;
    const Entry* entry = nullptr;  // null: an empty slot
  };
  std::deque<Entry> entries_;  // in the order they were made
  std::vector<Slot> index_;    // open addressing over the hashes
};

// A number or a string as the script writes it. The tree refers to its
// literals by their number, so that scripts that differ only in their
// literals share one tree.
struct Literal {
  bool isInteger = false;
  qint64 integer = 0;
  double real = 0;
  QString text;  // a string's contents
};

struct Token {
  TokenKind kind = TokenKind::End;
  bool isInteger = false;                  // Number
  int line = 1;
  int literal = -1;                        // Number, String: index into the literals
  const WordTable::Entry* word = nullptr;  // Word
};

// A script split into tokens. `shape` holds everything the parser reads
// except the literals' values (the kinds of the tokens, the words as written,
// the line breaks, which numbers are whole): two scripts of one shape parse
// into the same tree.
struct TokenizedScript {
  std::vector<Token> tokens;
  std::vector<Literal> literals;
  std::deque<WordTable::Entry> ownWords;  // words `words` does not keep
  std::vector<char> shapeBuffer;          // the shape is its first shapeSize bytes
  size_t shapeSize = 0;
  std::string_view shape() const { return std::string_view(shapeBuffer.data(), shapeSize); }
  void clear();
};

// Splits source into tokens; throws CompileError. Words are taken from
// `words` where it holds them (it may be null). `out` is cleared first (its
// memory is reused). Without `withTokens` only the literals and the shape
// are read.
void tokenize(const QString& source, const ScriptLimits& limits, WordTable* words, TokenizedScript& out,
              bool withTokens = true);

}  // namespace plakato::standin::script

#pragma once
// The syntax of the AppleScript that the stand-in understands: tokens, the
// page-layout application's terms, and the tree the parser builds.
//
// Only the language the program's own script builders write is accepted:
// `set`, `tell`, `if`/`else`, `repeat with … from … to`, `try`/`on error`,
// `return`, lists, records, `as`, `&`, `+ - * /`, `=`, `>`, `is not equal to`,
// `POSIX file`, and the application's classes, properties, enumerations and
// commands, which are known only inside `tell application "…"`. Everything
// else is a syntax error.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plakato::standin::script {

// Compile errors carry AppleScript's numbers.
constexpr int kSyntaxError = -2741;

struct CompileError {
  int number = kSyntaxError;
  QString message;
};

// Bounds that keep any input, however hostile, small and quick.
struct ScriptLimits {
  qsizetype maxSourceLength = 1 << 20;   // characters
  int maxNesting = 100;                  // blocks and sub-expressions inside one another
  qint64 workBudget = 5'000'000;         // steps of evaluation per script
  qsizetype maxTextLength = 1 << 24;     // characters in one text value
  qsizetype maxListLength = 1 << 20;     // items in one list value
  int maxValueDepth = 64;                // lists inside lists
};

// ---------------------------------------------------------------------------
// Tokens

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

// ---------------------------------------------------------------------------
// The application's terms

enum class Prop {
  ActiveDocument, DocumentPreferences, ViewPreferences, MarginPreferences, ImportedPageAttributes,
  PageNumber, ImportedPageCrop, TransparentBackground, PdfCrop, TransformReferencePoint,
  RulerOrigin, AllowPageShuffle, FacingPages, PageBinding, PagesPerDocument, PageWidth,
  PageHeight, BleedTop, BleedBottom, BleedInsideOrLeft, BleedOutsideOrRight, Top, Left, Bottom,
  Right, GeometricBounds, StrokeWeight, StrokeColor, FillColor, Locked, AbsoluteRotationAngle,
  AbsoluteHorizontalScale, AbsoluteVerticalScale, AllGraphics, VerticalJustification,
  IgnoreWrap, ParentStory, Contents, PointSize, Justification, Name, Class,
};

enum class Cls {
  Document, MasterSpread, Spread, Page, LayoutWindow, TextFrame, TextFramePreference, Swatch,
  Menu, Submenu, MenuElement, MenuItem, MenuSeparator, PdfPlacePreference, Story, Graphic,
};

enum class Cmd { Activate, Count, Make, Delete, Place, Fit, Move, Export, Save, Close, Open, DoScript };

enum class Param { WithProperties, Given, By, Format, To, Using, Saving, Language };

struct Term {
  enum class Kind { Property, Class, Plural, Constant, Command };
  Kind kind;
  QStringList words;   // lower case
  QString canonical;   // the words joined by one blank
  QString display;     // as the dictionary writes it
  int id = 0;          // Prop, Cls or Cmd
};

// Names of terms for messages.
QString propertyName(Prop property);
QString className(Cls cls);
QString commandName(Cmd command);

// ---------------------------------------------------------------------------
// The tree

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

enum class BinaryOp { Add, Subtract, Multiply, Divide, Concatenate, Equal, NotEqual, Greater };
enum class TypeName { Integer, Real, Text, Alias };

struct CommandCall {
  Cmd command;
  ExprPtr direct;                                  // may be null
  std::vector<std::pair<Param, ExprPtr>> params;   // named parameters as written
  const Expr* param(Param p) const;
};

struct Expr {
  enum class Kind {
    Integer, Real, Text, Boolean, Variable, List, Record, Negate, Binary, Coerce, PosixFile,
    Application, CurrentApplication, Property, Element, Every, Constant, Command,
  };
  Kind kind;
  int line = 1;
  int literal = -1;          // Integer, Real, Text from a string, Application: its literal
  int slot = -1;             // Variable: its slot
  bool boolean = false;
  QString text;              // text that is no literal (`return`), variable name (lower case),
                             // constant's canonical name
  BinaryOp op = BinaryOp::Add;
  TypeName type = TypeName::Integer;
  Prop property = Prop::Name;
  Cls cls = Cls::Document;
  ExprPtr left;              // operand; container (`of …`) of a property, element or every
  ExprPtr right;             // right operand; index or name of an element
  std::vector<ExprPtr> items;        // list items, record values
  std::vector<QString> keys;         // record keys (canonical)
  std::unique_ptr<CommandCall> command;
};

struct Stmt {
  enum class Kind { Set, Tell, If, Repeat, Try, Return, Expression };
  Kind kind;
  int line = 1;
  // Set: a variable, or a property of an object.
  int slot = -1;             // Set (variable), Repeat (loop variable)
  bool setsProperty = false;
  Prop property = Prop::Name;
  ExprPtr container;         // Set: the object (`of …`), null for the tell target
  ExprPtr value;             // Set value; Tell target; If condition; Repeat start;
                             // Return value (may be null); Expression
  ExprPtr limit;             // Repeat end
  bool addressesApplication = false;  // Tell: `tell application "…"`
  Block body;                // Tell, If (then), Repeat, Try
  Block otherwise;           // If (else), Try (on error)
  bool hasHandler = false;   // Try: has `on error`
  // Try: the slots the handler's variables go into, -1 where none is named.
  int errorMessageSlot = -1, errorNumberSlot = -1, errorFromSlot = -1, errorPartialSlot = -1,
      errorToSlot = -1;
};

// A parsed script: its tree, which refers to the literals by number and to
// the variables by slot (one per name, without regard to letter case).
struct ScriptTree {
  Block body;
  std::vector<QString> variables;  // each slot's name, in lower case
};

struct Program {
  std::shared_ptr<const ScriptTree> tree;
  std::vector<Literal> literals;
};

// What a runner keeps from one script to the next: the words of the scripts
// it parsed, the memory tokens are read into, and the trees of the last scripts by
// their shape (the parse of a script depends on its shape alone, the values
// of its numbers and strings being read from its literals), so that the
// thousands of placement scripts of one imposition, which differ only in
// their numbers and strings, are parsed once. The trees kept are bounded in
// number and size.
class ScriptReader {
 public:
  explicit ScriptReader(const ScriptLimits& limits) : limits_(limits) {}
  Program read(const QString& source);  // throws CompileError
  const WordTable& words() const { return words_; }
  size_t treesKept() const { return trees_.size(); }

  static constexpr size_t kMaxTrees = 64;
  static constexpr size_t kMaxTreeTokens = 1 << 14;      // of one tree kept
  static constexpr size_t kMaxKeptTokens = 1 << 16;      // of all trees kept together

 private:
  ScriptLimits limits_;
  WordTable words_;
  TokenizedScript scratch_;
  struct ShapeHash {
    using is_transparent = void;
    size_t operator()(std::string_view shape) const { return std::hash<std::string_view>()(shape); }
  };
  std::unordered_map<std::string, std::shared_ptr<const ScriptTree>, ShapeHash, std::equal_to<>> trees_;
  size_t keptTokens_ = 0;
};

}  // namespace plakato::standin::script

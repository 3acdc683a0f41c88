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

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <unordered_map>
#include <optional>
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

struct Token {
  TokenKind kind = TokenKind::End;
  QString text;        // a word as written, or a string's contents
  QString lower;       // a word in lower case
  bool isInteger = false;
  qint64 integer = 0;
  double real = 0;
  int line = 1;
  // Looked up once per word: a reserved word of the language, and the
  // application's terms that begin with this word (null: none).
  bool lookedUp = false;
  bool reserved = false;
  const std::vector<const Term*>* terms = nullptr;
};

// The words of earlier scripts, each kept once with what the parser looks up
// about it, so that a runner that runs thousands of scripts neither
// allocates nor looks up the same words again for each. It only grows up to
// kMaxWords words of at most kMaxWordLength characters; other words are
// taken as they come.
class WordTable {
 public:
  struct Entry {
    QString text;
    QString lower;
    bool reserved = false;
    const std::vector<const Term*>* terms = nullptr;
  };
  static constexpr size_t kMaxWords = 4096;
  static constexpr qsizetype kMaxWordLength = 64;

  // The word's entry, made on first sight while there is room; null when
  // the table is full or the word too long.
  const Entry* intern(QStringView word);
  size_t size() const { return words_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(QStringView word) const { return qHash(word); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
  };
  std::unordered_map<QString, Entry, Hash, Equal> words_;
};

// Splits source into tokens; throws CompileError. Words are taken from
// `words` where it holds them (it may be null).
std::vector<Token> tokenize(const QString& source, const ScriptLimits& limits,
                            WordTable* words = nullptr);
// The same into `tokens`, which is cleared first (its memory is reused).
void tokenize(const QString& source, const ScriptLimits& limits, WordTable* words,
              std::vector<Token>& tokens);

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
  qint64 integer = 0;
  double real = 0;
  bool boolean = false;
  QString text;              // text literal, variable name (lower case), application name,
                             // constant's canonical name
  QString display;           // constant's name as written in the dictionary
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
  QString variable;          // Set (variable), Repeat (loop variable); lower case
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
  QString errorMessageVar, errorNumberVar, errorFromVar, errorPartialVar, errorToVar;
};

// Parses a whole script; throws CompileError. `words`, when given, keeps
// the words for the next scripts; `scratch`, when given, is the memory the
// tokens are read into, kept for the next script.
Block parseScript(const QString& source, const ScriptLimits& limits, WordTable* words = nullptr,
                  std::vector<Token>* scratch = nullptr);

}  // namespace plakato::standin::script

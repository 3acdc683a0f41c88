#pragma once
// The syntax of the AppleScript that the stand-in understands: the
// page-layout application's terms, the tree the parser builds, and the
// reader that keeps words and trees between scripts. The tokens are in
// scripttokens.h.
//
// Only the language the program's own script builders write is accepted:
// `set`, `tell`, `if`/`else`, `repeat with … from … to`, `try`/`on error`,
// `return`, lists, records, `as`, `&`, `+ - * /`, `=`, `>`, `is not equal to`,
// `POSIX file`, and the application's classes, properties, enumerations and
// commands, which are known only inside `tell application "…"`. Everything
// else is a syntax error.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "standin/script/scripttokens.h"

namespace plakato::standin::script {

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

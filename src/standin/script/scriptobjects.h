#pragma once
// The classes of the application's objects as scripts address them. Each
// class keeps what it answers to in its own file, as rows of the tables
// below, gathered into one ObjectClass:
//
//   scriptapplication.cpp  the application, its preferences and menus
//   scriptdocument.cpp     documents with their preferences and swatches
//   scriptpages.cpp        spreads and pages
//   scriptframes.cpp       text frames, their placed graphics and captions
//   scriptexport.cpp       export, save and open
//
// A property is one row: how it is read and how it is set, with the checks
// of the value it takes. The interpreter finds rows through the registry by
// the kind of the object and the term the script names.

#include <QString>
#include <optional>
#include <span>

#include "standin/script/scriptinterpreter.h"

namespace plakato::standin::script {

using Kind = ObjectRef::Kind;

// An error that `try` can catch.
struct ScriptError {
  int number;
  QString message;
  Value offending;
};

// A limit: no `try` catches it, so a runaway script always ends.
struct LimitError {
  int number;
  QString message;
};

[[noreturn]] void fail(int number, const QString& message, Value offending = Value());

// A reference to an object of the application.
ObjectRef refOf(Kind kind, int document = 0, int id = 0);

// Another view of the same frame (its graphics, story, text frame
// preferences), keeping the frame's lookup hint.
ObjectRef sameFrame(const ObjectRef& frame, Kind kind);

// ---------------------------------------------------------------------------
// Enumerations: the application's constants by their canonical names.

template <typename E>
struct ConstantName {
  const char* canonical;
  E value;
};

template <typename E, size_t N>
std::optional<E> constantValue(const ConstantName<E> (&table)[N], const Value& value) {
  if (value.type != Value::Type::Constant) return std::nullopt;
  for (const auto& entry : table) {
    if (value.text == QLatin1String(entry.canonical)) return entry.value;
  }
  return std::nullopt;
}

template <typename E, size_t N>
Value constantOf(const ConstantName<E> (&table)[N], E value) {
  for (const auto& entry : table) {
    if (entry.value == value) return Value::makeConstant(QString::fromLatin1(entry.canonical));
  }
  return Value();
}

// ---------------------------------------------------------------------------
// What a row works on

// A property of an object being read or set. Before the row runs, the
// class's check (KindRow) may have found the document, the frame and its
// spread; the row uses them.
struct PropertyAccess {
  Interpreter& interpreter;
  const Value& target;           // an object of the stand-in
  Prop property;
  const Value* value = nullptr;  // the value being set; null when reading
  Document* document = nullptr;
  const Frame* frame = nullptr;
  int spreadIndex = -1;

  const ObjectRef& ref() const { return *target.ref; }
  Application& application() const { return interpreter.application(); }
  // The frame, to be changed at once (Interpreter::editFrameOf).
  Frame& editFrame() const { return interpreter.editFrameOf(ref()); }

  // "Can’t get P of O." (-1728)
  [[noreturn]] void cantGet() const;
  // "Can’t set P of O to V." (-10006), or with what it takes: "Can’t set P
  // of O to V; it takes a whole number from 1 to 9999."
  [[noreturn]] void refuse(const QString& takes = QString()) const;

  // The value being set, as each kind of property takes it; anything else is
  // refused.
  bool boolean() const {
    if (value->type != Value::Type::Boolean) refuse();
    return value->boolean;
  }
  double length(Unit unit, double low, double high) const {  // a bare number is in `unit`
    const auto amount = measurement(*value, unit, unit);
    if (!amount || *amount < low - 1e-9 || *amount > high + 1e-9) refuseLength(unit, low, high);
    return *amount;
  }
  int whole(qint64 low, qint64 high) const {  // a number, or a text of one
    const auto n = value->type == Value::Type::Integer ? std::optional<qint64>(value->integer) : wholeNumber();
    if (!n || *n < low || *n > high) refuseWhole(low, high);
    return int(*n);
  }
  template <typename E, size_t N>
  E constant(const ConstantName<E> (&table)[N]) const {
    const auto found = constantValue(table, *value);
    if (!found) refuse();
    return *found;
  }
  // The name of a swatch of the document: the name itself or a swatch of it.
  QString swatch(const Document& document) const;
  // What laying the document's pages out again costs: a step a page (a
  // relayout takes about as long a page as a step of a script), so that
  // documents of as many pages as a document takes are made within the
  // budget of one script.
  void chargeLayout(const Document& document) const;

 private:
  std::optional<qint64> wholeNumber() const;
  [[noreturn]] void refuseLength(Unit unit, double low, double high) const;
  [[noreturn]] void refuseWhole(qint64 low, qint64 high) const;
};

// An element of a container (`page 3 of …`, `swatch "Black" of …`), or every
// element of a class (`every page of …`, `pages of …`).
struct ElementAccess {
  Interpreter& interpreter;
  const Value& container;        // an object of the stand-in
  Cls cls;
  const Value* key = nullptr;    // the index or the name; null for every element
  std::optional<qint64> index{}; // the key as a whole number
  bool byName = false;           // the key is a text
  Document* document = nullptr;  // found by the class's check

  const ObjectRef& ref() const { return *container.ref; }
  Application& application() const { return interpreter.application(); }

  // "Can’t get C K of O." or "Can’t get every C of O." (-1728)
  [[noreturn]] void cantGet() const;
};

// ---------------------------------------------------------------------------
// The rows

// A kind of object reference: the class it is of, how messages name it, and
// what must exist before any of its properties is read or set or its
// elements are looked up (each may be null: nothing is checked first).
struct KindRow {
  Kind kind;
  const char* className;  // as `class of` answers; also in results
  QString (*describe)(const Interpreter& interpreter, const ObjectRef& ref);
  void (*beforeGet)(PropertyAccess& access) = nullptr;
  void (*beforeSet)(PropertyAccess& access) = nullptr;
  void (*beforeElement)(ElementAccess& access) = nullptr;
};

// A property of one kind of object. A null `get` or `set`: it cannot be read
// or set.
struct PropertyRow {
  Kind kind;
  Prop property;
  Value (*get)(PropertyAccess& access) = nullptr;
  void (*set)(PropertyAccess& access) = nullptr;
};

// Elements of a class in one kind of container.
struct ElementRow {
  Kind container;
  Cls cls;
  Value (*get)(ElementAccess& access);
};

// `count` of a kind of object.
struct CountRow {
  Kind kind;
  qint64 (*count)(Interpreter& interpreter, const ObjectRef& ref);
};

// `make WHAT [with properties {…}]` told to a kind of container; WHAT is the
// class's canonical name.
struct MakeRow {
  Kind container;
  const char* what;
  Value (*make)(Interpreter& interpreter, const ObjectRef& container, const Value* properties);
};

// `delete` of a kind of object.
struct DeleteRow {
  Kind kind;
  void (*remove)(Interpreter& interpreter, const Value& target);
};

// A command that evaluates its own target and parameters.
struct CommandRow {
  Cmd command;
  Value (*run)(Interpreter& interpreter, const CommandCall& call);
};

// Everything one class of objects answers to.
struct ObjectClass {
  std::span<const KindRow> kinds{};
  std::span<const PropertyRow> properties{};
  std::span<const ElementRow> elements{};
  std::span<const ElementRow> everyElement{};
  std::span<const CountRow> counts{};
  std::span<const MakeRow> makes{};
  std::span<const DeleteRow> deletes{};
  std::span<const CommandRow> commands{};
};

const ObjectClass& applicationClass();
const ObjectClass& documentClass();
const ObjectClass& pageClass();
const ObjectClass& frameClass();
const ObjectClass& exportCommands();

// The rows of every class, found by the kind of object and the term.
class ObjectRegistry {
 public:
  ObjectRegistry();
  const KindRow* kind(Kind kind) const { return at(kinds_, size_t(kind)); }
  const PropertyRow* property(Kind kind, Prop property) const {
    return at(properties_, kind, propertyCount_, size_t(property));
  }
  const ElementRow* element(Kind container, Cls cls) const {
    return at(elements_, container, classCount_, size_t(cls));
  }
  const ElementRow* every(Kind container, Cls cls) const { return at(every_, container, classCount_, size_t(cls)); }
  const CountRow* count(Kind kind) const { return at(counts_, size_t(kind)); }
  const MakeRow* make(Kind container, const QString& what) const;
  const DeleteRow* remove(Kind kind) const { return at(deletes_, size_t(kind)); }
  const CommandRow* command(Cmd command) const { return at(commands_, size_t(command)); }

 private:
  template <typename Row>
  static const Row* at(const std::vector<const Row*>& table, size_t i) {
    return i < table.size() ? table[i] : nullptr;
  }
  // Tables by kind, then term: `width` terms to each kind.
  template <typename Row>
  static const Row* at(const std::vector<const Row*>& table, Kind kind, size_t width, size_t term) {
    return term < width ? at(table, size_t(kind) * width + term) : nullptr;
  }
  size_t propertyCount_ = 0;
  size_t classCount_ = 0;
  std::vector<const KindRow*> kinds_;
  std::vector<const PropertyRow*> properties_;  // by kind, then property
  std::vector<const ElementRow*> elements_;     // by container kind, then class
  std::vector<const ElementRow*> every_;
  std::vector<const CountRow*> counts_;
  std::vector<const MakeRow*> makes_;
  std::vector<const DeleteRow*> deletes_;
  std::vector<const CommandRow*> commands_;
};

const ObjectRegistry& objectRegistry();

// ---------------------------------------------------------------------------
// What one class's file uses of another's

// "document “NAME”", or "document id N" once it is gone.
QString documentPhrase(const Interpreter& interpreter, const ObjectRef& ref);

// Sets each property of a record on a new object; a label that names no
// property is refused with `offending` as the object in error.
void setProperties(Interpreter& interpreter, const Value& made, const Value& properties,
                   const Value& offending);

// Saves the document to the path (scriptexport.cpp).
void saveDocument(Interpreter& interpreter, Document& document, const Value& path);

}  // namespace plakato::standin::script

#pragma once
// Values of the stand-in's AppleScript, and the numbers and measurements
// read from them.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace plakato::standin::script {

// A reference to an object of the application. Documents are named by their
// serial, spreads, pages and frames by their ids, so a reference survives
// layout changes and fails cleanly once its object is gone.
struct ObjectRef {
  enum class Kind {
    Application, CurrentApplication, Documents, Document, MasterSpread, MasterPages,
    MarginPreferences, DocumentPreferences, ViewPreferences, LayoutWindow, Spreads, Spread, Pages,
    Page, Frame, Graphics, TextFramePreference, Story, PdfPlacePreferences, ImportedPageAttributes,
    Swatch, Menu, Submenu, MenuElements, MenuElement,
  };
  Kind kind = Kind::Application;
  int document = 0;   // document serial
  int id = 0;         // spread, page or frame id; menu element index
  QString name;       // application or swatch name
  QStringList path;   // menu titles from "Main" down
  // Where a frame was last found (spread index, index in its frames): a hint
  // that is checked before use, so that looking a frame up stays quick in a
  // document of thousands of frames.
  mutable int hintSpread = -1;
  mutable int hintIndex = -1;
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.kind == b.kind && a.document == b.document && a.id == b.id && a.name == b.name &&
           a.path == b.path;
  }
};

struct Value {
  enum class Type { Nothing, Boolean, Integer, Real, Text, List, Record, File, Alias, Constant, Object };

  Type type = Type::Nothing;
  bool boolean = false;
  qint64 integer = 0;
  double real = 0;
  QString text;   // text; file or alias path; constant's canonical name
  std::shared_ptr<const std::vector<Value>> items;     // list items, record values
  std::shared_ptr<const std::vector<QString>> keys;    // record keys
  std::shared_ptr<const ObjectRef> ref;
  int depth = 0;  // lists and records inside one another

  static Value nothing() { return Value(); }
  static Value makeBoolean(bool b) {
    Value v;
    v.type = Type::Boolean;
    v.boolean = b;
    return v;
  }
  static Value makeInteger(qint64 i) {
    Value v;
    v.type = Type::Integer;
    v.integer = i;
    return v;
  }
  static Value makeReal(double r) {
    Value v;
    v.type = Type::Real;
    v.real = r;
    return v;
  }
  // The kinds of value that are a text of one meaning or another.
  static Value withText(Type type, QString text) {
    Value v;
    v.type = type;
    v.text = std::move(text);
    return v;
  }
  static Value makeText(QString s) { return withText(Type::Text, std::move(s)); }
  static Value makeFile(QString path) { return withText(Type::File, std::move(path)); }
  static Value makeAlias(QString path) { return withText(Type::Alias, std::move(path)); }
  static Value makeConstant(QString canonical) { return withText(Type::Constant, std::move(canonical)); }
  static Value makeObject(ObjectRef r) {
    Value v;
    v.type = Type::Object;
    v.ref = std::make_shared<const ObjectRef>(std::move(r));
    return v;
  }
  static Value makeList(std::vector<Value> list) {
    Value v;
    v.type = Type::List;
    int deepest = 0;
    for (const Value& item : list) deepest = std::max(deepest, item.depth);
    v.depth = deepest + 1;
    v.items = std::make_shared<const std::vector<Value>>(std::move(list));
    return v;
  }
  static Value makeRecord(std::vector<QString> labels, std::vector<Value> values) {
    Value v = makeList(std::move(values));
    v.type = Type::Record;
    v.keys = std::make_shared<const std::vector<QString>>(std::move(labels));
    return v;
  }

  bool isNumber() const { return type == Type::Integer || type == Type::Real; }
  double number() const { return type == Type::Integer ? double(integer) : real; }
  bool isObject(ObjectRef::Kind kind) const { return type == Type::Object && ref->kind == kind; }
  const std::vector<Value>& list() const {
    static const std::vector<Value> empty;
    return items ? *items : empty;
  }
};

// A plain number text: blanks around, an optional sign, digits with an
// optional fraction and exponent. An integer when it is whole and fits.
std::optional<Value> parseNumberText(QStringView text);

// A whole number: an integer, or a real without a fraction.
std::optional<qint64> integralNumber(const Value& value);

enum class Unit { Millimetre, Point };
constexpr double kMmPerPoint = 25.4 / 72.0;

// A measurement: a number in the default unit, or a text "12mm", "0.3pt",
// "10 pt", "12" (default unit), in the wanted unit; nothing for anything
// else.
std::optional<double> measurement(const Value& value, Unit defaultUnit, Unit wanted);

}  // namespace plakato::standin::script

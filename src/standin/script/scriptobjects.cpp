/*
 * Raises the interpreter's script errors and builds the registry that finds each row of the object
 * classes' tables. PropertyAccess and ElementAccess phrase the refusals, and every refusal ends in
 * fail(), which throws and so never returns. ObjectRegistry reads the tables of the application,
 * document, page and frame classes and the export commands into flat tables: one by kind, one by
 * command, and two-dimensional ones stored as a single vector. The registry is built once, on the
 * first call to objectRegistry(), and is shared from then on.
 */
#include "standin/script/scriptobjects.h"

#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "standin/script/scriptterms.h"

namespace plakato::standin::script {

// Each error carries the offending value with its number and message, so callers above can name
// it.
void fail(int number, const QString& message, Value offending) {
  throw ScriptError{number, message, std::move(offending)};
}

// Only kind, document and id are set; any other field of ObjectRef keeps its default.
ObjectRef refOf(Kind kind, int document, int id) {
  ObjectRef ref;
  ref.kind = kind;
  ref.document = document;
  ref.id = id;
  return ref;
}

// Copying keeps the document, the id and any other field, so the same frame is reached under
// another kind.
ObjectRef sameFrame(const ObjectRef& frame, Kind kind) {
  ObjectRef ref = frame;
  ref.kind = kind;
  return ref;
}

// --- properties ------------------------------------------------------------

void PropertyAccess::cantGet() const {
  fail(errors::kCantGet,
       QStringLiteral("Can’t get %1 of %2.").arg(propertyName(property), interpreter.describe(target)), target);
}

void PropertyAccess::refuse(const QString& takes) const {
  const QString refusal = QStringLiteral("Can’t set %1 of %2 to %3")
                              .arg(propertyName(property), interpreter.describe(target), interpreter.describe(*value));
  fail(errors::kCantSet, refusal + (takes.isEmpty() ? QString() : QStringLiteral("; it takes ") + takes) + u'.',
       target);
}

// The bounds are rounded to a thousandth before formatNumber renders them: 12.34567 mm becomes
// round(12345.67) / 1000 = 12.346, shown as "12.346 mm".
void PropertyAccess::refuseLength(Unit unit, double low, double high) const {
  // The bounds as an operator reads them: to a thousandth of the unit.
  const auto shown = [unit](double bound) {
    return formatNumber(std::round(bound * 1000) / 1000) +
           (unit == Unit::Millimetre ? QStringLiteral(" mm") : QStringLiteral(" pt"));
  };
  refuse(QStringLiteral("a length from %1 to %2").arg(shown(low), shown(high)));
}

// A text is parsed first, so "12" counts like 12. A text that does not parse falls through to
// integralNumber of the value itself.
std::optional<qint64> PropertyAccess::wholeNumber() const {
  if (value->type == Value::Type::Text) {
    if (auto parsed = parseNumberText(value->text)) return integralNumber(*parsed);
  }
  return integralNumber(*value);
}

void PropertyAccess::refuseWhole(qint64 low, qint64 high) const {
  refuse(QStringLiteral("a whole number from %1 to %2").arg(low).arg(high));
}

// A swatch object is accepted only from the same document (matching serial). Either way, the name
// must already be among the document's swatches.
QString PropertyAccess::swatch(const Document& d) const {
  QString name;
  if (value->type == Value::Type::Text) name = value->text;
  else if (value->isObject(Kind::Swatch) && value->ref->document == d.serial) name = value->ref->name;
  else refuse();
  if (!d.swatches().contains(name)) refuse();
  return name;
}

// Layout costs one step per page, so a change to a long document uses up more of the budget.
void PropertyAccess::chargeLayout(const Document& d) const { interpreter.charge(d.pageCount()); }

// --- elements --------------------------------------------------------------

void ElementAccess::cantGet() const {
  // No key means the request was for every element of the class.
  if (!key) {
    fail(errors::kCantGet,
         QStringLiteral("Can’t get every %1 of %2.").arg(className(cls), interpreter.describe(container)), container);
  }
  fail(errors::kCantGet,
       QStringLiteral("Can’t get %1 %2 of %3.")
           .arg(className(cls), interpreter.describe(*key), interpreter.describe(container)),
       container);
}

// --- shared between the classes --------------------------------------------

QString documentPhrase(const Interpreter& interpreter, const ObjectRef& ref) {
  // Once the document is closed, it is named by its id.
  const Document* d = interpreter.application().findDocument(ref.document);
  return d ? QStringLiteral("document %1").arg(quoted(d->name)) : QStringLiteral("document id %1").arg(ref.document);
}

// The keys and the list run in parallel: the i-th key names the property for the i-th value. An
// unknown key stops the loop, and the properties set before it stay set.
void setProperties(Interpreter& interpreter, const Value& made, const Value& properties, const Value& offending) {
  for (size_t i = 0; i < properties.keys->size(); ++i) {
    const QString& key = (*properties.keys)[i];
    const auto property = propertyByCanonicalName(key);
    if (!property) {
      fail(errors::kCantSet, QStringLiteral("Can’t set %1 of %2.").arg(key, interpreter.describe(made)), offending);
    }
    interpreter.setProperty(made, *property, properties.list()[i]);
  }
}

// --- the registry ----------------------------------------------------------

namespace {

// Grows the table with nulls as needed. The assertion only catches two rows for the same slot in
// debug builds.
template <typename Row>
void enter(std::vector<const Row*>& table, size_t at, const Row& row) {
  if (table.size() <= at) table.resize(at + 1, nullptr);
  Q_ASSERT(!table[at]);  // one row for each kind and term
  table[at] = &row;
}

}  // namespace

// Two passes: a slot is kind × width + term, so every width must be final before any row is
// entered. With propertyCount_ 10, kind 2 and property 3, the row goes into slot 23.
ObjectRegistry::ObjectRegistry() {
  const ObjectClass* classes[] = {&applicationClass(), &documentClass(), &pageClass(), &frameClass(),
                                  &exportCommands()};
  // The tables are as wide as the largest term any row names.
  for (const ObjectClass* c : classes) {
    for (const PropertyRow& row : c->properties) propertyCount_ = std::max(propertyCount_, size_t(row.property) + 1);
    for (const ElementRow& row : c->elements) classCount_ = std::max(classCount_, size_t(row.cls) + 1);
    for (const ElementRow& row : c->everyElement) classCount_ = std::max(classCount_, size_t(row.cls) + 1);
  }
  for (const ObjectClass* c : classes) {
    for (const KindRow& row : c->kinds) enter(kinds_, size_t(row.kind), row);
    for (const PropertyRow& row : c->properties) {
      enter(properties_, size_t(row.kind) * propertyCount_ + size_t(row.property), row);
    }
    for (const ElementRow& row : c->elements) {
      enter(elements_, size_t(row.container) * classCount_ + size_t(row.cls), row);
    }
    for (const ElementRow& row : c->everyElement) {
      enter(every_, size_t(row.container) * classCount_ + size_t(row.cls), row);
    }
    for (const CountRow& row : c->counts) enter(counts_, size_t(row.kind), row);
    // Makes are matched by container and a name, so they stay a list for make() to search.
    for (const MakeRow& row : c->makes) makes_.push_back(&row);
    for (const DeleteRow& row : c->deletes) enter(deletes_, size_t(row.kind), row);
    for (const CommandRow& row : c->commands) enter(commands_, size_t(row.command), row);
  }
}

// When rows share a container and a name, the first in class order wins.
const MakeRow* ObjectRegistry::make(Kind container, const QString& what) const {
  for (const MakeRow* row : makes_) {
    if (row->container == container && what == QLatin1String(row->what)) return row;
  }
  return nullptr;
}

const ObjectRegistry& objectRegistry() {
  static const ObjectRegistry registry;
  return registry;
}

}  // namespace plakato::standin::script

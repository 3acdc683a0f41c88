#include "standin/scriptinterpreter.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <new>

#include "common/numbers.h"
#include "standin/documentfile.h"
#include "standin/scriptterms.h"

namespace plakato::standin::script {

namespace {

using Kind = ObjectRef::Kind;
using Type = Value::Type;

// An error that `try` can catch.
struct ScriptError {
  // The error number, which an `on error … number` handler receives.
  int number;
  QString message;
  // The value the error is about, which an `on error … from` handler receives; it is nothing when
  // fail is called without one.
  Value offending;
};

// A limit: no `try` catches it, so a runaway script always ends.
struct LimitError {
  // The Try statement catches only ScriptError, so a LimitError passes every handler and reaches
  // run, which turns it into an ExecutionError.
  int number;
  QString message;
};

// The one JavaScript source that `do script` runs; any other text fails with a not-understood
// error.
const QString kPagesScript = QStringLiteral("app.activeDocument.pages.length;");
// The menu titles, from the top down, that lead to the submenu of PDF export presets. element and
// every accept a menu path only while it follows these titles in order.
const QStringList kPresetSubmenuPath{QStringLiteral("Main"), QStringLiteral("ファイル"),
                                     QStringLiteral("PDF 書き出しプリセット")};
// Bound on the absolute value of each frame edge and of each component of a move, in millimetres.
constexpr double kCoordinateLimit = 1e7;  // mm
// The most transformations one placed graphic may record; addGraphicOp refuses any beyond this.
constexpr int kMaxGraphicOps = 10'000;

// Puts U+201C and U+201D, the curly double quotes, around a name for the messages.
QString quoted(const QString& text) { return QChar(0x201C) + text + QChar(0x201D); }

// Every catchable failure goes through here; `offending` defaults to nothing.
[[noreturn]] void fail(int number, const QString& message, Value offending = Value()) {
  throw ScriptError{number, message, std::move(offending)};
}

// A plain number text: blanks around, an optional sign, digits with an
// optional fraction and exponent.
std::optional<Value> parseNumberText(QStringView text) {
  const QStringView s = text.trimmed();
  // Texts longer than 400 characters are refused before any scanning, which bounds the work of one
  // call.
  if (s.isEmpty() || s.size() > 400) return std::nullopt;
  qsizetype i = 0;
  if (s[i] == u'+' || s[i] == u'-') ++i;
  qsizetype digits = 0;
  bool integral = true;
  // isDigit alone also accepts the digits of other scripts; the check below 128 keeps the scan to
  // ASCII 0 to 9.
  while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
  if (i < s.size() && s[i] == u'.') {
    integral = false;
    ++i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++digits; }
  }
  // A lone sign or point, such as "-" or ".", has no digits and is refused, while "1." and ".5"
  // are accepted as reals.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    integral = false;
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    qsizetype exponent = 0;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) { ++i; ++exponent; }
    // An exponent needs at least one digit, so "1e" and "1e+" are refused.
    if (exponent == 0) return std::nullopt;
  }
  // Any character left over, as in "12px", refuses the whole text.
  if (i != s.size()) return std::nullopt;
  bool ok = false;
  if (integral) {
    // A whole text too large for qint64, such as one of 20 digits, fails here and is read as a
    // real below.
    const qint64 value = s.toLongLong(&ok);
    if (ok) return Value::makeInteger(value);
  }
  const double value = s.toDouble(&ok);
  // An exponent that overflows, as in "1e400", is refused instead of becoming infinity.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return Value::makeReal(value);
}

enum class Unit { Millimetre, Point };
// One point is 1/72 inch, so 25.4 / 72 ≈ 0.3528 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

// A measurement: a number in the default unit, or a text "12mm", "0.3pt",
// "10 pt", "12" (default unit).
std::optional<double> measurement(const Value& value, Unit defaultUnit, Unit wanted) {
  double amount;
  Unit unit = defaultUnit;
  if (value.isNumber()) {
    amount = value.number();
  } else if (value.type == Type::Text) {
    QStringView s = QStringView(value.text).trimmed();
    // The unit in any letter case: only "M" and "m" lower to "m", and so for
    // "p" and "t".
    const auto endsWithUnit = [&s](char16_t first, char16_t second) {
      const qsizetype n = s.size();
      return n >= 2 && (s[n - 2].unicode() | 0x20) == first && (s[n - 1].unicode() | 0x20) == second;
    };
    // "mm" is tested before "pt". A text with neither suffix keeps the default unit. Blanks left
    // before a unit, as in "10 pt", are trimmed again by parseNumberText.
    if (endsWithUnit(u'm', u'm')) {
      unit = Unit::Millimetre;
      s.chop(2);
    } else if (endsWithUnit(u'p', u't')) {
      unit = Unit::Point;
      s.chop(2);
    }
    const auto number = parseNumberText(s);
    if (!number) return std::nullopt;
    amount = number->number();
  } else {
    return std::nullopt;
  }
  // Worked: "12pt" wanted in millimetres gives 12 × 0.3528 ≈ 4.233; 10 mm wanted in points divides
  // instead and gives about 28.35.
  if (unit != wanted) amount = unit == Unit::Point ? amount * kMmPerPoint : amount / kMmPerPoint;
  // A huge finite amount can still become infinite after the division by 0.3528, so the result is
  // checked again.
  if (!std::isfinite(amount)) return std::nullopt;
  return amount;
}

std::optional<qint64> integralNumber(const Value& value) {
  if (value.type == Type::Integer) return value.integer;
  if (value.type == Type::Real && std::isfinite(value.real) && value.real == std::floor(value.real) &&
      std::fabs(value.real) < 9.0e18) {
    return qint64(value.real);
  }
  return std::nullopt;
}

// Pairs the canonical name of a constant with the enumerator it stands for. The tables below are
// scanned linearly, from name to value by constantValue and from value to name by constantOf.
template <typename E>
struct ConstantName {
  const char* canonical;
  E value;
};

// The PDF place preferences and the imported page attributes both read and write their crop
// through this table.
const ConstantName<PdfCrop> kCrops[] = {
    {"crop content visible layers", PdfCrop::ContentVisibleLayers},
    {"crop content all layers", PdfCrop::ContentAllLayers},
    {"crop art", PdfCrop::Art},
    {"crop pdf", PdfCrop::Pdf},
    {"crop trim", PdfCrop::Trim},
    {"crop bleed", PdfCrop::Bleed},
    {"crop media", PdfCrop::Media},
};
const ConstantName<PageBinding> kBindings[] = {{"left to right", PageBinding::LeftToRight},
                                               {"right to left", PageBinding::RightToLeft}};
const ConstantName<RulerOrigin> kOrigins[] = {{"spread origin", RulerOrigin::Spread},
                                              {"page origin", RulerOrigin::Page},
                                              {"spine origin", RulerOrigin::Spine}};
const ConstantName<AnchorPoint> kAnchors[] = {
    {"top left anchor", AnchorPoint::TopLeft},       {"top center anchor", AnchorPoint::TopCenter},
    {"top right anchor", AnchorPoint::TopRight},     {"left center anchor", AnchorPoint::LeftCenter},
    {"center anchor", AnchorPoint::Center},          {"right center anchor", AnchorPoint::RightCenter},
    {"bottom left anchor", AnchorPoint::BottomLeft}, {"bottom center anchor", AnchorPoint::BottomCenter},
    {"bottom right anchor", AnchorPoint::BottomRight},
};
const ConstantName<Justification> kJustifications[] = {{"left align", Justification::Left},
                                                       {"center align", Justification::Center},
                                                       {"right align", Justification::Right}};
// "center align" also appears in kJustifications. Each property uses its own table, so the
// property being set decides which value is meant.
const ConstantName<VerticalJustification> kVerticals[] = {
    {"top align", VerticalJustification::Top},
    {"center align", VerticalJustification::Center},
    {"bottom align", VerticalJustification::Bottom}};
// The options `fit` accepts; each becomes a graphic operation recorded on the frame's graphic.
const ConstantName<GraphicOp::Kind> kFits[] = {
    {"center content", GraphicOp::Kind::CenterContent},
    {"content to frame", GraphicOp::Kind::FitContentToFrame},
    {"proportionally", GraphicOp::Kind::FitProportionally}};

template <typename E, size_t N>
std::optional<E> constantValue(const ConstantName<E> (&table)[N], const Value& value) {
  // Only a constant value matches. A text with the same words, such as "crop art", is refused.
  if (value.type != Type::Constant) return std::nullopt;
  for (const auto& entry : table) {
    // The name must match exactly, case included.
    if (value.text == QLatin1String(entry.canonical)) return entry.value;
  }
  return std::nullopt;
}

template <typename E, size_t N>
Value constantOf(const ConstantName<E> (&table)[N], E value) {
  for (const auto& entry : table) {
    // An enumerator missing from its table gives nothing rather than failing.
    if (entry.value == value) return Value::makeConstant(QString::fromLatin1(entry.canonical));
  }
  return Value();
}

bool equalValues(const Value& a, const Value& b) {
  // Numbers compare across their types, so 2 = 2.0 is true. Two integers are compared exactly,
  // without the rounding that a conversion to double would bring.
  if (a.isNumber() && b.isNumber()) {
    if (a.type == Type::Integer && b.type == Type::Integer) return a.integer == b.integer;
    return a.number() == b.number();
  }
  // Apart from numbers, values of different types are never equal: a file and an alias of one path
  // differ, and so do 1 and "1".
  if (a.type != b.type) return false;
  switch (a.type) {
    case Type::Nothing: return true;
    case Type::Boolean: return a.boolean == b.boolean;
    // Texts compare without regard to case, so "Page" = "page" is true.
    case Type::Text: return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    case Type::File:
    case Type::Alias:
    // Paths and constant names compare exactly.
    case Type::Constant: return a.text == b.text;
    // ObjectRef's equality leaves out the frame lookup hints, so two references to one frame are
    // equal whatever their hints say.
    case Type::Object: return *a.ref == *b.ref;
    case Type::Record:
      // Records must have the same keys in the same order before their values are compared one by
      // one.
      if (*a.keys != *b.keys) return false;
      [[fallthrough]];
    case Type::List: {
      const auto& x = a.list();
      const auto& y = b.list();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) {
        if (!equalValues(x[i], y[i])) return false;
      }
      return true;
    }
    default: return false;
  }
}

// The class name shown by `class of` and in messages. Collection references show as "list", and a
// frame always shows as a text frame.
QString className(Kind kind) {
  switch (kind) {
    case Kind::Application:
    case Kind::CurrentApplication: return QStringLiteral("application");
    case Kind::Document: return QStringLiteral("document");
    case Kind::MasterSpread: return QStringLiteral("master spread");
    case Kind::Spread: return QStringLiteral("spread");
    case Kind::Page:
    case Kind::MasterPages: return QStringLiteral("page");
    case Kind::Frame: return QStringLiteral("text frame");
    case Kind::Graphics: return QStringLiteral("graphic");
    case Kind::TextFramePreference: return QStringLiteral("text frame preference");
    case Kind::Story: return QStringLiteral("story");
    case Kind::Swatch: return QStringLiteral("swatch");
    case Kind::Menu: return QStringLiteral("menu");
    case Kind::Submenu: return QStringLiteral("submenu");
    case Kind::MenuElement: return QStringLiteral("menu item");
    case Kind::LayoutWindow: return QStringLiteral("layout window");
    case Kind::PdfPlacePreferences: return QStringLiteral("pdf place preference");
    case Kind::ImportedPageAttributes: return QStringLiteral("imported page attribute");
    case Kind::DocumentPreferences: return QStringLiteral("document preference");
    case Kind::ViewPreferences: return QStringLiteral("view preference");
    case Kind::MarginPreferences: return QStringLiteral("margin preference");
    case Kind::Documents:
    case Kind::Spreads:
    case Kind::Pages:
    case Kind::MenuElements: return QStringLiteral("list");
  }
  return QStringLiteral("reference");
}

}  // namespace

// ---------------------------------------------------------------------------

struct Interpreter::TellScope {
  // Pushes the tell target on construction and pops it on destruction, so a failure inside the
  // block still restores the outer target for any enclosing `try`.
  TellScope(Interpreter& interpreter, Value target) : self(interpreter) {
    self.tellTargets_.push_back(std::move(target));
  }
  ~TellScope() { self.tellTargets_.pop_back(); }
  Interpreter& self;
};

Interpreter::Interpreter(Application& application, PdfExporter& exporter, const ScriptLimits& limits)
    : application_(application), exporter_(exporter), limits_(limits) {}

Value Interpreter::run(const Program& script) {
  // A `return` from an earlier run must not end this one.
  returned_.reset();
  // Points into the program, which must outlive this call. The tree refers to its literals only by
  // index.
  literals_ = &script.literals;
  // One slot per variable of the tree. Each stays undefined until a set, a repeat or an error
  // handler assigns it.
  variables_.assign(script.tree->variables.size(), Value());
  defined_.assign(script.tree->variables.size(), 0);
  try {
    Value last = execute(script.tree->body);
    // A `return` anywhere ends every enclosing block and loop, and its value replaces the last
    // statement's value as the result.
    if (returned_) return *returned_;
    return last;
  } catch (const ScriptError& error) {
    throw ExecutionError{error.number, error.message};
  } catch (const LimitError& error) {
    throw ExecutionError{error.number, error.message};
  } catch (const std::bad_alloc&) {
    throw ExecutionError{errors::kOutOfMemory, QStringLiteral("Out of memory.")};
  }
}

void Interpreter::charge(qint64 steps) {
  // Every call costs at least one step, so charges worked out by division, such as a short
  // concatenation's size / 64 = 0, still count.
  work_ += std::max<qint64>(steps, 1);
  // With the default budget of 5,000,000, a script can afford about 50 opens, saves or exports, at
  // 100,000 steps each, before this throws.
  if (work_ > limits_.workBudget) {
    throw LimitError{errors::kTimedOut, QStringLiteral("The script ran too long and was stopped.")};
  }
}

// --- statements ------------------------------------------------------------

Value Interpreter::execute(const Block& block) {
  // An empty block gives nothing; otherwise the block's value is the value of its last statement
  // that ran.
  Value last;
  for (const StmtPtr& statement : block) {
    last = execute(*statement);
    if (returned_) break;  // a `return` ends every block around it
  }
  return last;
}

Value Interpreter::execute(const Stmt& s) {
  // Each statement costs one step on top of the steps its expressions charge.
  charge(1);
  switch (s.kind) {
    case Stmt::Kind::Set: {
      // The value is evaluated before the container, so side effects happen in that order. The
      // statement's result is the assigned value.
      Value value = evaluate(*s.value);
      if (!s.setsProperty) {
        setVariable(s.slot, value);
      } else {
        // Without `of`, the property belongs to the innermost tell target, and `it()` fails when
        // there is none.
        const Value target = s.container ? evaluate(*s.container) : it();
        setProperty(target, s.property, value);
      }
      return value;
    }
    case Stmt::Kind::Tell: {
      Value target = evaluate(*s.value);
      // An application of another name fails here, before any statement of the body runs.
      if (target.type == Type::Object) requireStandIn(*target.ref);
      TellScope scope(*this, std::move(target));
      return execute(s.body);
    }
    case Stmt::Kind::If: {
      const Value condition = evaluate(*s.value);
      // Only a boolean is accepted. Neither "true" nor 1 is coerced.
      if (condition.type != Type::Boolean) {
        fail(errors::kCantMakeType,
             QStringLiteral("Can’t make %1 into type boolean.").arg(describe(condition)), condition);
      }
      return condition.boolean ? execute(s.body) : execute(s.otherwise);
    }
    case Stmt::Kind::Repeat: {
      // The bounds accept numbers and number texts that are whole: "3" and 3.0 give 3, while 2.5
      // fails with a can't-make-integer error.
      auto bound = [this](const Value& v) {
        Value number = v;
        if (v.type == Type::Text) {
          if (auto parsed = parseNumberText(v.text)) number = *parsed;
        }
        const auto whole = integralNumber(number);
        if (!whole) {
          fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type integer.").arg(describe(v)), v);
        }
        return *whole;
      };
      const qint64 from = bound(evaluate(*s.value));
      const qint64 to = bound(evaluate(*s.limit));
      // An empty range runs no pass and leaves the loop variable as it was.
      if (from > to) return Value();
      // The loop stops on i == to before incrementing, so a bound equal to the largest qint64 ends
      // it without overflowing i. Worked: from 1 to 3 runs i = 1, 2, 3.
      for (qint64 i = from;; ++i) {
        // Each pass costs a step of its own, so even an empty body uses up the budget.
        charge(1);
        // The variable is set anew at each pass, so a change the body makes to it does not alter
        // the count.
        setVariable(s.slot, Value::makeInteger(i));
        execute(s.body);
        if (returned_ || i == to) break;
      }
      return Value();
    }
    case Stmt::Kind::Try: {
      // Only ScriptError is caught here. LimitError and bad_alloc pass through every `try`.
      try {
        return execute(s.body);
      } catch (const ScriptError& error) {
        // A `try` without `on error` swallows the error and gives nothing.
        if (!s.hasHandler) return Value();
        if (s.errorMessageSlot >= 0) setVariable(s.errorMessageSlot, Value::makeText(error.message));
        if (s.errorNumberSlot >= 0) setVariable(s.errorNumberSlot, Value::makeInteger(error.number));
        if (s.errorFromSlot >= 0) setVariable(s.errorFromSlot, error.offending);
        // The partial result and the `to` value are always nothing here.
        if (s.errorPartialSlot >= 0) setVariable(s.errorPartialSlot, Value());
        if (s.errorToSlot >= 0) setVariable(s.errorToSlot, Value());
        // The handler runs with its variables already assigned, and an error it throws goes on to
        // any `try` outside.
        return execute(s.otherwise);
      }
    }
    case Stmt::Kind::Return:
      // returned_ stays set until the next run, so every enclosing block and loop stops after this
      // statement.
      returned_ = s.value ? evaluate(*s.value) : Value();
      return *returned_;
    case Stmt::Kind::Expression:
      return evaluate(*s.value);
  }
  return Value();
}

void Interpreter::setVariable(int slot, Value value) {
  // The slot comes from the parser and is used as an index without a check, into the vectors that
  // run sized.
  variables_[size_t(slot)] = std::move(value);
  defined_[size_t(slot)] = 1;
}

Value Interpreter::it() const {
  // `it` outside any tell fails with a can't-get error that a `try` can catch.
  if (tellTargets_.empty()) fail(errors::kCantGet, QStringLiteral("Can’t get it."));
  return tellTargets_.back();
}

// --- expressions -----------------------------------------------------------

namespace {

// Numbers pass as they are. A text is read with parseNumberText, so " 12 " gives 12 while "12mm"
// fails. describe is passed in because this helper lies outside the class.
Value numberOf(const Value& v, const std::function<QString(const Value&)>& describe) {
  if (v.isNumber()) return v;
  if (v.type == Type::Text) {
    if (auto parsed = parseNumberText(v.text)) return *parsed;
  }
  fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type number.").arg(describe(v)), v);
}

}  // namespace

Value Interpreter::evaluate(const Expr& e) {
  // Every expression node costs one step.
  charge(1);
  const auto describer = [this](const Value& v) { return describe(v); };
  switch (e.kind) {
    // Number literals are read from the program's literal table by index.
    case Expr::Kind::Integer: return Value::makeInteger(literal(e).integer);
    case Expr::Kind::Real: return Value::makeReal(literal(e).real);
    // A text literal either comes from the literal table or, when its index is negative, is held
    // in the tree itself.
    case Expr::Kind::Text: return Value::makeText(e.literal >= 0 ? literal(e).text : e.text);
    case Expr::Kind::Boolean: return Value::makeBoolean(e.boolean);
    case Expr::Kind::Variable: {
      // Reading a slot that was never assigned fails, although variables_ holds a default value
      // there.
      if (!defined_[size_t(e.slot)]) {
        fail(errors::kUndefinedVariable, QStringLiteral("The variable %1 is not defined.").arg(e.text));
      }
      return variables_[size_t(e.slot)];
    }
    case Expr::Kind::List:
    case Expr::Kind::Record: {
      std::vector<Value> items;
      items.reserve(e.items.size());
      // Items are evaluated from left to right.
      for (const ExprPtr& item : e.items) items.push_back(evaluate(*item));
      Value v = e.kind == Expr::Kind::List ? Value::makeList(std::move(items))
                                           : Value::makeRecord(e.keys, std::move(items));
      // Depth counts nesting: {1} has depth 1 and {{1}} depth 2. Above maxValueDepth, 64 by
      // default, the script stops with a stack overflow that no `try` catches.
      if (v.depth > limits_.maxValueDepth) {
        throw LimitError{errors::kStackOverflow, QStringLiteral("Stack overflow.")};
      }
      return v;
    }
    case Expr::Kind::Negate: {
      const Value v = numberOf(evaluate(*e.left), describer);
      // The smallest qint64 has no positive counterpart, so its negation becomes the real
      // 9.223372036854775808e18.
      if (v.type == Type::Integer && v.integer != std::numeric_limits<qint64>::min()) {
        return Value::makeInteger(-v.integer);
      }
      return Value::makeReal(-v.number());
    }
    case Expr::Kind::Binary: {
      // Both operands are evaluated, the left one first, before the operator is looked at.
      const Value a = evaluate(*e.left);
      const Value b = evaluate(*e.right);
      switch (e.op) {
        case BinaryOp::Equal: return Value::makeBoolean(equalValues(a, b));
        case BinaryOp::NotEqual: return Value::makeBoolean(!equalValues(a, b));
        case BinaryOp::Greater: {
          // Two texts compare without regard to case. Anything else is read as numbers, so "10" >
          // 9 is true and "abc" > 9 fails.
          if (a.type == Type::Text && b.type == Type::Text) {
            return Value::makeBoolean(a.text.compare(b.text, Qt::CaseInsensitive) > 0);
          }
          const Value x = numberOf(a, describer);
          const Value y = numberOf(b, describer);
          if (x.type == Type::Integer && y.type == Type::Integer) return Value::makeBoolean(x.integer > y.integer);
          return Value::makeBoolean(x.number() > y.number());
        }
        case BinaryOp::Concatenate: {
          // Text on the left joins with a text, a number or a boolean as text, so "p" & 2 gives
          // "p2". With a list, record or object on the right, the list form below is used.
          if (a.type == Type::Text) {
            const bool textual = b.type == Type::Text || b.isNumber() || b.type == Type::Boolean;
            if (textual) {
              const QString right = resultText(b);
              // The length is checked before the joined text is built, so an oversized result is
              // never allocated.
              if (a.text.size() + right.size() > limits_.maxTextLength) {
                throw LimitError{errors::kOutOfMemory, QStringLiteral("Out of memory.")};
              }
              // One step per 64 characters: a join of 6,400 characters charges 100.
              charge((a.text.size() + right.size()) / 64);
              return Value::makeText(a.text + right);
            }
          }
          // Record & record merges the keys, and the left record wins: {a:1} & {a:2, b:3} gives
          // {a:1, b:3}. Each key search is linear in the keys gathered so far.
          if (a.type == Type::Record && b.type == Type::Record) {
            std::vector<QString> keys = *a.keys;
            std::vector<Value> values = a.list();
            for (size_t i = 0; i < b.keys->size(); ++i) {
              if (std::find(keys.begin(), keys.end(), (*b.keys)[i]) == keys.end()) {
                keys.push_back((*b.keys)[i]);
                values.push_back(b.list()[i]);
              }
            }
            // One step per 16 values of the merged record.
            charge(qint64(values.size()) / 16);
            return Value::makeRecord(std::move(keys), std::move(values));
          }
          // Otherwise both sides become lists, and a non-list becomes one item: 1 & 2 gives {1,
          // 2}, and {1} & {2, 3} gives {1, 2, 3}.
          std::vector<Value> items;
          if (a.type == Type::List) items = a.list();
          else items.push_back(a);
          const size_t extra = b.type == Type::List ? b.list().size() : 1;
          // The size is checked before the items are copied, so an oversized list is never built.
          if (items.size() + extra > size_t(limits_.maxListLength)) {
            throw LimitError{errors::kOutOfMemory, QStringLiteral("Out of memory.")};
          }
          if (b.type == Type::List) items.insert(items.end(), b.list().begin(), b.list().end());
          else items.push_back(b);
          charge(qint64(items.size()) / 16);
          Value v = Value::makeList(std::move(items));
          // Joining a list to a deeply nested one can pass the depth limit, just as a list literal
          // can.
          if (v.depth > limits_.maxValueDepth) {
            throw LimitError{errors::kStackOverflow, QStringLiteral("Stack overflow.")};
          }
          return v;
        }
        default: break;
      }
      // Every operator left is arithmetic and reads both sides as numbers, texts included.
      const Value x = numberOf(a, describer);
      const Value y = numberOf(b, describer);
      // Division always gives a real: 6 / 3 gives 2.0.
      if (e.op == BinaryOp::Divide) {
        // 0 and 0.0 both count as zero.
        if (y.number() == 0) {
          fail(errors::kDivideByZero, QStringLiteral("Can’t divide %1 by zero.").arg(describe(x)), x);
        }
        const double q = x.number() / y.number();
        // A quotient such as 1e308 / 1e-10 overflows to infinity and is refused.
        if (!std::isfinite(q)) fail(errors::kNumberTooLarge, QStringLiteral("The result of a numeric operation was too large."));
        return Value::makeReal(q);
      }
      // Integers stay integers while the result fits. On overflow they fall back to real
      // arithmetic, so 9223372036854775807 + 1 gives the real 9.223372036854775808e18.
      if (x.type == Type::Integer && y.type == Type::Integer) {
        qint64 result;
        bool overflow;
        switch (e.op) {
          case BinaryOp::Add: overflow = __builtin_add_overflow(x.integer, y.integer, &result); break;
          case BinaryOp::Subtract: overflow = __builtin_sub_overflow(x.integer, y.integer, &result); break;
          // The default arm multiplies.
          default: overflow = __builtin_mul_overflow(x.integer, y.integer, &result); break;
        }
        if (!overflow) return Value::makeInteger(result);
      }
      double r;
      switch (e.op) {
        case BinaryOp::Add: r = x.number() + y.number(); break;
        case BinaryOp::Subtract: r = x.number() - y.number(); break;
        default: r = x.number() * y.number(); break;
      }
      // A real result that overflows to infinity, such as 1e308 * 10, is refused.
      if (!std::isfinite(r)) fail(errors::kNumberTooLarge, QStringLiteral("The result of a numeric operation was too large."));
      return Value::makeReal(r);
    }
    case Expr::Kind::Coerce: {
      const Value v = evaluate(*e.left);
      switch (e.type) {
        case TypeName::Integer: {
          // The explicit check lets the message name integer rather than the number that numberOf
          // would name.
          if (!v.isNumber() && !(v.type == Type::Text && parseNumberText(v.text))) {
            fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type integer.").arg(describe(v)), v);
          }
          const Value n = numberOf(v, describer);
          if (n.type == Type::Integer) return n;
          const double rounded = std::nearbyint(n.real);  // halves to even, as AppleScript rounds
          // Worked: 2.5 rounds to 2 and 3.5 to 4. Magnitudes from 9e18 up are refused, so the cast
          // below stays in range.
          if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.0e18) {
            fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type integer.").arg(describe(v)), v);
          }
          return Value::makeInteger(qint64(rounded));
        }
        case TypeName::Real:
          // As for integer: the message names real, and a number text such as "2.5" is accepted.
          if (!v.isNumber() && !(v.type == Type::Text && parseNumberText(v.text))) {
            fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type real.").arg(describe(v)), v);
          }
          return Value::makeReal(numberOf(v, describer).number());
        case TypeName::Text: {
          // A text is returned as it is, and numbers and booleans take their text form, so 1.5
          // becomes "1.5" through formatNumber.
          if (v.type == Type::Text) return v;
          if (v.isNumber() || v.type == Type::Boolean) return Value::makeText(resultText(v));
          // A list joins its items with no separator: {"a", 1, true} gives "a1true". A nested
          // list, record or object in it fails, and so does any record.
          if (v.type == Type::List) {
            QString joined;
            for (const Value& item : v.list()) {
              if (item.type != Type::Text && !item.isNumber() && item.type != Type::Boolean) {
                fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type text.").arg(describe(v)), v);
              }
              joined += resultText(item);
              // The length is checked after each append, so the joined text grows by at most one
              // item past the limit before the script stops.
              if (joined.size() > limits_.maxTextLength) {
                throw LimitError{errors::kOutOfMemory, QStringLiteral("Out of memory.")};
              }
            }
            return Value::makeText(joined);
          }
          fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type text.").arg(describe(v)), v);
        }
        case TypeName::Alias: {
          // Only a file or an alias becomes an alias; a plain text path is refused.
          if (v.type != Type::File && v.type != Type::Alias) {
            fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type alias.").arg(describe(v)), v);
          }
          // The path must be absolute and exist when the coercion runs; QFileInfo::exists also
          // accepts a directory.
          if (!QDir::isAbsolutePath(v.text) || !QFileInfo::exists(v.text)) {
            fail(errors::kFileNotFound, QStringLiteral("File %1 wasn’t found.").arg(v.text), v);
          }
          return Value::makeAlias(v.text);
        }
      }
      return Value();
    }
    case Expr::Kind::PosixFile: {
      const Value v = evaluate(*e.left);
      // Only text is taken, and the path is not checked here.
      if (v.type != Type::Text) {
        fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type file.").arg(describe(v)), v);
      }
      return Value::makeFile(v.text);
    }
    case Expr::Kind::Application: {
      ObjectRef ref;
      ref.kind = Kind::Application;
      // The name comes from the literal table; requireStandIn checks it only when the reference is
      // used.
      ref.name = literal(e).text;
      return Value::makeObject(ref);
    }
    case Expr::Kind::CurrentApplication: {
      ObjectRef ref;
      ref.kind = Kind::CurrentApplication;
      return Value::makeObject(ref);
    }
    case Expr::Kind::Property: {
      // Without `of`, the property is read from the innermost tell target.
      const Value target = e.left ? evaluate(*e.left) : it();
      return getProperty(target, e.property);
    }
    case Expr::Kind::Element: {
      // The key is evaluated before the container.
      const Value key = evaluate(*e.right);
      const Value container = e.left ? evaluate(*e.left) : it();
      return element(container, e.cls, key);
    }
    case Expr::Kind::Every: {
      const Value container = e.left ? evaluate(*e.left) : it();
      return every(container, e.cls);
    }
    // A constant is kept as its canonical name; each command or property compares it against the
    // names it accepts.
    case Expr::Kind::Constant: return Value::makeConstant(e.text);
    case Expr::Kind::Command: return command(*e.command);
  }
  return Value();
}

// --- references ------------------------------------------------------------

void Interpreter::requireStandIn(const ObjectRef& ref) const {
  // Only an application reference of another name fails. The name may match in any case, and every
  // other kind of reference, current application included, passes.
  if (ref.kind == Kind::Application && ref.name != Application::kName &&
      ref.name.compare(Application::kName, Qt::CaseInsensitive) != 0) {
    fail(errors::kApplicationNotRunning, QStringLiteral("Application isn’t running."));
  }
}

Document& Interpreter::documentOf(const ObjectRef& ref) const {
  // Documents are found by serial, so a reference to a document that is no longer open fails here
  // with a can't-get error.
  Document* document = application_.findDocument(ref.document);
  if (!document) {
    fail(errors::kCantGet, QStringLiteral("Can’t get document id %1.").arg(ref.document));
  }
  return *document;
}

Frame& Interpreter::frameOf(const ObjectRef& ref, Document** documentOut, int* spreadIndexOut) const {
  Document& document = documentOf(ref);
  const auto hinted = [&]() {
    // The hint is used only when both indexes are in range and the frame found there still carries
    // this id.
    return ref.hintSpread >= 0 && ref.hintSpread < document.spreads.size() && ref.hintIndex >= 0 &&
           ref.hintIndex < document.spreads[ref.hintSpread].frames.size() &&
           document.spreads[ref.hintSpread].frames[ref.hintIndex].id == ref.id;
  };
  // The position from the last lookup is tried first; only when it is out of range or holds
  // another frame is the document searched.
  if (!hinted()) {
    const auto where = document.locateFrame(ref.id);
    if (!where) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(describeRef(ref)));
    // The hints are mutable members of the shared reference, so every copy of this value gains the
    // updated position.
    ref.hintSpread = where->first;
    ref.hintIndex = where->second;
  }
  if (documentOut) *documentOut = &document;
  if (spreadIndexOut) *spreadIndexOut = ref.hintSpread;
  // The result refers into the spread's frame list and holds only until that list changes.
  return document.spreads[ref.hintSpread].frames[ref.hintIndex];
}

namespace {

// A reference with no name, path or hint; kinds that need none of these are made with this.
ObjectRef refOf(Kind kind, int document = 0, int id = 0) {
  ObjectRef ref;
  ref.kind = kind;
  ref.document = document;
  ref.id = id;
  return ref;
}

// Another view of the same frame (its graphics, story, text frame
// preferences), keeping the frame's lookup hint.
ObjectRef sameFrame(const ObjectRef& frame, Kind kind) {
  // Copying the frame reference keeps its lookup hint, so the new view finds the frame as quickly
  // as the frame itself.
  ObjectRef ref = frame;
  ref.kind = kind;
  return ref;
}

// Offset of the current ruler origin from the spread origin, for a frame on
// the given page (index in spread) or on the spread itself (-1).
QPointF rulerOffset(const Document& d, int spreadIndex, int pageIndex) {
  switch (d.rulerOrigin) {
    case RulerOrigin::Spread:
      return {};
    case RulerOrigin::Page:
      // A frame made on the spread is measured from the spread origin even when the page origin is
      // chosen.
      if (pageIndex < 0) return {};
      return d.pageRectInSpread(spreadIndex, pageIndex).topLeft();
    case RulerOrigin::Spine: {
      const int n = int(d.spreads[spreadIndex].pages.size());
      const double w = d.preferences.pageWidth;
      // With two or more pages, the spine lies after the first n / 2 pages: with three 210 mm
      // pages, n / 2 = 1 gives 210.
      if (n >= 2) return {w * double(n / 2), 0};
      // A one-page spread without facing pages has no spine, and its offset is zero.
      if (!d.preferences.facingPages) return {};
      int number = 1;
      // The page's number is 1 plus the pages of all spreads before it.
      for (int s = 0; s < spreadIndex; ++s) number += int(d.spreads[s].pages.size());
      const bool odd = number % 2 == 1;
      const bool ltr = d.preferences.binding == PageBinding::LeftToRight;
      // With facing pages, a single page has its spine at its left edge when an odd number meets
      // left-to-right binding, or an even number meets right-to-left; otherwise at its right edge.
      // Page 1 bound left to right gives 0, page 2 gives w.
      return {(odd == ltr) ? 0.0 : w, 0};
    }
  }
  return {};
}

// The index in its spread of the page a frame was made on, -1 for a frame
// made on the spread.
int pageIndexOf(const Document& d, const Frame& frame, int spreadIndex) {
  int pageIndex = -1;
  // pageId 0 marks a frame made on the spread. A page id that is no longer in this spread also
  // gives -1.
  if (frame.pageId != 0) {
    const QList<Page>& pages = d.spreads[spreadIndex].pages;
    for (int i = 0; i < pages.size() && pageIndex < 0; ++i) {
      if (pages[i].id == frame.pageId) pageIndex = i;
    }
  }
  return pageIndex;
}

}  // namespace

Value Interpreter::getProperty(const Value& target, Prop property) {
  // `class of` works for every value, plain values and nothing included.
  if (property == Prop::Class) {
    switch (target.type) {
      case Type::Object: {
        requireStandIn(*target.ref);
        const ObjectRef& ref = *target.ref;
        if (ref.kind == Kind::MenuElement) {
          const QStringList menu = application_.presetMenu();
          // ids are 1-based positions in the preset menu, and an empty title there stands for a
          // separator.
          if (ref.id >= 1 && ref.id <= menu.size() && menu[ref.id - 1].isEmpty()) {
            return Value::makeConstant(QStringLiteral("menu separator"));
          }
        }
        return Value::makeConstant(className(ref.kind));
      }
      case Type::Integer: return Value::makeConstant(QStringLiteral("integer"));
      case Type::Real: return Value::makeConstant(QStringLiteral("real"));
      case Type::Text: return Value::makeConstant(QStringLiteral("text"));
      case Type::Boolean: return Value::makeConstant(QStringLiteral("boolean"));
      case Type::List: return Value::makeConstant(QStringLiteral("list"));
      case Type::Record: return Value::makeConstant(QStringLiteral("record"));
      case Type::File: return Value::makeConstant(QStringLiteral("file"));
      case Type::Alias: return Value::makeConstant(QStringLiteral("alias"));
      case Type::Constant: return Value::makeConstant(QStringLiteral("constant"));
      // Nothing reports the class "class".
      case Type::Nothing: return Value::makeConstant(QStringLiteral("class"));
    }
  }
  // Declared to return Value so that it can end a return statement; fail never returns.
  auto cantGet = [&]() -> Value {
    fail(errors::kCantGet,
         QStringLiteral("Can’t get %1 of %2.").arg(propertyName(property), describe(target)), target);
  };
  if (target.type != Type::Object) {
    // The `contents` of a plain value is the value itself, and any other property of one fails.
    if (property == Prop::Contents) return target;
    return cantGet();
  }
  const ObjectRef& ref = *target.ref;
  requireStandIn(ref);
  switch (ref.kind) {
    case Kind::Application:
      if (property == Prop::ActiveDocument) {
        // With no document open, `active document` fails with a can't-get error.
        if (!application_.activeDocument) return cantGet();
        return Value::makeObject(refOf(Kind::Document, application_.activeDocument->serial));
      }
      if (property == Prop::ImportedPageAttributes) return Value::makeObject(refOf(Kind::ImportedPageAttributes));
      if (property == Prop::Name) return Value::makeText(Application::kName);
      break;
    case Kind::Document: {
      Document& d = documentOf(ref);
      if (property == Prop::DocumentPreferences) return Value::makeObject(refOf(Kind::DocumentPreferences, d.serial));
      if (property == Prop::ViewPreferences) return Value::makeObject(refOf(Kind::ViewPreferences, d.serial));
      if (property == Prop::Name) return Value::makeText(d.name);
      break;
    }
    case Kind::DocumentPreferences: {
      const DocumentPreferences& p = documentOf(ref).preferences;
      switch (property) {
        case Prop::FacingPages: return Value::makeBoolean(p.facingPages);
        case Prop::PageBinding: return constantOf(kBindings, p.binding);
        // Pages per document is counted from the document's pages, not read from the preferences.
        case Prop::PagesPerDocument: return Value::makeInteger(documentOf(ref).pageCount());
        case Prop::PageWidth: return Value::makeReal(p.pageWidth);
        case Prop::PageHeight: return Value::makeReal(p.pageHeight);
        case Prop::BleedTop: return Value::makeReal(p.bleedTop);
        case Prop::BleedBottom: return Value::makeReal(p.bleedBottom);
        case Prop::BleedInsideOrLeft: return Value::makeReal(p.bleedInside);
        case Prop::BleedOutsideOrRight: return Value::makeReal(p.bleedOutside);
        default: break;
      }
      break;
    }
    case Kind::MasterPages:
      if (property == Prop::MarginPreferences) {
        return Value::makeObject(refOf(Kind::MarginPreferences, documentOf(ref).serial));
      }
      break;
    case Kind::MarginPreferences: {
      const MarginPreferences& m = documentOf(ref).masterMargins;
      switch (property) {
        case Prop::Top: return Value::makeReal(m.top);
        case Prop::Left: return Value::makeReal(m.left);
        case Prop::Bottom: return Value::makeReal(m.bottom);
        case Prop::Right: return Value::makeReal(m.right);
        default: break;
      }
      break;
    }
    case Kind::ViewPreferences:
      if (property == Prop::RulerOrigin) return constantOf(kOrigins, documentOf(ref).rulerOrigin);
      break;
    case Kind::LayoutWindow:
      if (property == Prop::TransformReferencePoint) {
        return constantOf(kAnchors, documentOf(ref).transformReferencePoint);
      }
      break;
    case Kind::Spread: {
      Document& d = documentOf(ref);
      // The spread is found by id, so a spread removed since the reference was made fails.
      const int index = d.spreadIndexOfId(ref.id);
      if (index < 0) return cantGet();
      if (property == Prop::AllowPageShuffle) return Value::makeBoolean(d.spreads[index].allowPageShuffle);
      break;
    }
    case Kind::Page: {
      Document& d = documentOf(ref);
      // A page's name is its current 1-based number in the document, as text; number 0 means the
      // page is gone.
      const int number = d.pageNumberOfId(ref.id);
      if (number == 0) return cantGet();
      if (property == Prop::Name) return Value::makeText(QString::number(number));
      break;
    }
    case Kind::Frame: {
      Document* d = nullptr;
      int spreadIndex = -1;
      Frame& frame = frameOf(ref, &d, &spreadIndex);
      switch (property) {
        case Prop::GeometricBounds: {
          // Bounds are stored relative to the spread and returned relative to the current ruler
          // origin, in the order top, left, bottom, right. With the page origin and a page that
          // starts 210 mm into the spread, a stored left of 220 reads as 10.
          const int pageIndex = pageIndexOf(*d, frame, spreadIndex);
          const QPointF o = rulerOffset(*d, spreadIndex, pageIndex);
          return Value::makeList({Value::makeReal(frame.bounds.top - o.y()),
                                  Value::makeReal(frame.bounds.left - o.x()),
                                  Value::makeReal(frame.bounds.bottom - o.y()),
                                  Value::makeReal(frame.bounds.right - o.x())});
        }
        case Prop::StrokeWeight: return Value::makeReal(frame.strokeWeightPt);
        case Prop::StrokeColor:
        case Prop::FillColor: {
          // The colour is a swatch reference, by name, in the frame's document.
          ObjectRef swatch = refOf(Kind::Swatch, d->serial);
          swatch.name = property == Prop::StrokeColor ? frame.strokeSwatch : frame.fillSwatch;
          return Value::makeObject(swatch);
        }
        case Prop::Locked: return Value::makeBoolean(frame.locked);
        case Prop::Contents: return Value::makeText(frame.text.contents);
        case Prop::AllGraphics:
          // A frame without a graphic gives an empty list rather than failing; a frame with one
          // gives a graphics view of the same frame.
          if (!frame.graphic) return Value::makeList({});
          return Value::makeObject(sameFrame(ref, Kind::Graphics));
        case Prop::ParentStory: return Value::makeObject(sameFrame(ref, Kind::Story));
        default: break;
      }
      break;
    }
    case Kind::Graphics: {
      Frame& frame = frameOf(ref);
      if (!frame.graphic) return cantGet();
      // The recorded operations are replayed to find the current values: the last rotate-to or
      // scale-to of each kind wins, and a graphic never transformed reports 0 degrees and 100
      // percent.
      double rotation = 0, horizontal = 100, vertical = 100;
      for (const GraphicOp& op : frame.graphic->ops) {
        if (op.kind == GraphicOp::Kind::RotateTo) rotation = op.a;
        if (op.kind == GraphicOp::Kind::ScaleHorizontalTo) horizontal = op.a;
        if (op.kind == GraphicOp::Kind::ScaleVerticalTo) vertical = op.a;
      }
      if (property == Prop::AbsoluteRotationAngle) return Value::makeReal(rotation);
      if (property == Prop::AbsoluteHorizontalScale) return Value::makeReal(horizontal);
      if (property == Prop::AbsoluteVerticalScale) return Value::makeReal(vertical);
      break;
    }
    case Kind::TextFramePreference: {
      const Frame& frame = frameOf(ref);
      if (property == Prop::VerticalJustification) {
        return constantOf(kVerticals, frame.text.verticalJustification);
      }
      if (property == Prop::IgnoreWrap) return Value::makeBoolean(frame.text.ignoreWrap);
      break;
    }
    case Kind::Story: {
      Document* d = nullptr;
      const Frame& frame = frameOf(ref, &d);
      switch (property) {
        case Prop::Contents: return Value::makeText(frame.text.contents);
        case Prop::PointSize: return Value::makeReal(frame.text.pointSize);
        case Prop::FillColor: {
          ObjectRef swatch = refOf(Kind::Swatch, d->serial);
          swatch.name = frame.text.fillSwatch;
          return Value::makeObject(swatch);
        }
        case Prop::Justification: return constantOf(kJustifications, frame.text.justification);
        default: break;
      }
      break;
    }
    case Kind::PdfPlacePreferences: {
      // PDF place preferences and imported page attributes belong to the application, not to a
      // document.
      const PdfPlacePreferences& p = application_.pdfPlacePreferences;
      if (property == Prop::PageNumber) return Value::makeInteger(p.pageNumber);
      if (property == Prop::TransparentBackground) return Value::makeBoolean(p.transparentBackground);
      if (property == Prop::PdfCrop) return constantOf(kCrops, p.crop);
      break;
    }
    case Kind::ImportedPageAttributes: {
      const ImportedPageAttributes& p = application_.importedPageAttributes;
      if (property == Prop::PageNumber) return Value::makeInteger(p.pageNumber);
      if (property == Prop::ImportedPageCrop) return constantOf(kCrops, p.crop);
      break;
    }
    case Kind::Swatch:
      if (property == Prop::Name) return Value::makeText(ref.name);
      break;
    case Kind::Menu:
    case Kind::Submenu:
      // A menu or submenu is named by the last title of its path.
      if (property == Prop::Name && !ref.path.isEmpty()) return Value::makeText(ref.path.last());
      break;
    case Kind::MenuElement: {
      const QStringList menu = application_.presetMenu();
      // Separators have no name, so asking for one fails below.
      if (property == Prop::Name && ref.id >= 1 && ref.id <= menu.size() && !menu[ref.id - 1].isEmpty()) {
        return Value::makeText(menu[ref.id - 1]);
      }
      break;
    }
    default:
      break;
  }
  // Every property a kind does not handle ends here.
  return cantGet();
}

void Interpreter::setProperty(const Value& target, Prop property, const Value& value) {
  // Every refused value fails as a can't-set error that names the property, the target and the
  // value.
  auto refuse = [&]() {
    fail(errors::kCantSet,
         QStringLiteral("Can’t set %1 of %2 to %3.")
             .arg(propertyName(property), describe(target), describe(value)),
         target);
  };
  if (target.type != Type::Object) refuse();
  const ObjectRef& ref = *target.ref;
  requireStandIn(ref);

  // Only a boolean is accepted: no coercion of 1 or "true".
  auto boolean = [&]() {
    if (value.type != Type::Boolean) refuse();
    return value.boolean;
  };
  // The 1e-9 allowance accepts values that unit conversion leaves a hair outside the range. Texts
  // with "mm" or "pt" are converted into the wanted unit before the range check.
  auto length = [&](Unit defaultUnit, Unit wanted, double low, double high) {
    const auto amount = measurement(value, defaultUnit, wanted);
    if (!amount || *amount < low - 1e-9 || *amount > high + 1e-9) refuse();
    return *amount;
  };
  // Accepts numbers and number texts without a fraction, so "4", 4 and 4.0 give 4 while 4.5 fails.
  // The range is checked before the cast to int.
  auto whole = [&](qint64 low, qint64 high) {
    Value number = value;
    if (value.type == Type::Text) {
      if (auto parsed = parseNumberText(value.text)) number = *parsed;
    }
    const auto n = integralNumber(number);
    if (!n || *n < low || *n > high) refuse();
    return int(*n);
  };
  // A swatch is given by name or by a swatch reference of the same document; either way the name
  // must be one of that document's swatches.
  auto swatchName = [&](const Document& d) {
    QString name;
    if (value.type == Type::Text) name = value.text;
    else if (value.isObject(Kind::Swatch) && value.ref->document == d.serial) name = value.ref->name;
    else refuse();
    if (!d.swatches.contains(name)) refuse();
    return name;
  };
  // Changes that lay the pages out again cost 10 steps per page: 200 pages cost 2,000.
  auto layoutCost = [&](const Document& d) { charge(qint64(d.pageCount()) * 10); };

  switch (ref.kind) {
    case Kind::DocumentPreferences: {
      Document& d = documentOf(ref);
      DocumentPreferences& p = d.preferences;
      switch (property) {
        case Prop::FacingPages:
          // The cost is charged before the change, so an exhausted budget stops the script before
          // the layout is touched.
          layoutCost(d);
          d.setFacingPages(boolean());
          return;
        case Prop::PageBinding: {
          const auto binding = constantValue(kBindings, value);
          if (!binding) refuse();
          layoutCost(d);
          d.setBinding(*binding);
          return;
        }
        case Prop::PagesPerDocument: {
          const int count = whole(1, Document::kMaxPages);
          // Charged on the larger of the old and new page counts: going from 5 to 200 pages costs
          // 2,000 steps, and so does going back.
          charge(qint64(std::max(count, d.pageCount())) * 10);
          // setPagesPerDocument may still refuse a count within range, and then the failure is a
          // can't-set error.
          if (!d.setPagesPerDocument(count)) refuse();
          return;
        }
        case Prop::PageWidth:
        case Prop::PageHeight: {
          const double mm = length(Unit::Millimetre, Unit::Millimetre, Document::kMinPageSizeMm,
                                   Document::kMaxPageSizeMm);
          layoutCost(d);
          // The other dimension keeps its present value, and setPageSize may refuse the pair.
          const bool ok = property == Prop::PageWidth ? d.setPageSize(mm, p.pageHeight)
                                                      : d.setPageSize(p.pageWidth, mm);
          if (!ok) refuse();
          return;
        }
        case Prop::BleedTop:
          // Bleeds are stored directly, between 0 and kMaxBleedMm, with no layout cost.
          p.bleedTop = length(Unit::Millimetre, Unit::Millimetre, 0, Document::kMaxBleedMm);
          return;
        case Prop::BleedBottom:
          p.bleedBottom = length(Unit::Millimetre, Unit::Millimetre, 0, Document::kMaxBleedMm);
          return;
        case Prop::BleedInsideOrLeft:
          p.bleedInside = length(Unit::Millimetre, Unit::Millimetre, 0, Document::kMaxBleedMm);
          return;
        case Prop::BleedOutsideOrRight:
          p.bleedOutside = length(Unit::Millimetre, Unit::Millimetre, 0, Document::kMaxBleedMm);
          return;
        default: break;
      }
      break;
    }
    case Kind::MarginPreferences: {
      MarginPreferences& m = documentOf(ref).masterMargins;
      double* field = nullptr;
      if (property == Prop::Top) field = &m.top;
      if (property == Prop::Left) field = &m.left;
      if (property == Prop::Bottom) field = &m.bottom;
      if (property == Prop::Right) field = &m.right;
      // Any other property of margin preferences falls through to the refusal at the end.
      if (!field) break;
      *field = length(Unit::Millimetre, Unit::Millimetre, 0, Document::kMaxPageSizeMm);
      return;
    }
    case Kind::ViewPreferences:
      if (property == Prop::RulerOrigin) {
        const auto origin = constantValue(kOrigins, value);
        if (!origin) refuse();
        documentOf(ref).rulerOrigin = *origin;
        return;
      }
      break;
    case Kind::LayoutWindow:
      if (property == Prop::TransformReferencePoint) {
        const auto anchor = constantValue(kAnchors, value);
        if (!anchor) refuse();
        documentOf(ref).transformReferencePoint = *anchor;
        return;
      }
      break;
    case Kind::Spread:
      if (property == Prop::AllowPageShuffle) {
        Document& d = documentOf(ref);
        const int index = d.spreadIndexOfId(ref.id);
        // The spread is checked before the value, so a missing spread fails with can't get rather
        // than can't set.
        if (index < 0) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(describeRef(ref)));
        const bool allow = boolean();
        // Only turning shuffling on is charged for layout; turning it off is free.
        if (allow) layoutCost(d);
        d.setAllowPageShuffle(index, allow);
        return;
      }
      break;
    case Kind::PdfPlacePreferences: {
      PdfPlacePreferences& p = application_.pdfPlacePreferences;
      if (property == Prop::PageNumber) {
        // Page numbers are bounded only from below here; place checks them against the file's page
        // count.
        p.pageNumber = whole(1, std::numeric_limits<int>::max());
        return;
      }
      if (property == Prop::TransparentBackground) {
        p.transparentBackground = boolean();
        return;
      }
      if (property == Prop::PdfCrop) {
        const auto crop = constantValue(kCrops, value);
        if (!crop) refuse();
        p.crop = *crop;
        return;
      }
      break;
    }
    case Kind::ImportedPageAttributes: {
      ImportedPageAttributes& p = application_.importedPageAttributes;
      if (property == Prop::PageNumber) {
        p.pageNumber = whole(1, std::numeric_limits<int>::max());
        return;
      }
      if (property == Prop::ImportedPageCrop) {
        const auto crop = constantValue(kCrops, value);
        if (!crop) refuse();
        p.crop = *crop;
        return;
      }
      break;
    }
    case Kind::Frame: {
      Document* d = nullptr;
      int spreadIndex = -1;
      Frame& frame = frameOf(ref, &d, &spreadIndex);
      switch (property) {
        case Prop::GeometricBounds: {
          // The value must be a list of exactly four measurements in the order top, left, bottom,
          // right.
          if (value.type != Type::List || value.list().size() != 4) refuse();
          double edges[4];
          for (int i = 0; i < 4; ++i) {
            const auto mm = measurement(value.list()[size_t(i)], Unit::Millimetre, Unit::Millimetre);
            // Each edge is a measurement in millimetres, within kCoordinateLimit either way.
            if (!mm || std::fabs(*mm) > kCoordinateLimit) refuse();
            edges[i] = *mm;
          }
          const int pageIndex = pageIndexOf(*d, frame, spreadIndex);
          // The edges are given relative to the current ruler origin and stored relative to the
          // spread, the reverse of what getProperty does.
          const QPointF o = rulerOffset(*d, spreadIndex, pageIndex);
          // The application keeps a frame's edges in order whichever way
          // they are given.
          frame.bounds.top = std::min(edges[0], edges[2]) + o.y();
          // Worked: {50, 30, 10, 20} stores top 10, bottom 50, left 20 and right 30.
          frame.bounds.bottom = std::max(edges[0], edges[2]) + o.y();
          frame.bounds.left = std::min(edges[1], edges[3]) + o.x();
          frame.bounds.right = std::max(edges[1], edges[3]) + o.x();
          return;
        }
        case Prop::StrokeWeight:
          // The stroke weight is read in points by default, so "1mm" gives about 2.835 pt.
          frame.strokeWeightPt = length(Unit::Point, Unit::Point, 0, 1000);
          return;
        case Prop::StrokeColor:
          frame.strokeSwatch = swatchName(*d);
          return;
        case Prop::FillColor:
          frame.fillSwatch = swatchName(*d);
          return;
        case Prop::Locked:
          frame.locked = boolean();
          return;
        case Prop::Contents:
          // Numbers are stored as their text form through resultText.
          if (value.type != Type::Text && !value.isNumber()) refuse();
          frame.text.contents = resultText(value);
          return;
        default: break;
      }
      break;
    }
    case Kind::Graphics: {
      // Graphic properties take numbers only, not number texts.
      if (!value.isNumber() || !std::isfinite(value.number())) refuse();
      const double amount = value.number();
      switch (property) {
        case Prop::AbsoluteRotationAngle:
          if (std::fabs(amount) > 1e6) refuse();
          // Setting a property records an operation rather than changing the graphic, and
          // getProperty replays the list to read it back.
          addGraphicOp(ref, GraphicOp{GraphicOp::Kind::RotateTo, amount, 0});
          return;
        case Prop::AbsoluteHorizontalScale:
        case Prop::AbsoluteVerticalScale:
          // A scale of zero is refused; negative scales are allowed.
          if (amount == 0 || std::fabs(amount) > 1e6) refuse();
          addGraphicOp(ref, GraphicOp{property == Prop::AbsoluteHorizontalScale
                                          ? GraphicOp::Kind::ScaleHorizontalTo
                                          : GraphicOp::Kind::ScaleVerticalTo,
                                      amount, 0});
          return;
        default: break;
      }
      break;
    }
    case Kind::TextFramePreference: {
      Frame& frame = frameOf(ref);
      if (property == Prop::VerticalJustification) {
        const auto vertical = constantValue(kVerticals, value);
        if (!vertical) refuse();
        frame.text.verticalJustification = *vertical;
        return;
      }
      if (property == Prop::IgnoreWrap) {
        frame.text.ignoreWrap = boolean();
        return;
      }
      break;
    }
    case Kind::Story: {
      Document* d = nullptr;
      Frame& frame = frameOf(ref, &d);
      switch (property) {
        case Prop::Contents:
          if (value.type != Type::Text && !value.isNumber()) refuse();
          frame.text.contents = resultText(value);
          return;
        case Prop::PointSize:
          // Point size is read in points, between 0.1 and 1296.
          frame.text.pointSize = length(Unit::Point, Unit::Point, 0.1, 1296);
          return;
        case Prop::FillColor:
          frame.text.fillSwatch = swatchName(*d);
          return;
        case Prop::Justification: {
          const auto justification = constantValue(kJustifications, value);
          if (!justification) refuse();
          frame.text.justification = *justification;
          return;
        }
        default: break;
      }
      break;
    }
    default:
      break;
  }
  // Every kind and property not handled above is refused here.
  refuse();
}

Value Interpreter::element(const Value& container, Cls cls, const Value& key) {
  // Fails with a can't-get error that names the class, the key and the container.
  auto cantGet = [&]() -> Value {
    fail(errors::kCantGet,
         QStringLiteral("Can’t get %1 %2 of %3.").arg(className(cls), describe(key), describe(container)),
         container);
  };
  if (container.type != Type::Object) return cantGet();
  const ObjectRef& ref = *container.ref;
  requireStandIn(ref);
  // A key serves as an index only when it is an integer or a whole real such as 2.0; the text "2"
  // is taken as a name, not an index.
  const std::optional<qint64> index = integralNumber(key);
  const bool byName = key.type == Type::Text;

  switch (ref.kind) {
    case Kind::Application:
      if (cls == Cls::Document) {
        Document* d = nullptr;
        // documentAt is asked only for indexes from 1 to kMaxDocuments.
        if (index && *index >= 1 && *index <= Application::kMaxDocuments) d = application_.documentAt(int(*index));
        if (byName) {
          // A name matches exactly, case included; when several documents share it, the last one
          // in the list wins.
          for (const auto& candidate : application_.documents) {
            if (candidate->name == key.text) d = candidate.get();
          }
        }
        if (!d) return cantGet();
        return Value::makeObject(refOf(Kind::Document, d->serial));
      }
      // Only the top menu that the first title of the preset path names exists.
      if (cls == Cls::Menu && byName && key.text == kPresetSubmenuPath[0]) {
        ObjectRef menu = refOf(Kind::Menu);
        menu.path = QStringList{key.text};
        return Value::makeObject(menu);
      }
      // `index == 1` compares the optional's value and is false when the key is not whole.
      if (cls == Cls::PdfPlacePreference && index == 1) {
        return Value::makeObject(refOf(Kind::PdfPlacePreferences));
      }
      break;
    case Kind::Document: {
      Document& d = documentOf(ref);
      // A document has one master spread and one layout window, each reachable only as index 1.
      if (cls == Cls::MasterSpread && index == 1) return Value::makeObject(refOf(Kind::MasterSpread, d.serial));
      if (cls == Cls::LayoutWindow && index == 1) return Value::makeObject(refOf(Kind::LayoutWindow, d.serial));
      if (cls == Cls::Spread && index && *index >= 1 && *index <= d.spreads.size()) {
        return Value::makeObject(refOf(Kind::Spread, d.serial, d.spreads[int(*index - 1)].id));
      }
      // Pages are numbered across the whole document, and locatePage finds the spread and position
      // of a number.
      if (cls == Cls::Page && index && *index >= 1 && *index <= Document::kMaxPages) {
        if (const auto where = d.locatePage(int(*index))) {
          return Value::makeObject(
              refOf(Kind::Page, d.serial, d.spreads[where->first].pages[where->second].id));
        }
      }
      if (cls == Cls::Swatch) {
        QString name;
        if (byName && d.swatches.contains(key.text)) name = key.text;
        // Swatches are found by name or by 1-based position; a name missing from the document
        // finds nothing.
        if (index && *index >= 1 && *index <= d.swatches.size()) name = d.swatches[int(*index - 1)];
        if (!name.isEmpty()) {
          ObjectRef swatch = refOf(Kind::Swatch, d.serial);
          swatch.name = name;
          return Value::makeObject(swatch);
        }
      }
      break;
    }
    case Kind::Spread:
      if (cls == Cls::Page) {
        Document& d = documentOf(ref);
        const int s = d.spreadIndexOfId(ref.id);
        // Within a spread, pages are numbered from 1 in that spread's own order.
        if (s >= 0 && index && *index >= 1 && *index <= d.spreads[s].pages.size()) {
          return Value::makeObject(refOf(Kind::Page, d.serial, d.spreads[s].pages[int(*index - 1)].id));
        }
      }
      break;
    case Kind::Frame:
      if (cls == Cls::TextFramePreference && index == 1) {
        // frameOf is called only so that a frame that is gone fails now.
        frameOf(ref);
        return Value::makeObject(sameFrame(ref, Kind::TextFramePreference));
      }
      break;
    case Kind::Menu:
    case Kind::Submenu: {
      // A submenu is reached only through the next title of the preset path, one level at a time.
      if (cls == Cls::Submenu && byName && ref.path.size() < kPresetSubmenuPath.size() &&
          key.text == kPresetSubmenuPath[ref.path.size()]) {
        ObjectRef submenu = refOf(Kind::Submenu);
        submenu.path = ref.path;
        submenu.path.append(key.text);
        return Value::makeObject(submenu);
      }
      if (cls == Cls::MenuElement && ref.path == kPresetSubmenuPath) {
        const QStringList menu = application_.presetMenu();
        int found = 0;
        if (index && *index >= 1 && *index <= menu.size()) found = int(*index);
        // A title not in the menu gives indexOf -1, so found becomes 0 and the lookup fails. An
        // empty name is skipped so that separators, whose titles are empty, are never found by
        // name.
        if (byName && !key.text.isEmpty()) found = int(menu.indexOf(key.text)) + 1;
        if (found > 0) {
          ObjectRef item = refOf(Kind::MenuElement, 0, found);
          item.path = ref.path;
          return Value::makeObject(item);
        }
      }
      break;
    }
    default:
      break;
  }
  return cantGet();
}

// Returns references that stand for a whole collection and are resolved when used, for instance by
// count, so they reflect any later changes.
Value Interpreter::every(const Value& container, Cls cls) {
  if (container.type == Type::Object) {
    const ObjectRef& ref = *container.ref;
    requireStandIn(ref);
    switch (ref.kind) {
      case Kind::Application:
        if (cls == Cls::Document) return Value::makeObject(refOf(Kind::Documents));
        if (cls == Cls::PdfPlacePreference) return Value::makeObject(refOf(Kind::PdfPlacePreferences));
        break;
      case Kind::MasterSpread:
        if (cls == Cls::Page) return Value::makeObject(refOf(Kind::MasterPages, documentOf(ref).serial));
        break;
      case Kind::Document:
        if (cls == Cls::Page) return Value::makeObject(refOf(Kind::Pages, documentOf(ref).serial));
        if (cls == Cls::Spread) return Value::makeObject(refOf(Kind::Spreads, documentOf(ref).serial));
        break;
      case Kind::Submenu:
        if (cls == Cls::MenuElement && ref.path == kPresetSubmenuPath) {
          ObjectRef elements = refOf(Kind::MenuElements);
          elements.path = ref.path;
          return Value::makeObject(elements);
        }
        break;
      default:
        break;
    }
  }
  fail(errors::kCantGet,
       QStringLiteral("Can’t get every %1 of %2.").arg(className(cls), describe(container)), container);
}

// --- commands --------------------------------------------------------------

Value Interpreter::command(const CommandCall& call) {
  // Fails with an error naming the target and the command; it returns Value only so that it can
  // end a return statement.
  auto notUnderstood = [&](const Value& target) -> Value {
    fail(errors::kNotUnderstood,
         QStringLiteral("%1 doesn’t understand the %2 message.")
             .arg(describe(target), quoted(commandName(call.command))),
         target);
  };
  // Evaluates the named parameter each time it is called.
  auto param = [&](Param p) { return evaluate(*call.param(p)); };
  auto pathOf = [&](const Value& v) -> QString {
    if (v.type == Type::Text || v.type == Type::File || v.type == Type::Alias) return v.text;
    fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type file.").arg(describe(v)), v);
  };

  switch (call.command) {
    case Cmd::Activate:
      // `tell current application` (or no target): this program; else the stand-in.
      application_.bringToFront(tellTargets_.empty() || tellTargets_.back().isObject(Kind::CurrentApplication));
      return Value();

    case Cmd::Count: {
      const Value v = evaluate(*call.direct);
      switch (v.type) {
        // A text counts its UTF-16 code units, so a character outside the Basic Multilingual Plane
        // counts twice.
        case Type::Text: return Value::makeInteger(v.text.size());
        case Type::List:
        case Type::Record: return Value::makeInteger(qint64(v.list().size()));
        case Type::Object:
          requireStandIn(*v.ref);
          switch (v.ref->kind) {
            // Collections are counted at the moment the command runs.
            case Kind::Documents: return Value::makeInteger(qint64(application_.documents.size()));
            case Kind::MenuElements: return Value::makeInteger(application_.presetMenu().size());
            case Kind::Pages: return Value::makeInteger(documentOf(*v.ref).pageCount());
            case Kind::Spreads: return Value::makeInteger(documentOf(*v.ref).spreads.size());
            default: break;
          }
          break;
        default: break;
      }
      return notUnderstood(v);
    }

    case Cmd::Make: {
      // The class to make is evaluated first, then the target is taken from the innermost tell,
      // then the properties are evaluated.
      const Value what = evaluate(*call.direct);
      const Value target = it();
      const Expr* properties = call.param(Param::WithProperties);
      const Value props = properties ? evaluate(*properties) : Value();
      if (properties && props.type != Type::Record) {
        fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type record.").arg(describe(props)), props);
      }
      if (target.type == Type::Object && what.type == Type::Constant) {
        const ObjectRef& ref = *target.ref;
        requireStandIn(ref);
        if (ref.kind == Kind::Application && what.text == u"document") {
          // The limit is checked before the document is made.
          if (int(application_.documents.size()) >= Application::kMaxDocuments) {
            fail(errors::kCommandFailed, QStringLiteral("Too many documents are open."));
          }
          charge(100);
          Document& d = application_.makeDocument();
          const Value made = Value::makeObject(refOf(Kind::Document, d.serial));
          if (properties) {
            // Properties are set one by one, in record order, through setProperty with the same
            // checks as a set statement; a key that names no property fails.
            for (size_t i = 0; i < props.keys->size(); ++i) {
              const auto property = propertyByCanonicalName((*props.keys)[i]);
              if (!property) {
                fail(errors::kCantSet, QStringLiteral("Can’t set %1 of %2.").arg((*props.keys)[i], describe(made)));
              }
              setProperty(made, *property, props.list()[i]);
            }
          }
          return made;
        }
        // A text frame can be made on a page or on a spread; makeFrame tells the two apart.
        if ((ref.kind == Kind::Page || ref.kind == Kind::Spread) && what.text == u"text frame") {
          return makeFrame(ref, properties ? &props : nullptr);
        }
      }
      return notUnderstood(target);
    }

    case Cmd::Delete: {
      const Value target = call.direct ? evaluate(*call.direct) : it();
      if (target.type == Type::Object) {
        const ObjectRef& ref = *target.ref;
        requireStandIn(ref);
        if (ref.kind == Kind::Page) {
          Document& d = documentOf(ref);
          const int number = d.pageNumberOfId(ref.id);
          if (number == 0) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(describeRef(ref)));
          // Deleting a page is charged at 10 steps per page of the document.
          charge(qint64(d.pageCount()) * 10);
          // deletePage refuses to remove the last page, which fails as a command error.
          if (!d.deletePage(number)) {
            fail(errors::kCommandFailed, QStringLiteral("A document must keep at least one page."), target);
          }
          return Value();
        }
        if (ref.kind == Kind::Frame) {
          Document& d = documentOf(ref);
          // A frame that is already gone fails as can't get.
          if (!d.deleteFrame(ref.id)) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(describeRef(ref)));
          return Value();
        }
      }
      return notUnderstood(target);
    }

    case Cmd::Place: {
      const Value source = evaluate(*call.direct);
      const Value target = it();
      // place works only inside a tell to a frame.
      if (!target.isObject(Kind::Frame)) return notUnderstood(target);
      place(*target.ref, source);
      return Value();
    }

    case Cmd::Fit: {
      const Value given = param(Param::Given);
      const Value target = it();
      if (!target.isObject(Kind::Graphics)) return notUnderstood(target);
      // The option is evaluated before the target is checked, so an error in it comes first.
      const auto fit = constantValue(kFits, given);
      if (!fit) {
        fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type fit options.").arg(describe(given)), given);
      }
      addGraphicOp(*target.ref, GraphicOp{*fit, 0, 0});
      return Value();
    }

    case Cmd::Move: {
      const Value by = param(Param::By);
      const Value target = it();
      if (!target.isObject(Kind::Graphics)) return notUnderstood(target);
      std::optional<double> x, y;
      // The offset must be a two-item list of measurements in millimetres, each within
      // kCoordinateLimit.
      if (by.type == Type::List && by.list().size() == 2) {
        x = measurement(by.list()[0], Unit::Millimetre, Unit::Millimetre);
        y = measurement(by.list()[1], Unit::Millimetre, Unit::Millimetre);
      }
      if (!x || !y || std::fabs(*x) > kCoordinateLimit || std::fabs(*y) > kCoordinateLimit) {
        fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type point.").arg(describe(by)), by);
      }
      // The move is recorded on the graphic like any other transformation.
      addGraphicOp(*target.ref, GraphicOp{GraphicOp::Kind::MoveBy, *x, *y});
      return Value();
    }

    case Cmd::Export: {
      const Value target = call.direct ? evaluate(*call.direct) : it();
      if (!target.isObject(Kind::Document)) return notUnderstood(target);
      exportDocument(documentOf(*target.ref), call);
      return Value();
    }

    case Cmd::Save: {
      const Value to = param(Param::To);
      const Value target = it();
      if (!target.isObject(Kind::Document)) return notUnderstood(target);
      saveDocument(documentOf(*target.ref), to);
      return Value();
    }

    case Cmd::Close: {
      const Value target = call.direct ? evaluate(*call.direct) : it();
      const Expr* savingParam = call.param(Param::Saving);
      // Without `saving`, ask is assumed; ask and no both close the document without saving it.
      const Value saving = savingParam ? evaluate(*savingParam) : Value::makeConstant(QStringLiteral("ask"));
      if (!target.isObject(Kind::Document)) return notUnderstood(target);
      Document& d = documentOf(*target.ref);
      if (saving.type != Type::Constant ||
          (saving.text != u"yes" && saving.text != u"no" && saving.text != u"ask")) {
        fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type save options.").arg(describe(saving)), saving);
      }
      if (saving.text == u"yes") {
        // Saving on close needs a path from an earlier save or open.
        if (d.filePath.isEmpty()) {
          fail(errors::kCommandFailed, QStringLiteral("%1 has never been saved.").arg(describe(target)), target);
        }
        // The document is written back to its own path before it is closed.
        saveDocument(d, Value::makeText(d.filePath));
      }
      application_.closeDocument(&d);
      return Value();
    }

    case Cmd::Open: {
      const Value path = evaluate(*call.direct);
      const Value target = it();
      if (target.type != Type::Object || target.ref->kind != Kind::Application) return notUnderstood(target);
      requireStandIn(*target.ref);
      // pathOf only checks the type here; openDocument reads the path from the value's text.
      pathOf(path);
      return openDocument(path);
    }

    case Cmd::DoScript: {
      const Value source = evaluate(*call.direct);
      const Value language = param(Param::Language);
      const Value target = it();
      if (target.type != Type::Object || target.ref->kind != Kind::Application) return notUnderstood(target);
      requireStandIn(*target.ref);
      if (language.type != Type::Constant || language.text != u"javascript") {
        fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type script language.").arg(describe(language)), language);
      }
      // Only the JavaScript source in kPagesScript is accepted, compared exactly.
      if (source.type != Type::Text || source.text != kPagesScript) {
        fail(errors::kNotUnderstood,
             QStringLiteral("%1 runs no JavaScript but %2").arg(Application::kName, kPagesScript), source);
      }
      if (!application_.activeDocument) {
        fail(errors::kCantGet, QStringLiteral("Can’t get active document."));
      }
      // The answer is the active document's page count, as an integer.
      return Value::makeInteger(application_.activeDocument->pageCount());
    }
  }
  return Value();
}

Value Interpreter::makeFrame(const ObjectRef& where, const Value* properties) {
  Document& d = documentOf(where);
  int spreadIndex = -1;
  int pageIndex = -1;
  int pageId = 0;
  if (where.kind == Kind::Page) {
    // A page is located by id, which gives both its spread and its position in that spread.
    const auto page = d.locatePageId(where.id);
    if (!page) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(describeRef(where)));
    spreadIndex = page->first;
    pageIndex = page->second;
    pageId = where.id;
  } else {
    spreadIndex = d.spreadIndexOfId(where.id);
    if (spreadIndex < 0) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(describeRef(where)));
  }
  // Making a frame costs 10 steps.
  charge(10);
  // Without bounds a new frame is a small square at the top-left corner of
  // its page (or of its spread).
  const QRectF home = pageIndex >= 0 ? d.pageRectInSpread(spreadIndex, pageIndex) : d.spreadRect(spreadIndex);
  Frame frame;
  frame.pageId = pageId;
  // Bounds are top, left, bottom, right in spread coordinates: a page whose top-left lies at (210,
  // 0) in the spread gets a frame from (210, 0) to (220, 10).
  frame.bounds = Bounds{home.top(), home.left(), home.top() + 10, home.left() + 10};
  const int id = d.addFrame(spreadIndex, frame);
  ObjectRef ref = refOf(Kind::Frame, d.serial, id);
  // The hint takes the frame to be the last of its spread; frameOf checks it before use either
  // way.
  ref.hintSpread = spreadIndex;
  ref.hintIndex = int(d.spreads[spreadIndex].frames.size()) - 1;
  const Value made = Value::makeObject(ref);
  if (properties) {
    // The properties are applied after the frame exists, each through setProperty, so geometric
    // bounds given here are read relative to the ruler origin.
    for (size_t i = 0; i < properties->keys->size(); ++i) {
      const QString& key = (*properties->keys)[i];
      const auto property = propertyByCanonicalName(key);
      if (!property) {
        fail(errors::kCantSet, QStringLiteral("Can’t set %1 of %2.").arg(key, describe(made)), made);
      }
      setProperty(made, *property, properties->list()[i]);
    }
  }
  return made;
}

void Interpreter::place(const ObjectRef& frameRef, const Value& source) {
  Document* d = nullptr;
  // frameOf is called first so that a missing frame fails before any check of the file.
  frameOf(frameRef, &d);
  // Only a file or an alias value is accepted, not a plain text path.
  if (source.type != Type::File && source.type != Type::Alias) {
    fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type alias.").arg(describe(source)), source);
  }
  const QString path = source.text;
  const QFileInfo info(path);
  if (!QDir::isAbsolutePath(path) || !info.exists()) {
    fail(errors::kFileNotFound, QStringLiteral("File %1 wasn’t found.").arg(path), source);
  }
  if (!info.isFile()) {
    fail(errors::kCommandFailed, QStringLiteral("%1 is not a file that can be placed.").arg(path), source);
  }
  // Layout documents are refused before the kind of the file is looked up.
  if (isLayoutDocumentPath(path)) {
    fail(errors::kCommandFailed,
         QStringLiteral("%1 cannot place layout documents: %2.").arg(Application::kName, info.fileName()),
         source);
  }
  const auto kind = sourceKindForPath(path);
  if (!kind) {
    fail(errors::kCommandFailed, QStringLiteral("Files of this type cannot be placed: %1.").arg(info.fileName()),
         source);
  }
  // Placing costs 100 steps on top of the checks.
  charge(100);
  PlacedGraphic graphic;
  graphic.file = info.absoluteFilePath();
  graphic.kind = *kind;
  // The graphic keeps the document's transform reference point as it stands when it is placed.
  graphic.referencePoint = d->transformReferencePoint;
  if (isPdfLike(*kind)) {
    const PdfPlacePreferences& prefs = application_.pdfPlacePreferences;
    // A page count below 1 means the file could not be read as a PDF.
    const int pages = application_.sourcePageCount(path);
    if (pages < 1) {
      fail(errors::kCommandFailed, QStringLiteral("%1 cannot be read as PDF.").arg(info.fileName()), source);
    }
    // The preferred page must exist: page 3 of a two-page PDF fails with a message that names both
    // numbers.
    if (prefs.pageNumber > pages) {
      fail(errors::kCommandFailed,
           QStringLiteral("%1 has no page %2; it has %3.").arg(info.fileName()).arg(prefs.pageNumber).arg(pages),
           source);
    }
    graphic.page = prefs.pageNumber;
    graphic.crop = prefs.crop;
    graphic.transparentBackground = prefs.transparentBackground;
  }
  // Look the frame up again rather than hold it across the page count.
  Frame& frame = frameOf(frameRef);
  // The new graphic replaces any earlier one, and the frame's text is cleared.
  frame.graphic = graphic;
  frame.text.contents.clear();
}

void Interpreter::addGraphicOp(const ObjectRef& graphics, const GraphicOp& op) {
  Frame& frame = frameOf(graphics);
  if (!frame.graphic) fail(errors::kCantGet, QStringLiteral("Can’t get %1.").arg(describeRef(graphics)));
  // With kMaxGraphicOps at 10,000, the next operation fails as a command error.
  if (frame.graphic->ops.size() >= kMaxGraphicOps) {
    fail(errors::kCommandFailed, QStringLiteral("Too many transformations of one graphic."));
  }
  frame.graphic->ops.append(op);
}

namespace {

// An empty or relative path fails. cleanPath removes "." and ".." parts, so /a/b/../c.pdf becomes
// /a/c.pdf.
QString absolutePathOrFail(const QString& path, const Value& offending) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
    fail(errors::kCommandFailed, QStringLiteral("%1 is not a full path.").arg(path), offending);
  }
  return QDir::cleanPath(path);
}

}  // namespace

Value Interpreter::openDocument(const Value& pathValue) {
  const QString path = pathValue.text;
  // The path must be absolute and exist.
  if (!QDir::isAbsolutePath(path) || !QFileInfo::exists(path)) {
    fail(errors::kFileNotFound, QStringLiteral("File %1 wasn’t found.").arg(path), pathValue);
  }
  // A document already open from this path is brought to the front and returned instead of being
  // loaded again.
  if (Document* open = application_.findDocumentByPath(path)) {
    application_.activate(open);
    return Value::makeObject(refOf(Kind::Document, open->serial));
  }
  if (int(application_.documents.size()) >= Application::kMaxDocuments) {
    fail(errors::kCommandFailed, QStringLiteral("Too many documents are open."));
  }
  // Loading costs 100,000 steps, a fiftieth of the default budget.
  charge(100'000);
  QString error;
  std::unique_ptr<Document> document = DocumentFile::load(path, &error);
  if (!document) {
    fail(errors::kCommandFailed,
         QStringLiteral("Cannot open %1: %2.").arg(QFileInfo(path).fileName(), error), pathValue);
  }
  Document& opened = application_.adoptDocument(std::move(document));
  return Value::makeObject(refOf(Kind::Document, opened.serial));
}

void Interpreter::saveDocument(Document& document, const Value& pathValue) {
  if (pathValue.type != Type::Text && pathValue.type != Type::File && pathValue.type != Type::Alias) {
    fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type file.").arg(describe(pathValue)), pathValue);
  }
  const QString path = absolutePathOrFail(pathValue.text, pathValue);
  // mayWrite decides whether the path may be written; a refused path fails before any cost is
  // charged.
  if (!application_.mayWrite(path)) {
    fail(errors::kCommandFailed, QStringLiteral("Cannot write %1.").arg(path), pathValue);
  }
  charge(100'000);
  // The name and path are set before writing so that the saved file carries them, and are put back
  // if the save fails.
  const QString oldName = document.name;
  const QString oldPath = document.filePath;
  document.name = QFileInfo(path).fileName();
  document.filePath = path;
  QString error;
  if (!DocumentFile::save(document, path, &error)) {
    document.name = oldName;
    document.filePath = oldPath;
    fail(errors::kCommandFailed, QStringLiteral("Cannot save %1: %2").arg(path, error), pathValue);
  }
}

void Interpreter::exportDocument(Document& document, const CommandCall& call) {
  // All three parameters are evaluated before any of them is checked, in the order format, to,
  // using.
  const Value format = evaluate(*call.param(Param::Format));
  const Value to = evaluate(*call.param(Param::To));
  const Value preset = evaluate(*call.param(Param::Using));
  if (format.type != Type::Constant || format.text != u"pdf type") {
    fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type export format.").arg(describe(format)), format);
  }
  if (to.type != Type::Text && to.type != Type::File && to.type != Type::Alias) {
    fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type file.").arg(describe(to)), to);
  }
  if (preset.type != Type::Text) {
    fail(errors::kCantMakeType, QStringLiteral("Can’t make %1 into type PDF export preset.").arg(describe(preset)), preset);
  }
  // The preset must be one of the application's export presets, compared by exact name.
  if (!application_.exportPresets.contains(preset.text)) {
    fail(errors::kCommandFailed, QStringLiteral("There is no PDF export preset named %1.").arg(quoted(preset.text)),
         preset);
  }
  const QString path = absolutePathOrFail(to.text, to);
  if (!application_.mayWrite(path)) {
    fail(errors::kCommandFailed, QStringLiteral("Cannot write %1.").arg(path), to);
  }
  charge(100'000);
  QString error;
  // The exporter's message, when it gives one, is added to the error after a colon.
  if (!exporter_.exportPdf(application_, document, path, preset.text, &error)) {
    fail(errors::kCommandFailed,
         QStringLiteral("The PDF could not be exported%1").arg(error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + error),
         to);
  }
}

// --- text forms ------------------------------------------------------------

QString Interpreter::resultText(const Value& value) {
  // Gives the text form used for replies and for joining values into text; a text on its own is
  // returned without quotes.
  switch (value.type) {
    case Type::Nothing: return QString();
    case Type::Boolean: return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Integer: return QString::number(value.integer);
    // Reals go through formatNumber, integers through QString::number.
    case Type::Real: return formatNumber(value.real);
    case Type::Text: return value.text;
    case Type::File: return QStringLiteral("file ") + value.text;
    case Type::Alias: return QStringLiteral("alias ") + value.text;
    // A constant shows under its display name, not its canonical one.
    case Type::Constant: return constantDisplayName(value.text);
    case Type::List:
    case Type::Record: {
      QStringList parts;
      const auto& items = value.list();
      for (size_t i = 0; i < items.size(); ++i) {
        // Texts inside a list or record are put in double quotes, so {"a", 1} reads as {"a", 1};
        // numbers and nested lists use their own text forms.
        QString part = items[i].type == Type::Text ? QStringLiteral("\"") + items[i].text + QStringLiteral("\"")
                                                   : resultText(items[i]);
        // A record's item reads as key:value, as in {name:"x"}.
        if (value.type == Type::Record) part = (*value.keys)[i] + QStringLiteral(":") + part;
        parts.append(part);
      }
      return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
    }
    case Type::Object: {
      const ObjectRef& ref = *value.ref;
      switch (ref.kind) {
        case Kind::Application: return QStringLiteral("application \"%1\"").arg(ref.name);
        case Kind::CurrentApplication: return QStringLiteral("current application");
        default:
          // Other references show as class, id and document serial, as in "text frame id 5 of
          // document id 2"; an id or serial of 0 is left out.
          return className(ref.kind) + (ref.id ? QStringLiteral(" id %1").arg(ref.id) : QString()) +
                 (ref.document ? QStringLiteral(" of document id %1").arg(ref.document) : QString());
      }
    }
  }
  return QString();
}

QString Interpreter::describe(const Value& value) const {
  // Objects are described by their full path, as in "text frame id 5 of document “A”".
  if (value.type == Type::Object) return describeRef(*value.ref);
  QString text = value.type == Type::Text ? QStringLiteral("\"") + value.text + QStringLiteral("\"")
                                          : resultText(value);
  // Long descriptions are cut to 200 characters plus an ellipsis, which keeps error messages short
  // even for huge values.
  if (text.size() > 200) text = text.left(200) + QStringLiteral("…");
  return text;
}

QString Interpreter::describeRef(const ObjectRef& ref) const {
  const Document* d = application_.findDocument(ref.document);
  // A document that is still open is named by its name in curly quotes; one that is gone is named
  // by its serial.
  const QString document = d ? QStringLiteral("document %1").arg(quoted(d->name))
                             : QStringLiteral("document id %1").arg(ref.document);
  switch (ref.kind) {
    case Kind::Application: return QStringLiteral("application %1").arg(quoted(ref.name));
    case Kind::CurrentApplication: return QStringLiteral("current application");
    case Kind::Documents: return QStringLiteral("every document");
    case Kind::Document: return document;
    case Kind::MasterSpread: return QStringLiteral("master spread 1 of ") + document;
    case Kind::MasterPages: return QStringLiteral("every page of master spread 1 of ") + document;
    case Kind::MarginPreferences:
      return QStringLiteral("margin preferences of every page of master spread 1 of ") + document;
    case Kind::DocumentPreferences: return QStringLiteral("document preferences of ") + document;
    case Kind::ViewPreferences: return QStringLiteral("view preferences of ") + document;
    case Kind::LayoutWindow: return QStringLiteral("layout window 1 of ") + document;
    case Kind::Spreads: return QStringLiteral("every spread of ") + document;
    case Kind::Pages: return QStringLiteral("every page of ") + document;
    case Kind::Spread: {
      // A spread or page is shown by its current number while it exists, and by its id once it is
      // gone.
      const int index = d ? d->spreadIndexOfId(ref.id) : -1;
      return (index >= 0 ? QStringLiteral("spread %1").arg(index + 1) : QStringLiteral("spread id %1").arg(ref.id)) +
             QStringLiteral(" of ") + document;
    }
    case Kind::Page: {
      const int number = d ? d->pageNumberOfId(ref.id) : 0;
      return (number > 0 ? QStringLiteral("page %1").arg(number) : QStringLiteral("page id %1").arg(ref.id)) +
             QStringLiteral(" of ") + document;
    }
    case Kind::Frame: return QStringLiteral("text frame id %1 of ").arg(ref.id) + document;
    case Kind::Graphics: return QStringLiteral("all graphics of text frame id %1 of ").arg(ref.id) + document;
    case Kind::TextFramePreference:
      return QStringLiteral("text frame preference 1 of text frame id %1 of ").arg(ref.id) + document;
    case Kind::Story: return QStringLiteral("parent story of text frame id %1 of ").arg(ref.id) + document;
    case Kind::PdfPlacePreferences: return QStringLiteral("every PDF place preference");
    case Kind::ImportedPageAttributes: return QStringLiteral("imported page attributes");
    case Kind::Swatch: return QStringLiteral("swatch %1 of ").arg(quoted(ref.name)) + document;
    case Kind::Menu:
    case Kind::Submenu: {
      QStringList parts;
      // The path is written innermost first: titles A, B, C read as submenu “C” of submenu “B” of
      // menu “A”.
      for (qsizetype i = ref.path.size() - 1; i >= 0; --i) {
        parts.append((i == 0 ? QStringLiteral("menu ") : QStringLiteral("submenu ")) + quoted(ref.path[i]));
      }
      return parts.join(QStringLiteral(" of "));
    }
    case Kind::MenuElements: return QStringLiteral("every menu element of the PDF export preset menu");
    case Kind::MenuElement: return QStringLiteral("menu element %1 of the PDF export preset menu").arg(ref.id);
  }
  return QStringLiteral("an object");
}

}  // namespace plakato::standin::script

#pragma once
// Runs a parsed script against the stand-in application's model: the
// statements and expressions of the language. What the application's objects
// answer to (their properties, elements and commands) is kept by their
// classes (scriptobjects.h).

#include <QString>
#include <optional>
#include <vector>

#include "standin/document/exporter.h"
#include "standin/document/model.h"
#include "standin/script/scriptsyntax.h"
#include "standin/script/scriptvalue.h"

namespace plakato::standin::script {

// AppleScript's error numbers as the stand-in raises them.
namespace errors {
constexpr int kApplicationNotRunning = -600;   // `tell application` of another application
constexpr int kFileNotFound = -43;
constexpr int kOutOfMemory = -108;
constexpr int kCantMakeType = -1700;           // a value of the wrong kind
constexpr int kNotUnderstood = -1708;          // a command the target does not know
constexpr int kTimedOut = -1712;               // the script ran past its budget
constexpr int kCantGet = -1728;                // no such object or property
constexpr int kDivideByZero = -2701;
constexpr int kNumberTooLarge = -2702;
constexpr int kStackOverflow = -2706;
constexpr int kUndefinedVariable = -2753;
constexpr int kCommandFailed = -10000;         // the application could not do it
constexpr int kCantSet = -10006;               // the application refused the value
}  // namespace errors

class ObjectRegistry;

// An error that no `try` caught, or a limit that ends the script.
struct ExecutionError {
  int number = 0;
  QString message;
};

class Interpreter {
 public:
  Interpreter(Application& application, PdfExporter& exporter, const ScriptLimits& limits);

  // Runs the script and returns its result: the value of the `return` that
  // ended it, or of its last statement. Throws ExecutionError.
  Value run(const Program& script);

  // The result as the script runner reports it: text as it is, numbers in
  // decimal, lists and records in AppleScript's notation.
  static QString resultText(const Value& value);

  // The message of the last error that a `try` with an `on error` handler
  // caught while the script ran; empty when none did.
  const QString& caughtError() const { return caughtError_; }

  // --- for the classes of objects (scriptobjects.h) -------------------------

  Application& application() const { return application_; }
  PdfExporter& exporter() const { return exporter_; }

  Value evaluate(const Expr& expression);
  // The target of the innermost `tell`.
  Value it() const;
  // Whether a `tell` is in force, so that it() has a target.
  bool telling() const { return !tellTargets_.empty(); }
  // Counts steps against the script's budget.
  void charge(qint64 steps);

  Value getProperty(const Value& target, Prop property);
  void setProperty(const Value& target, Prop property, const Value& value);

  // Resolving references; each fails with "can't get" once its object is gone.
  Document& documentOf(const ObjectRef& ref) const;
  const Frame& frameOf(const ObjectRef& ref, Document** document = nullptr, int* spreadIndex = nullptr) const;
  // The frame to be changed at once: its document's revision moves.
  Frame& editFrameOf(const ObjectRef& ref) const;
  // Fails unless the reference is to the stand-in (not another application).
  void requireStandIn(const ObjectRef& ref) const;

  // "O doesn’t understand the “C” message." (-1708)
  [[noreturn]] void notUnderstood(const CommandCall& call, const Value& target) const;
  // The target of the innermost `tell`, which the command needs to be an
  // object of `kind`: otherwise the command is not understood.
  Value toldTo(const CommandCall& call, ObjectRef::Kind kind) const;

  // "Can’t make V into type T." (-1700), V the offending value.
  [[noreturn]] void cantMake(const Value& v, const char* type) const;

  // Values and objects as messages name them.
  QString describe(const Value& value) const;
  QString describeRef(const ObjectRef& ref) const;

 private:
  struct TellScope;

  Value execute(const Block& block);
  Value execute(const Stmt& statement);

  void setVariable(int slot, Value value);
  const Literal& literal(const Expr& e) const { return (*literals_)[size_t(e.literal)]; }
  Value element(const Value& container, Cls cls, const Value& key);
  Value every(const Value& container, Cls cls);
  Value command(const CommandCall& call);
  // The document of a frame, the reference's hint set to where the frame is.
  Document& documentOfFrame(const ObjectRef& ref) const;

  // Operators and coercions (`as`).
  Value binary(BinaryOp op, const Value& a, const Value& b);
  Value greater(const Value& a, const Value& b) const;
  Value arithmetic(const Value& a, const Value& b, bool (*whole)(qint64, qint64, qint64*),
                   double (*real)(double, double)) const;
  Value divide(const Value& a, const Value& b) const;
  Value concatenate(const Value& a, const Value& b);
  Value coerce(const Value& v, TypeName type) const;
  // The value as a number: a number, or a text that reads as one.
  Value numberOf(const Value& v) const;
  // The value, unless it nests deeper than the limit.
  Value withinDepth(Value v) const;

  Application& application_;
  PdfExporter& exporter_;
  const ScriptLimits& limits_;
  const ObjectRegistry& objects_;     // what the classes of objects answer to
  const std::vector<Literal>* literals_ = nullptr;
  std::vector<Value> variables_;      // by slot
  std::vector<char> defined_;         // by slot: set yet
  std::vector<Value> tellTargets_;
  std::optional<Value> returned_;  // set by `return`: the script ends with this value
  qint64 work_ = 0;
  QString caughtError_;
};

}  // namespace plakato::standin::script

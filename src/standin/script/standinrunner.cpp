#include "standin/script/standinrunner.h"

#include <new>

#include "common/termination.h"
#include "standin/script/scriptinterpreter.h"

namespace plakato::standin {

namespace {

QString errorReply(const char* kind, int number, const QString& message) {
  return QLatin1String(kind) + QString::number(number) + QStringLiteral("\nDetails: ") + message;
}

const QString kOutOfMemoryReason = QStringLiteral("メモリが足りないため、スクリプトを最後まで実行できませんでした");

}  // namespace

StandInRunner::StandInRunner(Application& application, PdfExporter& exporter, script::ScriptLimits limits)
    : application_(application), exporter_(exporter), limits_(limits), reader_(limits) {}

QString StandInRunner::run(const QString& source) {
  lastFailureReason_.clear();
  script::Program program;
  try {
    program = reader_.read(source);
  } catch (const script::CompileError& error) {
    return errorReply("Compile error: ", error.number, error.message);
  } catch (const std::bad_alloc&) {
    lastFailureReason_ = kOutOfMemoryReason;
    return errorReply("Compile error: ", script::errors::kOutOfMemory, QStringLiteral("Out of memory."));
  }
  // Whatever the script did to the documents, also when it failed half-way,
  // is told once it has ended.
  struct ToldAfterwards {
    const Application& application;
    ~ToldAfterwards() { application.notify(Application::Event::DocumentsChanged); }
  } told{application_};
  try {
    script::Interpreter interpreter(application_, exporter_, limits_);
    const script::Value result = interpreter.run(program);
    QString reply = script::Interpreter::resultText(result);
    reply.remove(u'"');
    lastFailureReason_ = interpreter.caughtError();
    return reply;
  } catch (const script::ExecutionError& error) {
    if (error.number == script::errors::kOutOfMemory) lastFailureReason_ = kOutOfMemoryReason;
    return errorReply("Execute error: ", error.number, error.message);
  } catch (const std::bad_alloc&) {
    lastFailureReason_ = kOutOfMemoryReason;
    return errorReply("Execute error: ", script::errors::kOutOfMemory, QStringLiteral("Out of memory."));
  } catch (const std::exception& e) {
    // Thrown by a library under a command, or a stop for the program's end:
    // the script fails as a command that could not be done, never past here.
    if (dynamic_cast<const TerminationStop*>(&e)) lastFailureReason_ = QString::fromUtf8(e.what());
    return errorReply("Execute error: ", script::errors::kCommandFailed, QString::fromUtf8(e.what()));
  } catch (...) {
    return errorReply("Execute error: ", script::errors::kCommandFailed, QStringLiteral("An unexpected error occurred."));
  }
}

}  // namespace plakato::standin

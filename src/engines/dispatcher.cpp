/*
 * Runs one imposition: shows and resets the progress, picks the engine from the job's settings,
 * looks up its record and calls its function, and turns any exception into a stop message. The
 * rows an engine recorded in its context are kept even when it throws, and go before the rows it
 * returned. The closing steps (activating the application, hiding the progress) each run under
 * their own catch, and only after them is a message shown.
 */
#include "engines/dispatcher.h"

#include <exception>
#include <new>
#include <optional>

#include "common/dialogs.h"

namespace plakato {

QString unavailableEngineMessage(EngineKind kind) {
  return QStringLiteral("「%1」の面付けは、このバージョンではまだ使えません。")
      .arg(engineCaption(kind));
}

QString unexpectedErrorMessage(const QString& detail) {
  const QString first = QStringLiteral("貼り込みの途中でエラーが起きました。");
  return detail.isEmpty() ? first : first + QLatin1Char('\n') + detail;
}

EngineResult impose(const Job& job, LayoutScripts& layout, ProgressSink& progress) {
  return impose(job, layout, progress, standardEngines());
}

EngineResult impose(const Job& job, LayoutScripts& layout, ProgressSink& sink,
                    const EngineTable& engines) {
  EngineResult result;
  std::optional<QString> message;  // told after the closing steps
  QList<FileListRow> recordedRows;  // the rows the engine recorded in its context

  try {
    sink.showProgress();
    Progress progress(sink);
    progress.reset();

    const EngineKind kind = chooseEngine(job.settings);
    if (kind == EngineKind::None) {
      result.refusal = refusalWithoutEngine(job.settings);
    } else {
      const EngineRecord* record = findEngine(engines, kind);
      if (!record || !record->function) {
        message = unavailableEngineMessage(kind);
      } else {
        EngineContext context{job, layout, progress, {}};
        try {
          result = record->function(context);
        } catch (...) {
          // Copied before rethrowing because the context ends with this scope, yet rows the
          // operator already agreed to (a booklet's blank pages) must still reach the result.
          recordedRows = context.addedRows;
          throw;
        }
        recordedRows = context.addedRows;
      }
    }
  } catch (const std::bad_alloc&) {
    result = EngineResult();
    message = unexpectedErrorMessage(kImpositionOutOfMemoryReason);
  } catch (const std::exception& error) {
    result = EngineResult();
    message = unexpectedErrorMessage(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    result = EngineResult();
    message = unexpectedErrorMessage(QString());
  }
  // Rows added belong to the list, also after an error.
  result.addedRows = recordedRows + result.addedRows;

  // Closing steps: each runs even when the one before it throws.
  try {
    layout.activateSelf();
  } catch (...) {
  }
  try {
    sink.hideProgress();
  } catch (...) {
  }

  // An error or missing engine wins over a refusal; after any exception the result was reset, so
  // its refusal is empty.
  if (message) {
    dialogs().message(*message, DialogIcon::Stop);
  } else if (!result.refusal.isEmpty()) {
    dialogs().message(result.refusal, DialogIcon::Caution);
  }
  return result;
}

}  // namespace plakato

#include "engines/dispatcher.h"

#include <exception>
#include <optional>

#include "common/dialogs.h"
#include "engines/pasteengines.h"

namespace plakato {

const EngineTable& standardEngines() {
  static const EngineTable table = {
      {EngineKind::SinglePages, imposeSinglePages},
      {EngineKind::Spreads, imposeSpreads},
      {EngineKind::ContactSheet, imposeContactSheet},
  };
  return table;
}

QString unavailableEngineMessage(EngineKind kind) {
  return QStringLiteral("「%1」の面付けは、このバージョンではまだ使えません。")
      .arg(engineCaption(kind));
}

QString unexpectedErrorMessage(const QString& detail) {
  const QString first = QStringLiteral("貼り込みの途中でエラーが起きました。");
  return detail.isEmpty() ? first : first + QLatin1Char('\n') + detail;
}

bool impose(Job& job, LayoutScripts& layout, ProgressSink& progress) {
  return impose(job, layout, progress, standardEngines());
}

bool impose(Job& job, LayoutScripts& layout, ProgressSink& sink, const EngineTable& engines) {
  bool result = false;
  std::optional<QString> message;  // told after the closing steps

  try {
    sink.showProgress();
    Progress progress(sink);
    progress.reset();

    const EngineKind kind = chooseEngine(job.settings);
    if (kind != EngineKind::None) {
      const auto found = engines.find(kind);
      if (found == engines.end() || !found->second) {
        message = unavailableEngineMessage(kind);
      } else {
        EngineContext context{job, layout, progress};
        result = found->second(context);
      }
    }
  } catch (const std::exception& error) {
    result = false;
    message = unexpectedErrorMessage(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    result = false;
    message = unexpectedErrorMessage(QString());
  }

  // Closing steps: each runs even when the one before it throws.
  try {
    layout.activateSelf();
  } catch (...) {
  }
  try {
    sink.hideProgress();
  } catch (...) {
  }

  if (message) dialogs().message(*message, DialogIcon::Stop);
  return result;
}

}  // namespace plakato

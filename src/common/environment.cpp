/*
 * Turns the process environment into the program's switches and locations. Each function reads its
 * variable again on every call and keeps nothing between calls. The on/off switches are on only
 * for the exact text "1", with no trimming, so " 1" or "true" leaves them off.
 */
#include "common/environment.h"

#include <QDir>
#include <QStandardPaths>

namespace plakato {

bool nonInteractive() { return qEnvironmentVariable("PLAKATO_NONINTERACTIVE") == QLatin1String("1"); }

bool runTiming() { return qEnvironmentVariable("PLAKATO_RUN_TIMING") == QLatin1String("1"); }

ScriptRunnerKind scriptRunnerKind() {
  // Trimmed and lowercased first, so " OsaScript " picks Osascript; an empty or unknown value
  // falls through to the platform default below.
  const QString value = qEnvironmentVariable("PLAKATO_SCRIPT_RUNNER").trimmed().toLower();
  if (value == QLatin1String("standin")) return ScriptRunnerKind::StandIn;
  if (value == QLatin1String("osascript")) return ScriptRunnerKind::Osascript;
  if (value == QLatin1String("none")) return ScriptRunnerKind::None;
#ifdef Q_OS_MACOS
  return ScriptRunnerKind::Osascript;
#else
  return ScriptRunnerKind::StandIn;
#endif
}

QString settingsFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return QDir(base).filePath(QStringLiteral("Velmora/doririvazi"));
}

std::optional<int> exportMemoryFailurePage() {
  bool ok = false;
  // "0", "-2", "abc" or an unset variable all give nothing; " 3 " gives page 3.
  const int page = qEnvironmentVariable("PLAKATO_EXPORT_MEMORY_FAILURE").trimmed().toInt(&ok);
  if (!ok || page < 1) return std::nullopt;
  return page;
}

bool boxTrace() { return qEnvironmentVariable("PLAKATO_BOX_TRACE") == QLatin1String("1"); }

QString unattendedRunHold() { return qEnvironmentVariable("PLAKATO_UNATTENDED_HOLD"); }

QString updateUrl() { return qEnvironmentVariable("PLAKATO_UPDATE_URL").trimmed(); }

QString updateCaFile() { return qEnvironmentVariable("PLAKATO_UPDATE_CA_FILE").trimmed(); }

}  // namespace plakato

#pragma once
// The macOS runner: every script goes to the osascript program (found on
// PATH), the running page-layout application is found in the process list.

#include <QString>

#include "indesign/scriptrunner.h"

namespace plakato {

class OsascriptRunner : public ScriptRunner {
 public:
  // Runs `osascript -` with the source on standard input (UTF-8) and waits for
  // it without a time limit. Exit 0: standard output without its final line
  // end, every double quote removed. Otherwise the error osascript printed:
  // "syntax error: MESSAGE (NUMBER)" becomes "Compile error: NUMBER\nDetails:
  // MESSAGE", "execution error: MESSAGE (NUMBER)" "Execute error: …".
  QString run(const QString& source) override;

  // The real application fails the whole placing of a missing source.
  bool failsPlacingOfUnreadableSources() const override { return true; }

  // True when the application with the creator code "InDn" is running and
  // tells its version.
  bool probeApplication() override;

  // The command name of the running page-layout application from the process
  // list, without line ends; with several running, the first one listed;
  // empty when none runs.
  QString runningApplicationName() override;

  // The reply for what osascript ended with (exposed for tests).
  static QString replyFor(int exitCode, const QByteArray& standardOutput,
                          const QByteArray& standardError);
  // The process name from the output and exit code of the process-list
  // command line.
  static QString applicationNameFromProcessList(int exitCode, const QByteArray& output);
};

}  // namespace plakato

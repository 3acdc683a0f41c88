/*
 * Runs scripts through the osascript program and finds the application in the process list.
 * runOsascript feeds a script to runProcess, and replyFor turns the exit code and both output
 * streams into the ScriptRunner reply form, which errorReply builds for every failure. Each call
 * starts a fresh process and keeps no state.
 */
#include "indesign/osascriptrunner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

namespace plakato {

namespace {

// What runProcess learned: started and crashed tell which early return was taken, and exitCode
// stays -1 unless the process ended normally.
struct ProcessResult {
  bool started = false;
  bool crashed = false;
  int exitCode = -1;
  QByteArray standardOutput;
  QByteArray standardError;
  QString problem;  // why it did not start or did not end normally
};

// Runs program with arguments (never through a shell unless program is the
// shell itself), feeds input on standard input and waits for the end.
ProcessResult runProcess(const QString& program, const QStringList& arguments,
                         const QByteArray& input) {
  ProcessResult result;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.start(QIODevice::ReadWrite);
  // A wait of -1 has no time limit; a program that cannot start returns with only problem set.
  if (!process.waitForStarted(-1)) {
    result.problem = process.errorString();
    return result;
  }
  result.started = true;
  if (!input.isEmpty()) process.write(input);
  // Closing the write channel gives osascript the end of its standard input, which it reads the
  // whole script from before it runs it.
  process.closeWriteChannel();
  process.waitForFinished(-1);
  result.standardOutput = process.readAllStandardOutput();
  result.standardError = process.readAllStandardError();
  if (process.exitStatus() == QProcess::CrashExit) {
    result.crashed = true;
    result.problem = process.errorString();
    return result;
  }
  result.exitCode = process.exitCode();
  return result;
}

// Runs one script through osascript; nothing when osascript is not there.
std::optional<ProcessResult> runOsascript(const QString& source) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("osascript"));
  if (program.isEmpty()) return std::nullopt;
  return runProcess(program, {QStringLiteral("-")}, source.toUtf8());
}

// Builds the two-line error form that ScriptRunner::run promises: kind "Execute error", number
// "-1" and details "x" give "Execute error: -1", a line end, then "Details: x".
QString errorReply(const QString& kind, const QString& number, const QString& details) {
  return kind + QStringLiteral(": ") + number + QLatin1Char('\n') + QStringLiteral("Details: ") +
         details;
}

}  // namespace

QString OsascriptRunner::replyFor(int exitCode, const QByteArray& standardOutput,
                                  const QByteArray& standardError) {
  if (exitCode == 0) {
    QString result = QString::fromUtf8(standardOutput);
    // Only one final line end is chopped, then every double quote goes, so a printed "true" with
    // its quotes and line end becomes true.
    if (result.endsWith(QLatin1Char('\n'))) result.chop(1);
    result.remove(QLatin1Char('"'));
    return result;
  }
  const QString error = QString::fromUtf8(standardError).trimmed();
  // osascript writes "<source>:<from>:<to>: syntax error: MESSAGE (NUMBER)".
  static const QRegularExpression pattern(
      QStringLiteral("(syntax|execution) error: (.*) \\((-?[0-9]+)\\)$"),
      QRegularExpression::DotMatchesEverythingOption);
  // The pattern is anchored at the end and lets the message span lines; e.g. "s:1:5: execution
  // error: Bad (-5)" gives Execute error, number -5 and details Bad.
  const QRegularExpressionMatch match = pattern.match(error);
  if (match.hasMatch()) {
    const QString kind = match.captured(1) == QLatin1String("syntax")
                             ? QStringLiteral("Compile error")
                             : QStringLiteral("Execute error");
    return errorReply(kind, match.captured(3), match.captured(2));
  }
  // Error text in no known form, or none at all, still yields an error reply, with the number -1
  // and the text or the exit code as details.
  return errorReply(QStringLiteral("Execute error"), QStringLiteral("-1"),
                    error.isEmpty() ? QStringLiteral("osascript ended with exit code %1.").arg(exitCode)
                                    : error);
}

QString OsascriptRunner::run(const QString& source) {
  const std::optional<ProcessResult> result = runOsascript(source);
  if (!result) {
    return errorReply(QStringLiteral("Execute error"), QStringLiteral("-43"),
                      QStringLiteral("The program osascript was not found."));
  }
  if (!result->started || result->crashed) {
    return errorReply(QStringLiteral("Execute error"), QStringLiteral("-1"),
                      QStringLiteral("osascript did not run to its end: ") + result->problem);
  }
  return replyFor(result->exitCode, result->standardOutput, result->standardError);
}

bool OsascriptRunner::probeApplication() {
  // Asks only an application that already runs: the probe never launches one.
  const QStringList lines = {
      QStringLiteral("if application id \"InDn\" is running then"),
      QStringLiteral("tell application id \"InDn\" to get version"),
      QStringLiteral("else"),
      QStringLiteral("error \"The application is not running.\" number -600"),
      QStringLiteral("end if"),
  };
  // The lines are joined by carriage returns, and success is exit code 0 alone; the else branch
  // raises an error, so an application that is not running makes osascript fail.
  const std::optional<ProcessResult> result = runOsascript(lines.join(QChar(13)));
  return result && result->started && !result->crashed && result->exitCode == 0;
}

QString OsascriptRunner::applicationNameFromProcessList(int exitCode, const QByteArray& output) {
  // A nonzero exit, as grep gives when no line matches, means that no application runs.
  if (exitCode != 0) return QString();
  const QString text = QString::fromUtf8(output);
  if (!text.contains(QLatin1String("InDesign"))) return QString();
  // Lines may end in CR or LF; the first line that holds the looked-for name is returned whole.
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]")));
  for (const QString& line : lines) {
    if (line.contains(QLatin1String("InDesign"))) return line;
  }
  return QString();
}

QString OsascriptRunner::runningApplicationName() {
  // A constant command line: nothing from outside enters it.
  const ProcessResult result =
      runProcess(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("ps xc -o command | grep 'Adobe InDesign '")},
                 QByteArray());
  if (!result.started || result.crashed) return QString();
  return applicationNameFromProcessList(result.exitCode, result.standardOutput);
}

}  // namespace plakato

/*
 * Sends each dialog call to the dialogs installed for the calling thread, else the program's, else
 * a static NonInteractiveDialogs that logs each one as a single line on standard error and takes
 * the default answer. RelayedDialogs wraps every call as a question for relay() to run where the
 * windows are, then reads back the answer. The two share an Asking state, so a caller that stops
 * waiting keeps a question that has not yet begun from ever being shown.
 */
#include "common/dialogs.h"

#include <memory>
#include <mutex>
#include <optional>

#include <cstdio>

namespace plakato {

QString withReason(const QString& message, const QString& reason) {
  return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

namespace {
// A function-local static is built on first use, so dialogs() works even when called during other
// objects' static initialisation.
NonInteractiveDialogs& fallbackDialogs() {
  static NonInteractiveDialogs instance;
  return instance;
}
Dialogs* installed = nullptr;
// A thread's own dialogs, in place of the program's (a worker's, which hand
// every dialog to the main thread).
thread_local Dialogs* threadInstalled = nullptr;

// Text with CR LF, CR and LF each shown as \n: one line of the log.
QString oneLine(const QString& text) {
  // CR LF is replaced before the lone CR and LF, so "a\r\nb" becomes "a\nb" with one escape rather
  // than "a\n\nb" with two.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  shown.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return shown;
}

void writeLine(const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  // Flushed at once so each line is complete and in order, even when it is mixed with other output
  // or the process dies soon after.
  std::fflush(stderr);
}
}  // namespace

Dialogs& dialogs() {
  // A thread's own dialogs take priority over the program's.
  if (threadInstalled) return *threadInstalled;
  return installed ? *installed : fallbackDialogs();
}

Dialogs* setThreadDialogs(Dialogs* d) {
  Dialogs* before = threadInstalled;
  threadInstalled = d;
  return before;
}

Dialogs* setDialogs(Dialogs* d) {
  Dialogs* before = installed;
  installed = d;
  return before;
}

QString NonInteractiveDialogs::messageLine(const QString& text) { return QStringLiteral("message: ") + oneLine(text); }

QString NonInteractiveDialogs::boxLine(const QString& text) { return QStringLiteral("box: ") + oneLine(text); }

void NonInteractiveDialogs::writeLogLine(const QString& line) { writeLine(line); }

QString NonInteractiveDialogs::questionLine(const QString& text, const QString& answer) {
  return QStringLiteral("question: ") + oneLine(text) + QStringLiteral(" → ") + answer;
}

void NonInteractiveDialogs::message(const QString& text, DialogIcon) { writeLine(messageLine(text)); }

bool NonInteractiveDialogs::askYesNo(const YesNoQuestion& question) {
  const QString answer = question.yesIsDefault ? QStringLiteral("はい") : QStringLiteral("いいえ");
  writeLine(questionLine(question.text, answer));
  return question.yesIsDefault;
}

int NonInteractiveDialogs::choose(const ButtonDialog& dialog) {
  const QString text = withReason(dialog.message, dialog.explanation);
  // A default index outside buttons (say 2 with two buttons, or -1) logs "OK" as the answer, yet
  // defaultButton is still returned unchanged.
  const QString answer = dialog.defaultButton >= 0 && dialog.defaultButton < dialog.buttons.size()
                             ? dialog.buttons[dialog.defaultButton]
                             : QStringLiteral("OK");
  writeLine(questionLine(text, answer));
  return dialog.defaultButton;
}

std::optional<QString> NonInteractiveDialogs::openFile(const OpenFileRequest&) { return std::nullopt; }

std::optional<QString> NonInteractiveDialogs::saveFile(const SaveFileRequest&) { return std::nullopt; }

std::optional<QString> NonInteractiveDialogs::selectFolder(const FolderRequest&) { return std::nullopt; }

template <typename T>
T RelayedDialogs::relayed(std::function<T()> question, T cancelled) {
  // What the question shares with its caller: once the caller stopped
  // waiting, the question, not yet begun, is never asked.
  struct Asking {
    std::mutex mutex;
    bool abandoned = false;
    std::optional<T> answer;
  };
  // Held by a shared_ptr because a question that was given up may run after this call has
  // returned, and it still needs the state.
  const auto asking = std::make_shared<Asking>();
  const bool asked = relay([asking, question = std::move(question)] {
    {
      const std::lock_guard lock(asking->mutex);
      // Checked under the lock, so a caller that set abandoned first always stops the question
      // here.
      if (asking->abandoned) return;
    }
    // Asked outside the lock so that a caller giving up never blocks behind an open modal dialog.
    T answer = question();
    const std::lock_guard lock(asking->mutex);
    asking->answer = std::move(answer);
  });
  const std::lock_guard lock(asking->mutex);
  if (!asked) {
    // Set so that the question, if it runs late, returns at its check without asking anything.
    asking->abandoned = true;
    return cancelled;
  }
  return asking->answer ? std::move(*asking->answer) : cancelled;
}

void RelayedDialogs::message(const QString& text, DialogIcon icon) {
  // Message has no answer, so a bool serves as the type and is thrown away.
  relayed<bool>(
      [text, icon] {
        dialogs().message(text, icon);
        return true;
      },
      true);
}

bool RelayedDialogs::askYesNo(const YesNoQuestion& question) {
  return relayed<bool>([question] { return dialogs().askYesNo(question); }, question.yesIsDefault);
}

int RelayedDialogs::choose(const ButtonDialog& dialog) {
  // With cancelButton -1 and defaultButton 0, an unasked dialog answers 0.
  const int cancelled = dialog.cancelButton >= 0 ? dialog.cancelButton : dialog.defaultButton;
  return relayed<int>([dialog] { return dialogs().choose(dialog); }, cancelled);
}

std::optional<QString> RelayedDialogs::openFile(const OpenFileRequest& request) {
  return relayed<std::optional<QString>>([request] { return dialogs().openFile(request); }, std::nullopt);
}

std::optional<QString> RelayedDialogs::saveFile(const SaveFileRequest& request) {
  return relayed<std::optional<QString>>([request] { return dialogs().saveFile(request); }, std::nullopt);
}

std::optional<QString> RelayedDialogs::selectFolder(const FolderRequest& request) {
  return relayed<std::optional<QString>>([request] { return dialogs().selectFolder(request); }, std::nullopt);
}

}  // namespace plakato

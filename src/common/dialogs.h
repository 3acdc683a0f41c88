#pragma once
// Every message box, question, file dialog and folder dialog of the program
// goes through this interface. The windows install the real one; unattended
// runs (PLAKATO_NONINTERACTIVE=1) install NonInteractiveDialogs; tests install
// a scripted one.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace plakato {

// message, then reason on a second line; message alone when reason is empty.
QString withReason(const QString& message, const QString& reason);

enum class DialogIcon { None, Note, Caution, Stop, Question };

// A question with Yes and No buttons.
struct YesNoQuestion {
  QString text;
  DialogIcon icon = DialogIcon::Question;
  bool yesIsDefault = true;
};

// A message dialog with buttons of its own: a message, an explanation under it
// and up to three buttons. The answer is the index into buttons.
struct ButtonDialog {
  QString message;
  QString explanation;
  DialogIcon icon = DialogIcon::Caution;
  QStringList buttons;   // in the order shown, e.g. {"Continue", "Ignore warnings", "Cancel"}
  int defaultButton = 0; // index into buttons
  int cancelButton = -1; // index answered by Escape, -1 for none
};

struct OpenFileRequest {
  QString title;
  QString prompt;
  QString actionButton;
  QString filter;        // a registered type name ("special/any") or extensions (".pdf")
  QString startFolder;   // empty: the toolkit's choice
};

struct SaveFileRequest {
  QString title;
  QString filter;        // extensions text, e.g. ".pdf"
  QString suggestedName; // file name with extension
  QString startFolder;
};

struct FolderRequest {
  QString title;
  QString prompt;
  QString actionButton;
  QString startFolder;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal message box with one OK button. Line ends inside the text are kept.
  virtual void message(const QString& text, DialogIcon icon = DialogIcon::None) = 0;
  // True for Yes.
  virtual bool askYesNo(const YesNoQuestion& question) = 0;
  // Index of the button pressed.
  virtual int choose(const ButtonDialog& dialog) = 0;
  // The chosen file's native path, or nothing when cancelled.
  virtual std::optional<QString> openFile(const OpenFileRequest& request) = 0;
  virtual std::optional<QString> saveFile(const SaveFileRequest& request) = 0;
  virtual std::optional<QString> selectFolder(const FolderRequest& request) = 0;
};

// The dialogs in force for the calling thread: its own, when it installed
// some, else the program's. Never null: until something else is installed it
// is NonInteractiveDialogs.
Dialogs& dialogs();
// Installs d as the program's dialogs (not owned; nullptr goes back to the
// non-interactive one) and returns what was installed before. Main thread
// only.
Dialogs* setDialogs(Dialogs* d);
// Installs d as the calling thread's own dialogs (not owned; nullptr goes
// back to the program's) and returns what the thread had before. A worker
// thread whose work may ask something (the PDF reader's questions) installs
// dialogs that hand each one to the main thread: windows exist only there.
Dialogs* setThreadDialogs(Dialogs* d);

// Dialogs asked elsewhere than on the thread that calls them (a worker's
// questions, asked on the main thread where the windows are): each call
// becomes one question, a function that asks it with the dialogs in force
// where it runs, which relay() has run and waited for. A question that was
// not asked takes its cancel answer: a message needs none, a yes/no question
// takes its default, a button dialog its cancel button (else its default),
// a file or folder dialog is cancelled. A question whose caller stopped
// waiting before it was asked is never asked.
class RelayedDialogs : public Dialogs {
 public:
  void message(const QString& text, DialogIcon icon = DialogIcon::None) override;
  bool askYesNo(const YesNoQuestion& question) override;
  int choose(const ButtonDialog& dialog) override;
  std::optional<QString> openFile(const OpenFileRequest& request) override;
  std::optional<QString> saveFile(const SaveFileRequest& request) override;
  std::optional<QString> selectFolder(const FolderRequest& request) override;

 protected:
  // Has `question` run where the dialogs are shown and waits for it: true
  // once it has run to its end (and everything it wrote is seen by the
  // caller), false when the wait was given up. A question given up may
  // still run later: what it writes it holds itself, and, not begun when
  // the wait was given up, it asks nothing.
  virtual bool relay(std::function<void()> question) = 0;

 private:
  template <typename T>
  T relayed(std::function<T()> question, T cancelled);
};

// Writes every message to standard error as "message: <text>" with line ends
// shown as \n, waits for nothing, answers questions with their default button
// and writes each with the answer taken as "question: <text> → <answer>", and
// answers every file and folder dialog "cancelled".
class NonInteractiveDialogs : public Dialogs {
 public:
  void message(const QString& text, DialogIcon icon = DialogIcon::None) override;
  bool askYesNo(const YesNoQuestion& question) override;
  int choose(const ButtonDialog& dialog) override;
  std::optional<QString> openFile(const OpenFileRequest& request) override;
  std::optional<QString> saveFile(const SaveFileRequest& request) override;
  std::optional<QString> selectFolder(const FolderRequest& request) override;

  // The line written for a message: "message: " and the text with CR LF, CR
  // and LF each shown as \n.
  static QString messageLine(const QString& text);
  // The line written for a question and the answer taken: "question: ", the
  // text (line ends as in messageLine), " → " and the answer's caption.
  static QString questionLine(const QString& text, const QString& answer);
  // The line by which a message box on screen is told with the test seam
  // PLAKATO_BOX_TRACE=1 (app/widgetdialogs.h): "box: " and the text (line
  // ends as in messageLine).
  static QString boxLine(const QString& text);
  // Writes the line and a line end on standard error at once.
  static void writeLogLine(const QString& line);
};

}  // namespace plakato

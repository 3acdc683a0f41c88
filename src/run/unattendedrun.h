#pragma once
// The unattended run: after a launch with documents, with the start-up
// preference "起動時設定" on, the start-up template is found and loaded, the
// layout application is looked up afresh, the job runs as from the run button
// and, when "作業終了後" is on, the program quits.
//
// The sequence lives here without widgets; what each step does to the program
// is the UnattendedRunSteps interface, which the main window's run control
// implements.

#include <QList>
#include <QString>

#include "common/jobsettings.h"

namespace plakato {

// Two lines each, in one message.
inline const QString kTemplateNotFoundMessage =
    QStringLiteral("テンプレートが見つかりませんでしたので実行できません。\n設定を見直してください。");
inline const QString kNoLayoutApplicationVersionMessage = QStringLiteral(
    "InDesignのバージョンを取得できませんでした。\nInDesignを起動してから操作してみてください。");

// The first template whose name equals name, letter case ignored; -1 when
// none does.
int findTemplateByName(const QList<Template>& templates, const QString& name);

// What the unattended run does to the program around it.
class UnattendedRunSteps {
 public:
  virtual ~UnattendedRunSteps() = default;
  // The start-up preferences, read at each use (the template name for the
  // search, the quit flag after the run).
  virtual StartupPreferences startupPreferences() = 0;
  // Loads the found template into the job.
  virtual void loadStartupTemplate(const Template& t) = 0;
  // Looks the running layout application up again; true when one answers.
  virtual bool findLayoutApplication() = 0;
  // Runs the job as the run button does, ending with its one message. False
  // when the run could not start: an empty list (every document handed over
  // may have been refused) is refused with "貼り込むファイルを登録してください"
  // before any script, as from the run button, and so is a job whose pages
  // cannot fit in the memory the process may have (runJob()).
  virtual bool runUnattendedJob() = 0;
  // Quits the program in order (lists and preferences written), exit status 0.
  virtual void quit() = 0;
  // True while a person may be at the screen (PLAKATO_NONINTERACTIVE is not 1).
  virtual bool personAtScreen() = 0;
  // Quits the program in order, as quit() does, with exit status 1.
  virtual void quitWithFailure() = 0;
};

// A run that cannot start (no template, no layout application, no page to
// impose) quits only when nobody is at the screen and "作業終了後" is on:
// after its message, with a failure status, so automation never waits on a
// program nobody uses and sees that nothing was made. With a person at the
// screen the program stays open.
enum class UnattendedOutcome {
  TemplateNotFound,       // told; nothing loaded, nothing run, no quit
  NoLayoutApplication,    // told; the template is loaded, nothing run, no quit
  NothingToImpose,        // told; the template is loaded, the list empty or too large for the memory, nothing run, no quit
  NotStartedAndQuit,      // one of the three above, then quit with a failure status
  Ran,                    // the job ran and told its outcome; the program stays
  RanAndQuit,             // the job ran, then the program was asked to quit
};

// The whole unattended run over the main window's templates.
UnattendedOutcome runUnattended(const QList<Template>& templates, UnattendedRunSteps& steps);

}  // namespace plakato

#include "run/unattendedrun.h"

#include "common/dialogs.h"
#include "common/preferencesfile.h"
#include "common/termination.h"

namespace plakato {

int findTemplateByName(const QList<Template>& templates, const QString& name) {
  for (qsizetype i = 0; i < templates.size(); ++i) {
    if (templates[i].name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

namespace {

// After the message of a run that could not start.
UnattendedOutcome notStarted(UnattendedOutcome outcome, UnattendedRunSteps& steps) {
  if (steps.personAtScreen() || !preferenceFlagOn(steps.startupPreferences().quitAfterRun)) return outcome;
  steps.quitWithFailure();
  return UnattendedOutcome::NotStartedAndQuit;
}

}  // namespace

UnattendedOutcome runUnattended(const QList<Template>& templates, UnattendedRunSteps& steps) {
  const int found = findTemplateByName(templates, steps.startupPreferences().templateName);
  if (found < 0) {
    dialogs().message(kTemplateNotFoundMessage);
    return notStarted(UnattendedOutcome::TemplateNotFound, steps);
  }
  steps.loadStartupTemplate(templates[found]);

  if (!steps.findLayoutApplication()) {
    dialogs().message(kNoLayoutApplicationVersionMessage);
    return notStarted(UnattendedOutcome::NoLayoutApplication, steps);
  }
  // A run after which the program quits need not free what it built: the
  // exit does that at once.
  setProgramEndsWithRun(preferenceFlagOn(steps.startupPreferences().quitAfterRun));
  const bool started = steps.runUnattendedJob();
  setProgramEndsWithRun(false);
  if (!started) return notStarted(UnattendedOutcome::NothingToImpose, steps);

  // After the outcome message, whatever the outcome.
  if (!preferenceFlagOn(steps.startupPreferences().quitAfterRun)) return UnattendedOutcome::Ran;
  steps.quit();
  return UnattendedOutcome::RanAndQuit;
}

}  // namespace plakato

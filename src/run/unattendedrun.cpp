#include "run/unattendedrun.h"

#include "common/dialogs.h"
#include "common/preferencesfile.h"

namespace plakato {

int findTemplateByName(const QList<Template>& templates, const QString& name) {
  for (qsizetype i = 0; i < templates.size(); ++i) {
    if (templates[i].name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
  }
  return -1;
}

UnattendedOutcome runUnattended(const QList<Template>& templates, const UnattendedRunSteps& steps) {
  const int found = findTemplateByName(templates, steps.preferences().templateName);
  if (found < 0) {
    dialogs().message(kTemplateNotFoundMessage);
    return UnattendedOutcome::TemplateNotFound;
  }
  steps.loadTemplate(templates[found]);

  if (!steps.findApplication()) {
    dialogs().message(kNoLayoutApplicationVersionMessage);
    return UnattendedOutcome::NoLayoutApplication;
  }
  steps.runJob();

  // After the outcome message, whatever the outcome.
  if (!preferenceFlagOn(steps.preferences().quitAfterRun)) return UnattendedOutcome::Ran;
  steps.quit();
  return UnattendedOutcome::RanAndQuit;
}

}  // namespace plakato

#pragma once
// The one conversion between a template's 57 columns and the job: the job
// settings a template describes, and the template that registers a job. Both
// are loops over the binding table (templatecolumns.h), whose rows say how
// each setting is stored and taken back.

#include <QString>

#include "common/jobsettings.h"
#include "templates/templatecolumns.h"

namespace plakato {

// The job settings that template t describes, over current: every row of the
// binding table takes its setting from its column, in column order (the
// forms are those of SettingBinding::load). So:
// - texts as they stand (neither evaluated nor bounded), the size name as
//   stored (the workspace matches it with its sizes);
// - a popup row the popup lacks chooses no row, a tab the tabs lack leaves
//   the mode as it was;
// - a radio group ends with the last of its buttons whose flag is on, or
//   as it was when none is; 両面 of the two-up page is on exactly when
//   column 38 is not "1";
// - the multi-up toggles as a press of the first one on settles them;
// - the output settings from columns 41 to 56 only when column 40 is "1",
//   otherwise current's;
// - what a template does not hold comes from current: the contact sheets'
//   cell frame.
// Column 0, the name, is no setting.
JobSettings jobSettingsFromTemplate(const Template& t, const JobSettings& current);

// The template that registers settings under name: every setting of the
// binding table in its stored form, the output settings in columns 41 to 56
// whether the export switch is on or not.
Template templateFromJob(const QString& name, const JobSettings& settings);

}  // namespace plakato

#pragma once
// The one conversion between a template's 57 columns and the job: the job
// settings a template describes, and the template that registers a job. The
// column table is templatecolumns.h; the forms are those registration gives
// the columns (texts as they stand, the size by its entry text, indexes as
// decimal text, flags "1" or "0", the output settings as they stand).

#include <QString>

#include "common/jobsettings.h"
#include "templates/templatecolumns.h"

namespace plakato {

// A stored flag is on exactly when its text is "1" ("true", " 1" and the
// empty text are off).
bool templateFlagOn(const QString& text);

// A stored index: the number the text begins with, truncated toward zero; 0
// when it begins with no number ("2.9" is 2, "-1" is -1, "x" is 0). Numbers
// beyond the range of int come out as -1 (no selection).
int templateIndex(const QString& text);

// The job settings that template t describes, over current:
// - columns 1 to 40 always: texts as they stand (neither evaluated nor
//   bounded), the size name as stored (the window chooses the entry of that
//   name, letter case ignored), indexes read by templateIndex (the window
//   decides what an index beyond its popup or tabs chooses), flags by
//   templateFlagOn; 両面 of the two-up page is the opposite of column 38;
// - the output settings from columns 41 to 56 only when column 40 is "1",
//   otherwise current's;
// - what a template does not hold comes from current: the contact sheets'
//   cell frame;
// - whether the scale and offset fields apply follows the fit flags
//   (applyFitToggles without a press).
// Column 0, the name, is no setting. The flags are taken as stored; the
// window's toggle rules settle them when it shows the settings.
JobSettings jobSettingsFromTemplate(const Template& t, const JobSettings& current);

// The template that registers settings under name: every setting of the
// column table in its form, the output settings in columns 41 to 56 whether
// the export switch is on or not.
Template templateFromJob(const QString& name, const JobSettings& settings);

}  // namespace plakato

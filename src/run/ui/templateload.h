#pragma once
// Loading one template: the workspace takes the template's settings
// (Workspace::loadTemplate(), with no window involved), and the main window,
// a view of the workspace, shows them: the enabling, the icons and the mode
// label follow the loaded values. Afterwards the workspace holds the
// template's job as if the operator had set it by hand.
//
// Used by the unattended run and by the template manager's apply.

#include "common/jobsettings.h"

class QWidget;

namespace plakato {

class Workspace;

// What becomes of the output settings sheet when the template turns the
// export switch on (which shows the sheet).
enum class OutputSheetAfterLoad {
  Close,     // the unattended run: no sheet is open afterwards
  LeaveOpen  // the template manager's apply
};

// Loads t into workspace. Reads columns 1 to 40 always and 41 to 56 only
// when column 40 is "1"; column 0 (the name) is not applied. Touches neither
// the file list, the paper sizes nor the contact sheets' frame switch; with
// column 40 other than "1" the output settings stay as they are. Shows no
// message and cannot fail: a popup row out of its popup's range chooses no
// row, a tab out of range leaves the mode as it was. mainWindow is the
// window whose output settings sheet the export switch shows.
void loadTemplate(Workspace& workspace, const Template& t, QWidget* mainWindow,
                  OutputSheetAfterLoad sheet = OutputSheetAfterLoad::Close);

}  // namespace plakato

#pragma once
// Loading one template into the main window: the template's settings
// (templates/templateconversion.h) shown by the window in the order of a
// template load, so the enabling, the icons and the mode label follow the
// loaded values. Afterwards the window holds the template's job as if the
// operator had set it by hand.
//
// Used by the unattended run and by the template manager's apply.

#include "common/jobsettings.h"

namespace plakato {

class MainWindow;

// What becomes of the output settings sheet when the template turns the
// export switch on (which shows the sheet).
enum class OutputSheetAfterLoad {
  Close,     // the unattended run: no sheet is open afterwards
  LeaveOpen  // the template manager's apply
};

// Shows t in window (MainWindow::showJobSettings()). Reads columns 1 to 40
// always and 41 to 56 only when column 40 is "1"; column 0 (the name) is not
// applied. Touches neither the file list, the paper sizes nor the contact
// sheets' frame switch; with column 40 other than "1" the output settings
// stay as they are. Shows no message and cannot fail: a value out of its
// control's range leaves a popup with no selection and the mode tabs on
// their page.
void loadTemplate(MainWindow& window, const Template& t,
                  OutputSheetAfterLoad sheet = OutputSheetAfterLoad::Close);

}  // namespace plakato

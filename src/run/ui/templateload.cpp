#include "run/ui/templateload.h"

#include "run/ui/outputsettingssheet.h"
#include "templates/templateconversion.h"
#include "workspace/workspace.h"

namespace plakato {

void loadTemplate(Workspace& workspace, const Template& t, QWidget* mainWindow, OutputSheetAfterLoad sheet) {
  workspace.loadTemplate(t);
  // Turning the export switch on has shown the sheet with the template's
  // output settings; the unattended run leaves none open.
  if (sheet == OutputSheetAfterLoad::Close && templateFlagOn(t.columns[templatecolumn::ExportPdf])) {
    if (OutputSettingsSheet* live = OutputSettingsSheet::liveSheet(mainWindow)) live->close();
  }
}

}  // namespace plakato

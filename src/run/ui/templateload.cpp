#include "run/ui/templateload.h"

#include "mainwindow/mainwindow.h"
#include "run/ui/outputsettingssheet.h"
#include "templates/templateconversion.h"

namespace plakato {

void loadTemplate(MainWindow& window, const Template& t, OutputSheetAfterLoad sheet) {
  window.showJobSettings(jobSettingsFromTemplate(t, window.jobSettings()));
  // Turning the export switch on has shown the sheet with the template's
  // output settings; the unattended run leaves none open.
  if (sheet == OutputSheetAfterLoad::Close && templateFlagOn(t.columns[templatecolumn::ExportPdf])) {
    if (OutputSettingsSheet* live = OutputSettingsSheet::liveSheet(&window)) live->close();
  }
}

}  // namespace plakato

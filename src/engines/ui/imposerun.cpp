#include "engines/ui/imposerun.h"

#include <QPointer>

#include "engines/dispatcher.h"
#include "engines/ui/progresswindow.h"

namespace plakato {

namespace {

bool running = false;

// Ends the run whatever way the code leaves it.
class RunScope {
 public:
  explicit RunScope(QWidget* mainWindow) : mainWindow_(mainWindow) { running = true; }
  ~RunScope() {
    try {
      ProgressWindow::shared().hideProgress();
      if (mainWindow_) mainWindow_->activateWindow();
    } catch (...) {
    }
    running = false;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  QPointer<QWidget> mainWindow_;
};

}  // namespace

bool isImpositionRunning() { return running; }

EngineResult runImposition(QWidget* mainWindow, const Job& job, LayoutScripts& layout) {
  return runImposition(mainWindow, job, layout, standardEngines());
}

EngineResult runImposition(QWidget* mainWindow, const Job& job, LayoutScripts& layout,
                           const EngineTable& engines) {
  if (running) return EngineResult();
  RunScope scope(mainWindow);
  try {
    // impose() runs its closing steps and turns what an engine throws into a
    // failed run itself; this catch covers the window's own set-up.
    return impose(job, layout, ProgressWindow::shared(), engines);
  } catch (...) {
    return EngineResult();
  }
}

}  // namespace plakato

#pragma once

#include "indesign/scriptrunner.h"

namespace plakato {

// PLAKATO_SCRIPT_RUNNER=none: no page-layout application is running. Probes
// fail; a script addressed to the application fails as AppleScript does when
// the application is not running.
class NoLayoutRunner : public ScriptRunner {
 public:
  QString run(const QString& source) override;
  bool probeApplication() override { return false; }
  QString runningApplicationName() override { return {}; }
};

}  // namespace plakato

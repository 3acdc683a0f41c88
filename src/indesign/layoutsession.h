#pragma once
// The running page-layout application as the program knows it: the runner
// every script goes through and the process name the scripts address.

#include <QString>
#include <memory>

#include "indesign/scriptrunner.h"

namespace plakato {

// The program has one, made at start-up (app/startup.h), which installs the
// runner that PLAKATO_SCRIPT_RUNNER chooses (standin/runnerchoice.h) and hands
// the session to everything that talks to the application; tests make their
// own.
class LayoutSession {
 public:
  // The installed runner; while none is installed (or after
  // setRunner(nullptr)), a NoLayoutRunner: no page-layout application runs.
  ScriptRunner& runner();
  void setRunner(std::unique_ptr<ScriptRunner> runner);

  // The process name every script addresses; empty while no application is
  // known.
  QString applicationName() const { return applicationName_; }
  void setApplicationName(const QString& name) { applicationName_ = name; }

  // Looks the running application up and remembers its name; true when one
  // was found. The name is emptied when none is.
  bool findApplication();

 private:
  std::unique_ptr<ScriptRunner> runner_;
  QString applicationName_;
};

}  // namespace plakato

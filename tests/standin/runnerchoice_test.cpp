// The runner PLAKATO_SCRIPT_RUNNER chooses, as start-up installs it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <memory>

#include "indesign/layoutsession.h"
#include "indesign/nolayoutrunner.h"
#include "indesign/osascriptrunner.h"
#include "standin/runnerchoice.h"
#include "standin/script/standinrunner.h"
#include "pdfread/openedsources.h"

namespace plakato {
namespace {

// Sets PLAKATO_SCRIPT_RUNNER for one scope and puts the old value back.
class ScopedRunnerVariable {
 public:
  // Records whether the variable was set and its old bytes before changing it, so the destructor
  // can put back exactly that; a null value unsets the variable rather than setting it empty.
  explicit ScopedRunnerVariable(const char* value)
      : had_(qEnvironmentVariableIsSet(kName)), old_(qgetenv(kName)) {
    if (value) {
      qputenv(kName, value);
    } else {
      qunsetenv(kName);
    }
  }
  // Unsets the variable when it had not been set before, because an empty value and an absent
  // variable are two different states.
  ~ScopedRunnerVariable() {
    if (had_) {
      qputenv(kName, old_);
    } else {
      qunsetenv(kName);
    }
  }

 private:
  static constexpr const char* kName = "PLAKATO_SCRIPT_RUNNER";
  // Kept apart from old_, since qgetenv gives an empty array both for an unset variable and for
  // one set to nothing.
  bool had_;
  QByteArray old_;
};

enum class Expected { StandIn, Osascript, None };

// Tells the runner's kind by a dynamic_cast to its concrete class, so a runner of another type
// answers false for every expected kind.
bool isKind(ScriptRunner& runner, Expected expected) {
  switch (expected) {
    case Expected::StandIn: return dynamic_cast<standin::StandInRunner*>(&runner) != nullptr;
    case Expected::Osascript: return dynamic_cast<OsascriptRunner*>(&runner) != nullptr;
    case Expected::None: return dynamic_cast<NoLayoutRunner*>(&runner) != nullptr;
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

TEST(RunnerChoice, EachKindMakesItsRunner) {
  const struct {
    ScriptRunnerKind kind;
    Expected expected;
  } cases[] = {{ScriptRunnerKind::StandIn, Expected::StandIn},
               {ScriptRunnerKind::Osascript, Expected::Osascript},
               {ScriptRunnerKind::None, Expected::None}};
  OpenedSources sources;
  for (const auto& c : cases) {
    const std::unique_ptr<ScriptRunner> runner = makeScriptRunner(c.kind, sources);
    ASSERT_TRUE(runner);
    EXPECT_TRUE(isKind(*runner, c.expected)) << int(c.kind);
  }
}

TEST(RunnerChoice, StartUpInstallsTheRunnerTheVariableNames) {
  const struct {
    const char* value;  // nullptr: unset
    Expected expected;
  } cases[] = {{nullptr, Expected::StandIn},
               {"standin", Expected::StandIn},
               {"osascript", Expected::Osascript},
               {"none", Expected::None},
               {"something else", Expected::StandIn}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    // Each case gets its own variable, sources and session, so no runner installed by one case
    // carries over to the next.
    ScopedRunnerVariable variable(c.value);
    OpenedSources sources;
    LayoutSession session;
    installChosenScriptRunner(session, sources);
    EXPECT_TRUE(isKind(session.runner(), c.expected));
  }
  // The stand-in answers under its own name.
  {
    ScopedRunnerVariable variable("standin");
    OpenedSources sources;
    LayoutSession session;
    installChosenScriptRunner(session, sources);
    EXPECT_TRUE(session.findApplication());
    EXPECT_EQ(session.applicationName(), standin::Application::kName);
  }
}

TEST(RunnerChoice, WithoutAnInstalledRunnerNoApplicationRuns) {
  OpenedSources sources;
  LayoutSession session;
  EXPECT_TRUE(isKind(session.runner(), Expected::None));
  EXPECT_FALSE(session.runner().probeApplication());
  EXPECT_FALSE(session.findApplication());
  // Installing a runner and then setting a null one brings back the no-layout runner, so
  // session.runner() always has a runner to return.
  session.setRunner(makeScriptRunner(ScriptRunnerKind::StandIn, sources));
  session.setRunner(nullptr);
  EXPECT_TRUE(isKind(session.runner(), Expected::None));
}

}  // namespace
}  // namespace plakato

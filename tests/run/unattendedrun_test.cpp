// The unattended run's sequence: the template search, the load, the fresh
// look-up of the layout application, the run and the quit test.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "common/termination.h"
#include "run/unattendedrun.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using plakato::testing::ScopedDialogs;

namespace {

Template named(const QString& name, const QString& marker = QString()) {
  Template t;
  t.columns[0] = name;
  t.columns[1] = marker;
  return t;
}

// Records the steps in order.
struct Recorder : UnattendedRunSteps {
  StartupPreferences preferences{QStringLiteral("1"), QStringLiteral("朝刊"), QStringLiteral("1")};
  bool applicationAnswers = true;
  QStringList steps;
  std::function<void()> whileRunning;  // runs inside the job's run

  StartupPreferences startupPreferences() override { return preferences; }
  void loadStartupTemplate(const Template& t) override { steps << "load " + t.columns[1]; }
  bool findLayoutApplication() override {
    steps << "find";
    return applicationAnswers;
  }
  void runUnattendedJob() override {
    steps << "run";
    if (whileRunning) whileRunning();
  }
  void quit() override { steps << "quit"; }
  bool person = true;
  bool personAtScreen() override { return person; }
  void quitWithFailure() override { steps << "quit with failure"; }
};

}  // namespace

TEST(FindTemplateByName, FirstMatchLetterCaseIgnored) {
  const QList<Template> list{named("daily"), named("ABC"), named("abc"), named(""), named("Ａｂｃ")};
  struct Case {
    const char* name;
    int expected;
  };
  const Case cases[] = {
      {"ABC", 1}, {"abc", 1}, {"aBc", 1}, {"DAILY", 0}, {"", 3}, {"ａＢＣ", 4}, {"ab", -1}, {"abc ", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(findTemplateByName(list, QString::fromUtf8(c.name)), c.expected) << c.name;
  EXPECT_EQ(findTemplateByName({}, QString()), -1);
}

TEST(UnattendedRun, LoadsTheFirstMatchLooksUpRunsAndQuits) {
  ScopedDialogs dialogs;
  Recorder r;
  r.preferences.templateName = QStringLiteral("ABC");
  const QList<Template> list{named("other", "0"), named("abc", "1"), named("ABC", "2")};
  EXPECT_EQ(runUnattended(list, r), UnattendedOutcome::RanAndQuit);
  EXPECT_EQ(r.steps, (QStringList{"load 1", "find", "run", "quit"}));
  EXPECT_TRUE(dialogs->messages.isEmpty());  // the run tells its own outcome
}

TEST(UnattendedRun, QuitsOnlyWhenThePreferenceIsExactlyOne) {
  for (const char* flag : {"0", "", "yes", " 1", "true"}) {
    ScopedDialogs dialogs;
    Recorder r;
    r.preferences.quitAfterRun = QString::fromUtf8(flag);
    EXPECT_EQ(runUnattended({named("朝刊", "x")}, r), UnattendedOutcome::Ran) << flag;
    EXPECT_EQ(r.steps, (QStringList{"load x", "find", "run"})) << flag;
  }
}

// The job's export may leave its memory to the exit only when the program
// quits after it; afterwards (a quit that does not happen, a later run from
// the window) memory is freed again.
TEST(UnattendedRun, TheJobKnowsWhetherTheProgramEndsWithIt) {
  const struct {
    const char* quitAfterRun;
    bool endsWithRun;
  } cases[] = {{"1", true}, {"0", false}, {"", false}};
  for (const auto& c : cases) {
    ScopedDialogs dialogs;
    Recorder r;
    r.preferences.quitAfterRun = QString::fromUtf8(c.quitAfterRun);
    std::optional<bool> during;
    r.whileRunning = [&] { during = programEndsWithRun(); };
    runUnattended({named("朝刊", "x")}, r);
    EXPECT_EQ(during, std::optional<bool>(c.endsWithRun)) << c.quitAfterRun;
    EXPECT_FALSE(programEndsWithRun()) << c.quitAfterRun;
  }
}

TEST(UnattendedRun, NoTemplateTellsTwoLinesAndNeverQuits) {
  for (const QList<Template>& list : {QList<Template>{}, QList<Template>{named("夕刊")}}) {
    ScopedDialogs dialogs;
    Recorder r;
    EXPECT_EQ(runUnattended(list, r), UnattendedOutcome::TemplateNotFound);
    EXPECT_TRUE(r.steps.isEmpty());
    EXPECT_EQ(dialogs->messages,
              QStringList{"テンプレートが見つかりませんでしたので実行できません。\n設定を見直してください。"});
  }
}

TEST(UnattendedRun, NoApplicationLeavesTheTemplateLoadedAndNeverQuits) {
  ScopedDialogs dialogs;
  Recorder r;
  r.applicationAnswers = false;
  EXPECT_EQ(runUnattended({named("朝刊", "x")}, r), UnattendedOutcome::NoLayoutApplication);
  EXPECT_EQ(r.steps, (QStringList{"load x", "find"}));
  EXPECT_EQ(dialogs->messages,
            QStringList{"InDesignのバージョンを取得できませんでした。\nInDesignを起動してから操作してみてください。"});
}

// A run that cannot start ends the program only when nobody is at the
// screen and the quit preference is on; then with a failure status.
// cause, person, quit flag -> outcome, steps
TEST(UnattendedRun, ARunThatCannotStartQuitsWithFailureOnlyWithoutAPerson) {
  struct Case {
    bool templateFound;
    bool person;
    const char* quitFlag;
    UnattendedOutcome outcome;
    QStringList steps;
  };
  const QStringList lookedUp{"load x", "find"};
  const Case cases[] = {
      {false, false, "1", UnattendedOutcome::NotStartedAndQuit, {"quit with failure"}},
      {false, true, "1", UnattendedOutcome::TemplateNotFound, {}},
      {false, false, "0", UnattendedOutcome::TemplateNotFound, {}},
      {true, false, "1", UnattendedOutcome::NotStartedAndQuit, lookedUp + QStringList{"quit with failure"}},
      {true, true, "1", UnattendedOutcome::NoLayoutApplication, lookedUp},
      {true, false, "0", UnattendedOutcome::NoLayoutApplication, lookedUp},
  };
  for (const Case& c : cases) {
    ScopedDialogs dialogs;
    Recorder r;
    r.person = c.person;
    r.applicationAnswers = false;
    r.preferences.quitAfterRun = QString::fromUtf8(c.quitFlag);
    const QList<Template> list{named(c.templateFound ? "朝刊" : "夕刊", "x")};
    const std::string label = std::string(c.templateFound ? "no application" : "no template") +
                              (c.person ? ", person" : ", nobody") + ", quit " + c.quitFlag;
    EXPECT_EQ(runUnattended(list, r), c.outcome) << label;
    EXPECT_EQ(r.steps, c.steps) << label;
    // The message comes first, whatever follows.
    ASSERT_EQ(dialogs->messages.size(), 1) << label;
    EXPECT_EQ(dialogs->messages[0],
              c.templateFound ? kNoLayoutApplicationVersionMessage : kTemplateNotFoundMessage) << label;
  }
}

TEST(UnattendedRun, ThePreferencesAreReadAtEachUse) {
  ScopedDialogs dialogs;
  Recorder r;
  r.preferences.quitAfterRun = QStringLiteral("0");
  // The quit flag set while the job runs counts.
  r.whileRunning = [&r] { r.preferences.quitAfterRun = QStringLiteral("1"); };
  EXPECT_EQ(runUnattended({named("朝刊", "x")}, r), UnattendedOutcome::RanAndQuit);
}

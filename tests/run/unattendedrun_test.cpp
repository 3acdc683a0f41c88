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
  bool jobStarts = true;  // false: the run refused its empty list
  bool runUnattendedJob() override {
    steps << "run";
    if (whileRunning) whileRunning();
    return jobStarts;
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

// A run that cannot start (no template, no layout application, or a list
// the run refuses as empty) ends the program only when nobody is at the
// screen and the quit preference is on; then with a failure status.
// cause, person, quit flag -> outcome, steps
TEST(UnattendedRun, ARunThatCannotStartQuitsWithFailureOnlyWithoutAPerson) {
  enum class Cause { NoTemplate, NoApplication, EmptyList };
  struct Case {
    Cause cause;
    bool person;
    const char* quitFlag;
    UnattendedOutcome outcome;
    QStringList steps;
  };
  const QStringList lookedUp{"load x", "find"};
  const QStringList refused{"load x", "find", "run"};
  const Case cases[] = {
      {Cause::NoTemplate, false, "1", UnattendedOutcome::NotStartedAndQuit, {"quit with failure"}},
      {Cause::NoTemplate, true, "1", UnattendedOutcome::TemplateNotFound, {}},
      {Cause::NoTemplate, false, "0", UnattendedOutcome::TemplateNotFound, {}},
      {Cause::NoApplication, false, "1", UnattendedOutcome::NotStartedAndQuit, lookedUp + QStringList{"quit with failure"}},
      {Cause::NoApplication, true, "1", UnattendedOutcome::NoLayoutApplication, lookedUp},
      {Cause::NoApplication, false, "0", UnattendedOutcome::NoLayoutApplication, lookedUp},
      {Cause::EmptyList, false, "1", UnattendedOutcome::NotStartedAndQuit, refused + QStringList{"quit with failure"}},
      {Cause::EmptyList, true, "1", UnattendedOutcome::NothingToImpose, refused},
      {Cause::EmptyList, false, "0", UnattendedOutcome::NothingToImpose, refused},
  };
  for (const Case& c : cases) {
    ScopedDialogs dialogs;
    Recorder r;
    r.person = c.person;
    r.applicationAnswers = c.cause != Cause::NoApplication;
    r.jobStarts = c.cause != Cause::EmptyList;
    r.preferences.quitAfterRun = QString::fromUtf8(c.quitFlag);
    const QList<Template> list{named(c.cause == Cause::NoTemplate ? "夕刊" : "朝刊", "x")};
    const char* causes[] = {"no template", "no application", "empty list"};
    const std::string label = std::string(causes[int(c.cause)]) + (c.person ? ", person" : ", nobody") +
                              ", quit " + c.quitFlag;
    EXPECT_EQ(runUnattended(list, r), c.outcome) << label;
    EXPECT_EQ(r.steps, c.steps) << label;
    // The message comes first, whatever follows; the run tells its own.
    switch (c.cause) {
      case Cause::NoTemplate: EXPECT_EQ(dialogs->messages, QStringList{kTemplateNotFoundMessage}) << label; break;
      case Cause::NoApplication:
        EXPECT_EQ(dialogs->messages, QStringList{kNoLayoutApplicationVersionMessage}) << label;
        break;
      case Cause::EmptyList: EXPECT_TRUE(dialogs->messages.isEmpty()) << label; break;
    }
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

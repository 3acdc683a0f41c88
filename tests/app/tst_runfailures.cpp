// Runs that fail or cannot start, in the real windows against the stand-in:
// a failed export says why after its message and leaves the imposed document
// open; a save name that holds a "/" gives the same file, inside its folder,
// from the window and from the unattended run; a multi-up job with no side
// says which choice is missing; an unattended run that cannot start ends the
// program with a failure status only when nobody is there.

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "app/standinprogram.h"
#include "engines/ui/imposerun.h"
#include "run/ui/windowruncontrol.h"
#include "support/mainwindowcontrols.h"
#include "templates/templatecolumns.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

const QString kExportFailed = QStringLiteral("PDFの書出しに失敗しました。");

// Output settings into pdfFolder, the layout document not saved, the name
// from the given first part alone.
OutputSettings settingsInto(const QString& pdfFolder, const QString& firstPart) {
  OutputSettings s = outputSettingsForFolders(pdfFolder, QString(), {firstPart}, QStringLiteral("1"));
  for (size_t i = 1; i < s.nameParts.size(); ++i) s.nameParts[i].clear();
  return s;
}

// The program launched with source (its launch timer stopped), the job's
// output settings as given and the export switch on, as a template load
// leaves them.
void prepareWindowRun(Program& program, const OutputSettings& settings) {
  program.app->mainWindow()->launchTimer()->stop();
  program.app->workspace()->setOutputSettings(settings);
  const QSignalBlocker quiet(program.app->mainWindow());
  program.app->workspace()->editSettings([](JobSettings& s) { s.exportPdf = true; });
}

void pressRun(Program& program) {
  MainWindowControls c(program.app->mainWindow());
  c.runButton->click();
}

}  // namespace

class RunFailuresTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QVERIFY(!isImpositionRunning()); }

  // The export fails (its folder is gone): the outcome message gives the
  // reason in Japanese, the system's own words beside it, and the imposed
  // document stays open in the stand-in with its pages placed.
  void aFailedExportSaysWhyAndKeepsTheDocumentOpen() {
    IsolatedSettings settings;
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 2);
    Program program({dir.path("a.pdf")});
    prepareWindowRun(program, settingsInto(dir.path("gone"), QStringLiteral("job")));
    program.dialogs->messages.clear();
    pressRun(program);

    const QString outcome = program.dialogs->messages.last();
    const QStringList lines = outcome.split(u'\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], kExportFailed);
    QVERIFY2(lines[1].startsWith(QStringLiteral("PDFを書き出せませんでした：") + dir.path("gone/job.pdf") +
                                 QStringLiteral(" に書き込めません：そのファイルまたはフォルダがありません（")),
             qPrintable(lines[1]));
    QVERIFY(lines[1].endsWith(QStringLiteral("）。")));
    QCOMPARE(program.documents.documents.size(), size_t(1));
    const standin::Document& imposed = *program.documents.documents.front();
    QCOMPARE(imposed.pageCount(), 2);
    QVERIFY(imposed.holdsPlacedWork());
    QVERIFY(!imposed.exportedRevision());
  }

  // Every failed export names its reason, also where no script ran.
  // first name part, folder question -> the reason line
  void everyFailedExportHasAReason_data() {
    QTest::addColumn<QString>("firstPart");
    QTest::addColumn<bool>("askFolder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no name") << "なし" << false << "保存名が正しくないため、書き出せません。";
    QTest::newRow("save dialog cancelled") << "job" << true << "保存先が選ばれませんでした。";
  }
  void everyFailedExportHasAReason() {
    QFETCH(QString, firstPart);
    QFETCH(bool, askFolder);
    QFETCH(QString, reason);
    IsolatedSettings settings;
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 1);
    QVERIFY(QDir().mkpath(dir.path("pdf")));
    Program program({dir.path("a.pdf")});
    OutputSettings s = settingsInto(dir.path("pdf"), firstPart);
    if (askFolder) s.askPdfFolder = QStringLiteral("1");
    prepareWindowRun(program, s);
    program.dialogs->messages.clear();
    program.dialogs->fileAnswers.enqueue(std::nullopt);
    pressRun(program);
    QCOMPARE(program.dialogs->messages, QStringList{kExportFailed + u'\n' + reason});
    QCOMPARE(program.documents.documents.size(), size_t(1));
    QVERIFY(QDir(dir.path("pdf")).isEmpty());
  }

  // A first part "job/a" (the others empty) never leaves the PDF folder: the
  // window and the unattended run both write job_a.pdf into it.
  void aNameWithASlashGivesTheSameFileOnBothRoads_data() {
    QTest::addColumn<bool>("unattended");
    QTest::newRow("window") << false;
    QTest::newRow("unattended run") << true;
  }
  void aNameWithASlashGivesTheSameFileOnBothRoads() {
    QFETCH(bool, unattended);
    IsolatedSettings settings;
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 1);
    QVERIFY(QDir().mkpath(dir.path("pdf/job")));
    const OutputSettings output = settingsInto(dir.path("pdf"), QStringLiteral("job/a"));
    Template t = startupTemplate(QStringLiteral("朝刊"), true);
    const QStringList fields = output.toList();
    for (int k = 0; k < 16; ++k) t.columns[size_t(templatecolumn::OutputSettingsFirst + k)] = fields[k];
    Program program({dir.path("a.pdf")}, {t});
    program.dialogs->messages.clear();
    if (unattended) {
      program.app->setPreferences(StartupPreferences{"1", QStringLiteral("朝刊"), "0"});
      program.fireLaunchTimer();
    } else {
      prepareWindowRun(program, output);
      pressRun(program);
    }
    QCOMPARE(program.dialogs->messages.last(), QStringLiteral("PDFの書出しを完了しました。"));
    QCOMPARE(QDir(dir.path("pdf")).entryList(QDir::Files), QStringList{"job_a.pdf"});
    QVERIFY(QDir(dir.path("pdf/job")).isEmpty());
  }

  // 多丁付 with neither 片面 nor 両面 on (as a template can leave them): the
  // preview shows only the ground, and 貼込 says which choice is missing,
  // then that the run failed, with nothing made in the stand-in. With 両面
  // chosen the same job draws its sheet and runs.
  void aMultiUpJobWithoutASideSaysWhy() {
    IsolatedSettings settings;
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 4);
    Program program({dir.path("a.pdf")});
    program.app->mainWindow()->launchTimer()->stop();
    MainWindowControls c(program.app->mainWindow());
    const auto groundOnly = [&c] {
      const QImage picture = c.previewCanvas->backdrop();
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
          if (picture.pixel(x, y) != QColor(0x80, 0x80, 0x80).rgb()) return false;
        }
      }
      return !picture.isNull();
    };
    // As a template load leaves them: the settings replaced, drawn once.
    Workspace& workspace = *program.app->workspace();
    JobSettings job = workspace.settings();
    job.mode = Mode::MultiUp;
    job.multiUpRows = QStringLiteral("2");
    job.multiUpColumns = QStringLiteral("2");
    job.multiUpSides = std::nullopt;
    workspace.setSettings(job, SettingsChange::Replaced);
    QVERIFY(!c.multiUpOneSidedButton->isChecked() && !c.multiUpTwoSidedButton->isChecked());
    QVERIFY(groundOnly());
    program.dialogs->messages.clear();
    pressRun(program);
    QCOMPARE(program.dialogs->messages,
             (QStringList{"多丁付の片面か両面を選択してください。", "貼り込みは失敗しました。"}));
    QVERIFY(program.documents.documents.empty());

    job.multiUpSides = Sides::TwoSided;
    workspace.setSettings(job, SettingsChange::Replaced);
    QVERIFY(!groundOnly());
    program.dialogs->messages.clear();
    pressRun(program);
    QCOMPARE(program.dialogs->messages, QStringList{"貼り込み完了しました。"});
    QCOMPARE(program.documents.documents.size(), size_t(1));
  }

  // An unattended run whose template is missing, with "作業終了後" on: after
  // its message, nobody at the screen ends the program with status 1; a
  // person keeps it open.
  void aRunThatCannotStartEndsTheProgramOnlyWithoutAPerson_data() {
    QTest::addColumn<bool>("person");
    QTest::newRow("nobody at the screen") << false;
    QTest::newRow("a person at the screen") << true;
  }
  void aRunThatCannotStartEndsTheProgramOnlyWithoutAPerson() {
    QFETCH(bool, person);
    IsolatedSettings settings;
    NonInteractive who(!person);
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 1);
    Program program({dir.path("a.pdf")});
    program.app->setPreferences(StartupPreferences{"1", QStringLiteral("どこにもない"), "1"});
    program.dialogs->messages.clear();
    QSignalSpy closed(program.app->mainWindow(), &MainWindow::closed);
    program.fireLaunchTimer();
    QCOMPARE(program.dialogs->messages,
             QStringList{"テンプレートが見つかりませんでしたので実行できません。\n設定を見直してください。"});
    QCOMPARE(closed.count(), person ? 0 : 1);
    QCOMPARE(program.app->mainWindow()->isVisible(), person);
    QCOMPARE(program.app->runControl()->quitStatus(), person ? 0 : 1);
  }
};

QTEST_MAIN(RunFailuresTest)
#include "tst_runfailures.moc"

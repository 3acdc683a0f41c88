// A quit never throws the stand-in's unsaved work away: the operator is asked
// about every unsaved document (saving, the default, keeps them in the
// settings folder's unsaved-documents); a quit without a person (SIGTERM, the
// unattended run's quit, PLAKATO_NONINTERACTIVE=1) keeps without asking the
// documents whose work exists nowhere else (something placed, no PDF of them
// as they are); one message says what went where and what was left out, and
// the next start lists the kept ones in the stand-in's document window.

#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "app/application.h"
#include "app/startup.h"
#include "common/startuptrace.h"
#include "engines/ui/imposerun.h"
#include "indesign/layoutsession.h"
#include "indesign/scripttexts.h"
#include "app/standinprogram.h"
#include "run/ui/runwindow.h"
#include "standin/document/keptdocuments.h"
#include "standin/script/standinrunner.h"
#include "standin/ui/documentwindow.h"
#include "support/recordingrunner.h"
#include "templates/settingsfiles.h"
#include "templates/templatelist.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

const QString kKeptMessageStart = QStringLiteral("保存されていない書類（1件）を次のフォルダに保存しました：\n");
const QString kQuestion = QStringLiteral("保存されていない書類があります。終了する前に保存しますか？");

}  // namespace

class QuitDocumentsTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QVERIFY(!isImpositionRunning()); }

  void theStandInHasItsWindowOnlyWhenItIsTheLayoutApplication() {
    IsolatedSettings settings;
    {
      Program program;
      QVERIFY(program.app->documentWindow());
      QVERIFY(!program.app->documentWindow()->isVisible());  // nothing kept, nothing run yet
    }
    OpenedSources sources;
    LayoutSession session;
    session.setRunner(std::make_unique<RecordingRunner>());
    std::unique_ptr<Application> app = startApplication({}, session, sources);
    QVERIFY(!app->documentWindow());
    app.reset();
    flushDeletes();
  }

  // the operator's answer -> quit, kept
  void anInteractiveQuitAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<bool>("kept");
    QTest::newRow("save (the default)") << 0 << true << true;
    QTest::newRow("don't save") << 1 << true << false;
    QTest::newRow("cancel") << 2 << false << false;
  }
  void anInteractiveQuitAsks() {
    QFETCH(int, answer);
    QFETCH(bool, quits);
    QFETCH(bool, kept);
    IsolatedSettings settings;
    NonInteractive person(false);
    Program program;
    program.makeDocument();
    program.dialogs->messages.clear();
    program.dialogs->buttonAnswers.enqueue(answer);
    QSignalSpy closed(program.app->mainWindow(), &MainWindow::closed);

    QCOMPARE(program.app->mainWindow()->close(), quits);
    QCOMPARE(program.questions(), QStringList{kQuestion});
    const ButtonDialog& asked = program.dialogs->buttonDialogs[0];
    QCOMPARE(asked.buttons, (QStringList{"保存", "保存しない", "キャンセル"}));
    QCOMPARE(asked.defaultButton, 0);
    QCOMPARE(asked.cancelButton, 2);
    QVERIFY(asked.explanation.startsWith(QStringLiteral("「名称未設定-1」\n")));
    QCOMPARE(closed.count(), quits ? 1 : 0);
    QCOMPARE(program.app->mainWindow()->isVisible(), !quits);
    if (!quits) return;  // the program goes on

    program.app->close();  // the orderly shut-down after the event loop
    QCOMPARE(program.kept(), kept ? QStringList{"名称未設定-1.indd"} : QStringList());
    QCOMPARE(program.dialogs->messages.size(), kept ? 1 : 0);
    if (kept) {
      QCOMPARE(program.dialogs->messages[0],
               kKeptMessageStart + standin::keptDocumentsFolder() + QStringLiteral("\n名称未設定-1.indd"));
    }
  }

  void nothingUnsavedNothingAsked() {
    IsolatedSettings settings;
    NonInteractive person(false);
    Program program;
    program.makeDocument();
    program.documents.closeDocument(program.documents.activeDocument);
    program.dialogs->messages.clear();
    QVERIFY(program.app->mainWindow()->close());
    program.app->close();
    QVERIFY(program.dialogs->buttonDialogs.isEmpty());
    QVERIFY(program.dialogs->messages.isEmpty());
    QVERIFY(!QFileInfo::exists(standin::keptDocumentsFolder()));
  }

  // How nobody is there: SIGTERM's way, or the non-interactive switch.
  void aQuitWithoutAPersonKeepsWithoutAsking_data() {
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<bool>("nonInteractive");
    QTest::newRow("SIGTERM") << true << false;
    QTest::newRow("PLAKATO_NONINTERACTIVE=1") << false << true;
  }
  void aQuitWithoutAPersonKeepsWithoutAsking() {
    QFETCH(bool, terminated);
    QFETCH(bool, nonInteractive);
    IsolatedSettings settings;
    NonInteractive person(nonInteractive);
    Program program;
    program.makeDocument(true);
    program.dialogs->messages.clear();
    QSignalSpy closed(program.app->mainWindow(), &MainWindow::closed);
    if (terminated) {
      program.app->quitWithoutPerson();
    } else {
      program.app->mainWindow()->close();
    }
    QCOMPARE(closed.count(), 1);
    program.app->close();
    QVERIFY(program.dialogs->buttonDialogs.isEmpty());
    QCOMPARE(program.kept(), QStringList{"名称未設定-1.indd"});
    QCOMPARE(program.dialogs->messages.size(), 1);
    QVERIFY(program.dialogs->messages[0].startsWith(kKeptMessageStart));
  }

  // An ending nobody asked for is announced (endingWithoutPerson(), on which
  // the program stops showing messages that wait) before the main window
  // writes anything: the unattended run's quit after its outcome message,
  // and SIGTERM's; a person's close is not such an ending.
  // how -> announced
  void anEndingWithoutAPersonIsAnnouncedBeforeAnythingIsWritten_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("announced");
    QTest::newRow("SIGTERM") << "terminated" << true;
    QTest::newRow("the unattended run's quit") << "unattended" << true;
    QTest::newRow("a person closes the window") << "person" << false;
  }
  void anEndingWithoutAPersonIsAnnouncedBeforeAnythingIsWritten() {
    QFETCH(QString, how);
    QFETCH(bool, announced);
    IsolatedSettings settings;
    NonInteractive person(false);
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 2);
    Program program({dir.path("a.pdf")}, {startupTemplate(QStringLiteral("朝刊"), false)});
    program.app->mainWindow()->launchTimer()->stop();
    program.app->setPreferences(StartupPreferences{"1", QStringLiteral("朝刊"), "1"});
    program.makeDocument(true);
    program.dialogs->messages.clear();
    QStringList trace;
    QStringList* before = setStartupTrace(&trace);
    qsizetype messagesBefore = -1;
    connect(program.app.get(), &Application::endingWithoutPerson, this, [&] {
      trace << QStringLiteral("ending without a person");
      messagesBefore = program.dialogs->messages.size();
    });
    QSignalSpy closed(program.app->mainWindow(), &MainWindow::closed);
    if (how == QLatin1String("terminated")) {
      program.app->quitWithoutPerson();
    } else if (how == QLatin1String("unattended")) {
      program.fireLaunchTimer();
    } else {
      program.app->mainWindow()->close();  // the question takes its default, 保存
    }
    setStartupTrace(before);
    QCOMPARE(closed.count(), 1);
    const qsizetype at = trace.indexOf(QStringLiteral("ending without a person"));
    const qsizetype written = trace.indexOf(QStringLiteral("main window: write size list"));
    QVERIFY(written >= 0);
    if (!announced) {
      QCOMPARE(at, qsizetype(-1));
      return;
    }
    QVERIFY2(at >= 0 && at < written, qPrintable(trace.join(u',')));
    QCOMPARE(trace.count(QStringLiteral("ending without a person")), 1);
    // The unattended run told its outcome to the person first.
    QCOMPARE(messagesBefore, how == QLatin1String("unattended") ? 1 : 0);
  }

  void theUnattendedRunsQuitKeepsWithoutAsking() {
    IsolatedSettings settings;
    NonInteractive person(false);
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 2);
    // Launched with a document; the start-up template has the export switch
    // off, and the preferences ask for the quit after the run.
    Program program({dir.path("a.pdf")}, {startupTemplate(QStringLiteral("朝刊"), false)});
    program.app->setPreferences(StartupPreferences{"1", QStringLiteral("朝刊"), "1"});
    program.dialogs->messages.clear();
    QSignalSpy closed(program.app->mainWindow(), &MainWindow::closed);
    program.fireLaunchTimer();

    QCOMPARE(closed.count(), 1);
    QVERIFY(program.dialogs->buttonDialogs.isEmpty());
    QCOMPARE(program.dialogs->messages, QStringList{QStringLiteral("貼り込み完了しました。")});
    program.app->close();
    QCOMPARE(program.kept(), QStringList{"名称未設定-1.indd"});
    QCOMPARE(program.dialogs->messages.size(), 2);
    QVERIFY(program.dialogs->messages[1].startsWith(kKeptMessageStart));
    // Kept, the document is still open in the stand-in.
    QCOMPARE(program.documents.documents.size(), size_t(1));
  }

  // What an unattended run's quit keeps: the work that exists nowhere else,
  // and the layout document asked to be saved when its save failed.
  // export switch, PDF folder made, a source the layout application can
  // place (else a layout document alone, whose placing fails), the layout
  // document saved into a folder that cannot be written -> outcome message's
  // first line, kept, the quit message's line on what was left out or why it
  // was kept
  void theUnattendedQuitKeepsOnlyWorkFoundNowhereElse_data() {
    QTest::addColumn<bool>("exportOn");
    QTest::addColumn<bool>("folderThere");
    QTest::addColumn<bool>("placeable");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("reasonLine");
    QTest::newRow("export off") << false << true << true << false << "貼り込み完了しました。" << true << "";
    QTest::newRow("exported, not saved") << true << true << true << false << "PDFの書出しを完了しました。"
                                         << false << "次の書類はPDFに書き出し済みのため、保存しませんでした：";
    QTest::newRow("export failed") << true << false << true << false << "PDFの書出しに失敗しました。" << true
                                   << "";
    QTest::newRow("nothing placed") << true << true << false << false << "貼り込みは失敗しました。" << false
                                    << "次の書類は何も配置されていないため、保存しませんでした：";
    QTest::newRow("exported, the save failed")
        << true << true << true << true << "Inddの保存ができませんでした。" << true
        << "次の書類は指定の保存先に保存できなかったため、上のフォルダに保存しました：";
  }
  void theUnattendedQuitKeepsOnlyWorkFoundNowhereElse() {
    QFETCH(bool, exportOn);
    QFETCH(bool, folderThere);
    QFETCH(bool, placeable);
    QFETCH(bool, saveFails);
    QFETCH(QString, outcome);
    QFETCH(bool, kept);
    QFETCH(QString, reasonLine);
    IsolatedSettings settings;
    NonInteractive nobody(true);
    FixtureDir dir;
    writeNumberedPdf(dir.path("a.pdf"), 2);
    if (folderThere) QVERIFY(QDir().mkpath(dir.path("pdf")));
    Template t = startupTemplate(QStringLiteral("朝刊"), exportOn);
    t.columns[size_t(templatecolumn::OutputSettingsFirst + 1)] = dir.path("pdf");
    // The layout document's folder lies below a plain file: no one, root
    // included, can write there.
    const QString unwritable = dir.path("file/indd");
    if (saveFails) {
      QFile plain(dir.path("file"));
      QVERIFY(plain.open(QIODevice::WriteOnly));
      t.columns[size_t(templatecolumn::OutputSettingsFirst + 3)] = unwritable;
      t.columns[size_t(templatecolumn::OutputSettingsFirst + 5)] = QStringLiteral("0");
    }
    if (!placeable) writeLayoutDocument(dir.path("a.indd"), 1);
    Program program({dir.path(placeable ? "a.pdf" : "a.indd")}, {t});
    QCOMPARE(program.app->workspace()->files().count(), placeable ? 2 : 1);
    program.app->setPreferences(StartupPreferences{"1", QStringLiteral("朝刊"), "1"});
    program.dialogs->messages.clear();
    QSignalSpy closed(program.app->mainWindow(), &MainWindow::closed);
    program.fireLaunchTimer();
    QCOMPARE(closed.count(), 1);

    const QStringList shown = program.dialogs->messages;
    QVERIFY2(!shown.isEmpty() && shown.last().split(u'\n').first() == outcome, qPrintable(shown.join(" | ")));
    program.dialogs->messages.clear();
    program.app->close();
    QVERIFY(program.dialogs->buttonDialogs.isEmpty());
    QCOMPARE(program.kept(), kept ? QStringList{"名称未設定-1.indd"} : QStringList());
    // One message says what was kept and what was not, and why.
    QCOMPARE(program.dialogs->messages.size(), 1);
    const QStringList lines = program.dialogs->messages[0].split(u'\n');
    QCOMPARE(lines.first().startsWith(QStringLiteral("保存されていない書類（1件）")), kept);
    if (reasonLine.isEmpty()) {
      QCOMPARE(lines.size(), kept ? 3 : 0);
    } else if (!kept) {
      QCOMPARE(lines, (QStringList{reasonLine, "名称未設定-1"}));
    } else {
      // Where it was to be saved follows the name of the file it was kept in.
      QCOMPARE(lines.mid(3), (QStringList{reasonLine, QStringLiteral("名称未設定-1.indd（%1）")
                                                          .arg(QDir(unwritable).filePath("a-imposed.indd"))}));
    }
  }

  void theNextStartListsTheKeptDocuments() {
    IsolatedSettings settings;
    {
      NonInteractive nobody(true);
      Program program;
      program.makeDocument(true);
      program.app->mainWindow()->close();
      program.app->close();
    }
    Program next;
    DocumentWindow* window = next.app->documentWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->keptList()->topLevelItemCount(), 1);
    QCOMPARE(window->keptList()->topLevelItem(0)->text(0), QStringLiteral("名称未設定-1.indd"));
  }
};

QTEST_MAIN(QuitDocumentsTest)
#include "tst_quitdocuments.moc"

// Start-up and shut-down: the order of the steps, the preferences file as
// the program meets it, the layout-application probe, the update check seam,
// the documents of a launch and the launch timer.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

#include "app/application.h"
#include "app/startup.h"
#include "common/startuptrace.h"
#include "common/preferencesfile.h"
#include "common/settingsfile.h"
#include "indesign/layoutsession.h"
#include "indesign/nolayoutrunner.h"
#include "mainwindow/mainwindow.h"
#include "support/deadlines.h"
#include "support/documentsadded.h"
#include "support/fixtures.h"
#include "support/recordingrunner.h"
#include "support/scripteddialogs.h"
#include "support/specialfiles.h"
#include "workspace/workspace.h"
#include "pdfread/openedsources.h"

using namespace plakato;

// Registers StartupPreferences with the meta-type system, which QTest::addColumn and QFETCH need
// so that the data-driven tests can carry expected preferences as a column.
Q_DECLARE_METATYPE(plakato::StartupPreferences)
using plakato::testing::fileContents;
using plakato::testing::FixtureDir;
using plakato::testing::IsolatedSettings;
using plakato::testing::ScopedDialogs;
using plakato::testing::waitForDocumentsAdded;

namespace {

// A layout application that answers the probe as told.
class FakeRunner : public ScriptRunner {
 public:
  // answers is what the probe returns and name is what the running-application query reports; the
  // probing test pairs them to reach the found, not-found and no-answer cases.
  FakeRunner(bool answers, QString name) : answers_(answers), name_(std::move(name)) {}
  // Every script gets the reply "false"; the probe tests only look at the probe and the name,
  // never at script replies.
  QString run(const QString&) override { return QStringLiteral("false"); }
  bool probeApplication() override { return answers_; }
  QString runningApplicationName() override { return name_; }

 private:
  // Fixed at construction, so the fake gives the same answer however often start-up asks.
  bool answers_;
  QString name_;
};

// The preferences file sits under the isolated data home, in the organisation folder and then the
// doririvazi folder; tests write it before a start, delete it, and compare its bytes afterwards.
QString preferencesFile(const IsolatedSettings& settings) {
  return settings.dataHome() + QStringLiteral("/Velmora/doririvazi/doririvazi.xml");
}

// Makes the parent folders first, so a test can place a file before the program has ever made its
// settings folder; Truncate replaces any earlier contents completely.
void writeAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Records whether the launch timer was running each time a message was shown.
class TimerWatchingDialogs : public testing::ScriptedDialogs {
 public:
  // One entry per message shown, in the order shown: true when the launch timer was active at that
  // moment.
  QList<bool> timerRunning;
  // Looks the application up at each message, because these dialogs are installed before the
  // application exists; a missing application or window counts as a stopped timer. The base class
  // still records the text, so the scripted behaviour is unchanged.
  void message(const QString& text, DialogIcon icon) override {
    const Application* app = Application::instance();
    timerRunning << (app && app->mainWindow() && app->mainWindow()->launchTimer()->isActive());
    ScriptedDialogs::message(text, icon);
  }
};

// The default runner installed in init answers no probe, so most starts end with this message, and
// several tests expect it as the last one.
const QString kStartIt = QStringLiteral("InDesignを起動して下さい。");

}  // namespace

// Each test builds its application through startApplication, inside IsolatedSettings, so the
// settings files of one test never reach the next.
class StartupTest : public QObject {
  Q_OBJECT

  // The program's layout session; unless a test installs its own runner, no
  // layout application is running.
  OpenedSources sources;
  // Made anew in init for every test function and every data row, so a runner or application name
  // set by one test cannot carry over into another.
  std::unique_ptr<LayoutSession> session;

 private slots:
  // A fresh session whose runner reports no layout application; tests that need one replace the
  // runner before starting.
  void init() {
    session = std::make_unique<LayoutSession>();
    session->setRunner(std::make_unique<NoLayoutRunner>());
  }
  // The update URL set by updateCheckOnlyWithAServer would otherwise make later starts ask for
  // updates.
  void cleanup() {
    session.reset();
    qunsetenv("PLAKATO_UPDATE_URL");
  }

  // The trace is installed only around startApplication, so exactly the start-up steps are
  // recorded and nothing from the checks that follow.
  void startsInTheDocumentedOrder() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    QStringList trace;
    setStartupTrace(&trace);
    auto app = startApplication({}, *session, sources);
    setStartupTrace(nullptr);
    // With no documents given, the last step is the plain launch; the preferences are read before
    // the probe runs.
    const QStringList expected{
        "file types",
        "application object",
        "menu bar",
        "menu handlers",
        "main window: construct",
        "main window: read size list",
        "main window: read templates",
        "main window: title",
        "application open: preferences",
        "application open: probe",
        "plain launch",
    };
    QCOMPARE(trace, expected);
    QVERIFY(app->mainWindow()->isVisible());
    // The title joins the application name with its version, the same version reported by
    // QCoreApplication below.
    QCOMPARE(app->mainWindow()->windowTitle(), QStringLiteral("Plakato Ver.2.2.1"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.2.1"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Velmora"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Plakato"));
  }

  // The trace is installed after start-up, so only the closing steps appear: the window writes its
  // two lists, then the application writes the preferences.
  void closingWritesListsThenPreferences() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    QStringList trace;
    setStartupTrace(&trace);
    app->mainWindow()->close();
    app->close();
    setStartupTrace(nullptr);
    QCOMPARE(trace, (QStringList{"main window: write size list", "main window: write templates",
                                 "main window: quit", "application close: preferences"}));
  }

  // The default file must be written on a first start, not only on close.
  void firstStartCreatesTheDefaultFile() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    // Nothing exists beforehand, so the file compared below can only have been made by this start.
    QVERIFY(!QFileInfo::exists(settings.dataHome() + "/Velmora"));
    auto app = startApplication({}, *session, sources);
    QCOMPARE(fileContents(preferencesFile(settings)), defaultPreferencesBytes());
    // Defaults are "0", an empty template name and "0".
    QCOMPARE(app->preferences(), (StartupPreferences{"0", "", "0"}));
    QCOMPARE(app->preferencesPath(), preferencesFile(settings));
  }

  // The template name holds &, <, quotes and non-ASCII text, so both the escaping on write and the
  // unescaping on read are exercised.
  void preferencesSurviveAQuit() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    const StartupPreferences stored{"1", "A&B <\"名刺\">", "1"};
    {
      // Scoped, so the first application is gone before its file is read and a second start reads
      // it back.
      auto app = startApplication({}, *session, sources);
      app->setPreferences(stored);
      app->mainWindow()->close();
      app->close();
    }
    const QByteArray written = fileContents(preferencesFile(settings));
    // The writer ends the document with a newline after the root's closing tag.
    QVERIFY(written.endsWith("</pdf-plakato>\n"));
    // The ampersand, the less-than sign and the quote are written as entities; a reader that did
    // not unescape would not give back the stored name.
    QVERIFY(written.contains("value=\"A&amp;B &lt;&quot;"));
    auto again = startApplication({}, *session, sources);
    QCOMPARE(again->preferences(), stored);
  }

  // file contents -> preferences after opening, the messages shown
  void readingExistingFiles_data() {
    // The contents are written raw before start-up; expected is the preferences afterwards;
    // xmlError says whether an XML error message comes before the probe message.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<StartupPreferences>("expected");
    QTest::addColumn<bool>("xmlError");
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The element and attribute names of the default file; the rows that follow use other names,
    // so the reader goes by the position of the values alone.
    QTest::newRow("values") << head + "<pdf-plakato><Coefficient name=\"StartUP\"><Item name=\"起動時設定\" value=\"1\" />"
                                      "<Item name=\"テンプレート名\" value=\"毎朝\" /><Item name=\"作業終了後\" value=\"1\" />"
                                      "</Coefficient></pdf-plakato>"
                            << StartupPreferences{"1", "毎朝", "1"} << false;
    // When there are two groups the later one wins: first "1","a","1", then "0","b","0", so the
    // result is "0","b","0".
    QTest::newRow("two Coefficients") << head + "<p><c><i value=\"1\"/><i value=\"a\"/><i value=\"1\"/></c>"
                                                "<c><i value=\"0\"/><i value=\"b\"/><i value=\"0\"/></c></p>"
                                      << StartupPreferences{"0", "b", "0"} << false;
    // Only the first three Items count; the fourth value "x" is dropped.
    QTest::newRow("four Items") << head + "<p><c><i value=\"1\"/><i value=\"a\"/><i value=\"0\"/><i value=\"x\"/></c></p>"
                                << StartupPreferences{"1", "a", "0"} << false;
    // Missing Items become empty strings rather than defaults: "1","","".
    QTest::newRow("short Coefficient") << head + "<p><c><i value=\"1\"/></c></p>" << StartupPreferences{"1", "", ""}
                                       << false;
    // A well-formed file without values gives default-constructed preferences and no error
    // message.
    QTest::newRow("no children") << head + "<p/>" << StartupPreferences{} << false;
    QTest::newRow("comments only") << head + "<p><!-- nothing --></p>" << StartupPreferences{} << false;
    // Empty and truncated files are not well-formed XML, so each gives an error message and
    // default preferences.
    QTest::newRow("empty file") << QByteArray() << StartupPreferences{} << true;
    // The default file cut off after 80 bytes stops partway through, so it is not well formed.
    QTest::newRow("cut short") << defaultPreferencesBytes().left(80) << StartupPreferences{} << true;
  }

  void readingExistingFiles() {
    QFETCH(QByteArray, contents);
    QFETCH(StartupPreferences, expected);
    QFETCH(bool, xmlError);
    IsolatedSettings settings;
    writeAll(preferencesFile(settings), contents);
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    QCOMPARE(app->preferences(), expected);
    // Whatever the file held, start-up went on to the probe.
    QVERIFY(!dialogs->messages.isEmpty());
    QCOMPARE(dialogs->messages.last(), kStartIt);
    // An error adds exactly one message, shown before the probe message.
    if (xmlError) {
      QCOMPARE(dialogs->messages.size(), 2);
      QVERIFY(dialogs->messages.first().startsWith(QStringLiteral("XML error: ")));
      QVERIFY(dialogs->messages.first().size() > QStringLiteral("XML error: ").size());
    } else {
      QCOMPARE(dialogs->messages.size(), 1);
    }
    // A file that was read is left as it was until the program closes; one
    // that could not be read is already kept aside, as it was.
    if (xmlError) {
      // The unreadable original is moved aside under a name matching doririvazi.unreadable-*.xml,
      // with its bytes unchanged.
      const QDir folder(settings.dataHome() + "/Velmora/doririvazi");
      const QStringList aside = folder.entryList({"doririvazi.unreadable-*.xml"}, QDir::Files);
      QCOMPARE(aside.size(), 1);
      QCOMPARE(fileContents(folder.filePath(aside.first())), contents);
    } else {
      QCOMPARE(fileContents(preferencesFile(settings)), contents);
    }
    // Closing writes the preferences: over the untouched file for readable rows, or as a fresh
    // file where the broken one was moved aside; either way the reread must be well formed and
    // equal to expected.
    app->close();
    const PreferencesReading reread = readPreferences(fileContents(preferencesFile(settings)));
    QVERIFY(reread.wellFormed);
    QCOMPARE(reread.values, expected);
  }

  // The broken contents end inside an unfinished element, so they are unreadable; they are kept
  // aside byte for byte while the main file is replaced on close.
  void anUnreadableFileIsKeptAsideBeforeItIsReplaced() {
    IsolatedSettings settings;
    const QByteArray broken = "<pdf-plakato><Coefficient><Item value=\"1\"/><Item value=\"大事な名前\"";
    writeAll(preferencesFile(settings), broken);
    ScopedDialogs dialogs;
    {
      auto app = startApplication({}, *session, sources);
      QCOMPARE(app->preferences(), StartupPreferences{});
      app->close();
    }
    const QDir folder(settings.dataHome() + "/Velmora/doririvazi");
    const QStringList aside = folder.entryList({"doririvazi.unreadable-*.xml"}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(fileContents(folder.filePath(aside.first())), broken);
    // The replacement is exactly what preferencesBytes makes from empty preferences, since the
    // broken file yielded nothing.
    QCOMPARE(fileContents(preferencesFile(settings)), preferencesBytes(StartupPreferences{}));
  }

  // A settings file that cannot be read (not well-formed, empty, nested
  // deeper than its format, larger than 256 MB, a FIFO in its place) is kept
  // aside at start, at once, and the message names the kept copy; the close
  // then writes a fresh file.
  void anUnreadableSettingsFileIsKeptAsideAndNamed_data() {
    // The bare file name inside the settings folder, so one row list covers the preferences, size
    // list and templates files.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    // FIFO and oversized rows cannot be checked by content, so the aside copy is checked by its
    // file type or its size instead.
    QTest::addColumn<QString>("kind");  // "bytes", "fifo" or "oversized" (a sparse file one byte too large)
    QTest::addColumn<QString>("said");  // what the message's first line tells, beside the XML error
    // Ten thousand levels, each a child of the one before.
    const QByteArray nested = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
                              QByteArray("<e>").repeated(10'000) + QByteArray("</e>").repeated(10'000);
    // Ten thousand nested elements go past this depth, so the message must give this reason and
    // not only a parser position.
    const QString deeper = QStringLiteral("nested deeper than the 4 levels");
    // The expected phrase in the message for a file one byte over the limit.
    const QString limit = QStringLiteral("is larger than 256 MB, the most a settings file may be");
    QTest::newRow("preferences, broken") << "doririvazi.xml" << QByteArray("<pdf-plakato><Coefficient>") << "bytes"
                                         << QString();
    QTest::newRow("preferences, empty") << "doririvazi.xml" << QByteArray() << "bytes" << QString();
    QTest::newRow("preferences, FIFO") << "doririvazi.xml" << QByteArray() << "fifo" << "not a regular file";
    QTest::newRow("size list, FIFO") << "sizelist.xml" << QByteArray() << "fifo" << "not a regular file";
    QTest::newRow("templates, FIFO") << "tmplist.xml" << QByteArray() << "fifo" << "not a regular file";
    // Each of the three files gets a too-deep row and an oversized row: six rows, added to the
    // five above, eleven in all.
    const std::pair<const char*, const char*> files[] = {
        {"preferences", "doririvazi.xml"}, {"size list", "sizelist.xml"}, {"templates", "tmplist.xml"}};
    for (const auto& [name, file] : files) {
      QTest::addRow("%s, 10,000 levels deep", name) << file << nested << "bytes" << deeper;
      QTest::addRow("%s, larger than 256 MB", name) << file << QByteArray() << "oversized" << limit;
    }
  }

  void anUnreadableSettingsFileIsKeptAsideAndNamed() {
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, kind);
    QFETCH(QString, said);
    // A FIFO has no contents to write, so it is made in the file's place instead.
    const bool fifo = kind == QLatin1String("fifo");
    IsolatedSettings settings;
    const QDir folder(settings.dataHome() + "/Velmora/doririvazi");
    // Creates the settings folder itself, so the FIFO or the file can be placed before the first
    // start.
    QVERIFY(folder.mkpath("."));
    const QString path = folder.filePath(file);
    // Owned here, so the FIFO is removed at the end of the function whatever path it took.
    std::unique_ptr<testing::Fifo> pipe;
    if (fifo) {
      pipe = std::make_unique<testing::Fifo>(path);
      QVERIFY(pipe->made());
    } else {
      writeAll(path, contents);
    }
    if (kind == QLatin1String("oversized")) {
      // Sparse: it takes no room on the disk and is never read.
      QFile oversized(path);
      // One byte past kMaxSettingsFileBytes is the smallest size that must be refused, so the
      // limit is tested at its edge.
      QVERIFY(oversized.resize(kMaxSettingsFileBytes + 1));
    }
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    // The start never waited on the FIFO for a writer (how long the start
    // takes: bench/waits.sh).
    if (pipe) QVERIFY(!pipe->releasedAReader());

    // "doririvazi.xml" gives "doririvazi", so the pattern becomes "doririvazi.unreadable-*.xml".
    const QString base = QFileInfo(file).completeBaseName();
    // QDir::System is needed so a FIFO moved aside is listed; a plain Files filter leaves special
    // files out.
    const QStringList aside = folder.entryList({base + ".unreadable-*.xml"}, QDir::AllEntries | QDir::System);
    QCOMPARE(aside.size(), 1);
    const QString kept = folder.filePath(aside.first());
    if (fifo) {
      // The FIFO itself was moved aside, not a copy of something read from it.
      QVERIFY(testing::isFifo(kept));
    } else if (kind == QLatin1String("oversized")) {
      QCOMPARE(QFileInfo(kept).size(), kMaxSettingsFileBytes + 1);
    } else {
      QCOMPARE(fileContents(kept), contents);
    }
    // Start-up also shows the probe message, so only the XML error messages are counted; exactly
    // one must name this file.
    QStringList errors;
    for (const QString& message : dialogs->messages) {
      if (message.startsWith(QStringLiteral("XML error: "))) errors << message;
    }
    QCOMPARE(errors.size(), 1);
    const QStringList lines = errors.first().split(QLatin1Char('\n'));
    // First line: the error and its reason; second line: where the unreadable file was kept.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].size() > QStringLiteral("XML error: ").size());
    QVERIFY2(lines[0].contains(said), qPrintable(lines[0]));
    // For a FIFO or an oversized file the reason is about the file itself, so the message names
    // its path.
    if (fifo || kind == QLatin1String("oversized")) QVERIFY2(lines[0].contains(path), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("読み込めなかったファイルを「%1」として保管しました。").arg(kept));

    // Closing writes all three files, so each one is a regular file again in its old place.
    app->mainWindow()->close();
    app->close();
    QVERIFY(QFileInfo(path).isFile());
    // Only the preferences file has a reader here to confirm the fresh file is well formed.
    if (file == kPreferencesFileName) QVERIFY(readPreferences(fileContents(path)).wellFormed);
  }

  // A full disk: the first start makes no empty settings file, and a close
  // leaves every file as it was; each failure is told with the system's reason.
  void aFullDiskLosesNoSettings() {
    // Both phases expect the same three Save errors, one per settings file.
    IsolatedSettings settings;
    const QDir folder(settings.dataHome() + "/Velmora/doririvazi");
    const QStringList files{"sizelist.xml", "tmplist.xml", "doririvazi.xml"};
    // True when the Save errors are exactly one per file, each giving the system's file-too-large
    // reason and the file's path; sorted because the order of the three is not fixed.
    const auto saveErrors = [&](const QStringList& messages) {
      QStringList expected;
      for (const QString& name : files) {
        expected << QStringLiteral("Save error: %1 (%2)").arg(testing::fileTooLargeReason(), folder.filePath(name));
      }
      QStringList got;
      for (const QString& message : messages) {
        if (message.startsWith(QStringLiteral("Save error: "))) got << message;
      }
      got.sort();
      expected.sort();
      return got == expected;
    };
    {
      ScopedDialogs dialogs;
      // With a size limit of zero every write fails, so the first start can make no files, and the
      // check on hidden entries shows no temporary file is left either.
      testing::FileSizeLimit full(0);
      auto app = startApplication({}, *session, sources);
      QVERIFY2(saveErrors(dialogs->messages), qPrintable(dialogs->messages.join(" | ")));
      QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
    // A start and close without a limit writes the three files; their bytes are the baseline the
    // failing close must leave untouched.
    QMap<QString, QByteArray> before;
    {
      ScopedDialogs dialogs;
      auto app = startApplication({}, *session, sources);
      app->mainWindow()->close();
      app->close();
      for (const QString& name : files) before[name] = fileContents(folder.filePath(name));
    }
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    // A long name makes the preferences differ from the baseline and exceed the 40-byte limit
    // below, so the close must try to write and fail.
    app->setPreferences(StartupPreferences{"1", "a template name long enough to change the file", "1"});
    {
      // Scoped so the limit covers only the close; every write fails partway through.
      testing::FileSizeLimit full(40);
      app->mainWindow()->close();
      app->close();
    }
    QVERIFY2(saveErrors(dialogs->messages), qPrintable(dialogs->messages.join(" | ")));
    for (const QString& name : files) QCOMPARE(fileContents(folder.filePath(name)), before[name]);
    // Still exactly three files: no partial or temporary file left beside them.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), files.size());
  }

  void aSettingsFolderThatCannotBeMadeIsToldWithItsReason() {
    IsolatedSettings settings;
    // A regular file where the organisation folder should be makes creating the settings folder
    // fail with ENOTDIR.
    writeAll(settings.dataHome() + "/Velmora", "a file where the folder should be");
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    const QString expected = QStringLiteral("Save error: cannot create the folder %1 (%2)")
                                 .arg(settings.dataHome() + "/Velmora/doririvazi", qt_error_string(ENOTDIR));
    QVERIFY2(dialogs->messages.contains(expected), qPrintable(dialogs->messages.join(" | ")));
    // With no folder there is no path to write the preferences to, so the path is left empty.
    QVERIFY(app->preferencesPath().isEmpty());
  }

  // A FIFO named like a PDF must be refused by its file type, without opening it, since opening
  // would block until a writer appears.
  void aFifoGivenAsADocumentIsRefusedAtOnce() {
    IsolatedSettings settings;
    FixtureDir dir;
    testing::Fifo fifo(dir.path("stream.pdf"));
    QVERIFY(fifo.made());
    testing::writeNumberedPdf(dir.path("a.pdf"), 1);
    ScopedDialogs dialogs;
    // The FIFO comes first, so the list shows the refusal did not stop the document after it.
    auto app = startApplication({dir.path("stream.pdf"), dir.path("a.pdf")}, *session, sources);
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    // Neither the start nor the adding waited on it for a writer (how long
    // the start takes: bench/waits.sh).
    QVERIFY(!fifo.releasedAReader());
    QVERIFY(dialogs->messages.contains(
        QStringLiteral("[stream.pdf] 通常のファイルではないため、リストに追加しませんでした。")));
    // Only a.pdf is listed; the FIFO is reported by message and not added as a row.
    const QList<FileListRow> rows = app->workspace()->files().rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].name, QStringLiteral("a.pdf"));
  }

  // The file list counts a layout document's pages through the program's
  // layout session, which start-up hands in with the page counter.
  void aLayoutDocumentIsCountedThroughTheProgramsSession() {
    IsolatedSettings settings;
    FixtureDir dir;
    writeAll(dir.path("book.indd"), "layout document");
    // The raw pointer stays valid after ownership moves to the session, so the scripts sent can be
    // inspected afterwards.
    auto owned = std::make_unique<testing::RecordingRunner>();
    testing::RecordingRunner* runner = owned.get();
    // Every script gets "3", which the page counter takes as the document's page count.
    runner->defaultReply = QStringLiteral("3");
    session->setRunner(std::move(owned));
    ScopedDialogs dialogs;
    auto app = startApplication({dir.path("book.indd")}, *session, sources);
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    const QList<FileListRow> rows = app->workspace()->files().rows();
    // One row per page, so three pages give three rows and the last row shows page "3".
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[2].page, QStringLiteral("3"));
    // Exactly one script mentions the document, so it was counted once through this session.
    QCOMPARE(runner->scripts.filter(dir.path("book.indd")).size(), 1);
  }

  void theMainWindowOpensCentredOnTheScreen() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    // Centres are compared within one pixel, since halving an odd width or height rounds.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect window = app->mainWindow()->geometry();
    QVERIFY2(qAbs(window.center().x() - area.center().x()) <= 1 && qAbs(window.center().y() - area.center().y()) <= 1,
             qPrintable(QStringLiteral("window %1,%2 %3x%4 on %5,%6 %7x%8")
                            .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())
                            .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
  }

  // probe answer, process name -> message shown, name kept
  void probingTheLayoutApplication_data() {
    // 0 keeps the runner from init that reports no application; 1 installs FakeRunner with answers
    // and name.
    QTest::addColumn<int>("runner");  // 0: none, 1: fake
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("kept");
    // kept is the application name the session holds after start-up; an empty value shows the
    // stale name was cleared.
    QTest::newRow("no application") << 0 << false << QString() << true << QString();
    QTest::newRow("no answer") << 1 << false << "Adobe InDesign 2024" << true << QString();
    QTest::newRow("answers, found") << 1 << true << "Adobe InDesign 2024" << false << "Adobe InDesign 2024";
    QTest::newRow("answers, not found") << 1 << true << QString() << true << QString();
  }

  void probingTheLayoutApplication() {
    QFETCH(int, runner);
    QFETCH(bool, answers);
    QFETCH(QString, name);
    QFETCH(bool, message);
    QFETCH(QString, kept);
    IsolatedSettings settings;
    // The stale name shows that start-up always replaces the name: with the found name, or with an
    // empty one when nothing is found.
    session->setApplicationName(QStringLiteral("stale name"));
    if (runner == 1) session->setRunner(std::make_unique<FakeRunner>(answers, name));
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    // The start message appears unless the probe both answers and finds a running application.
    QCOMPARE(dialogs->messages, message ? QStringList{kStartIt} : QStringList{});
    QCOMPARE(session->applicationName(), kept);
  }

  void updateCheckOnlyWithAServer() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    QStringList asked;
    int windowsShown = 0;
    // Each call builds a fresh Application with its own check and window seams and opens it, so
    // every call is one open.
    auto runOpen = [&](bool newer) {
      Application app(*session, sources);
      app.setUpdateCheck([&](const QString& id, const QString& version) {
        asked << id + ":" + version;
        return newer;
      });
      app.setUpdateWindow([&] { ++windowsShown; });
      app.createMainWindow();
      app.open();
    };
    runOpen(true);
    // Without the environment variable the installed check is never called, even though it would
    // report a newer version.
    QCOMPARE(asked, QStringList{});  // no server configured: no request
    QCOMPARE(windowsShown, 0);
    // Any configured URL switches the check on; the check seam keeps it from being contacted.
    qputenv("PLAKATO_UPDATE_URL", "https://updates.example.invalid/");
    runOpen(false);
    // One request per open; its arguments come from the application.
    QCOMPARE(asked, QStringList{"3:221"});
    QCOMPARE(windowsShown, 0);
    // Only a newer version opens the update window, once per open.
    runOpen(true);
    QCOMPARE(asked, (QStringList{"3:221", "3:221"}));
    QCOMPARE(windowsShown, 1);
    // Without an installed check the answer is "no newer version".
    Application plain(*session, sources);
    plain.createMainWindow();
    plain.open();
    QCOMPARE(windowsShown, 1);
  }

  void launchWithDocuments() {
    IsolatedSettings settings;
    FixtureDir dir;
    testing::writeNumberedPdf(dir.path("a.pdf"), 2);
    ScopedDialogs dialogs;
    // a.pdf has two pages and takes rows 0 and 1, so b.png and c.psd follow at rows 2 and 3; no
    // reading of b.png or c.psd is needed for them to be listed.
    auto app = startApplication({dir.path("a.pdf"), dir.path("b.png"), dir.path("c.psd")}, *session, sources);
    // A launch with documents is not a plain launch, so started stays false.
    QVERIFY(!app->started());
    // The documents are read off the main thread; the launch timer runs once
    // they are all listed.
    QVERIFY(!app->mainWindow()->launchTimer()->isActive());
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    const QList<FileListRow> rows = app->workspace()->files().rows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].name, QStringLiteral("a.pdf"));
    QCOMPARE(rows[2].name, QStringLiteral("b.png"));
    QCOMPARE(rows[3].name, QStringLiteral("c.psd"));
    QVERIFY(app->mainWindow()->launchTimer()->isActive());
    QVERIFY(app->mainWindow()->launchTimer()->isSingleShot());
  }

  // A quit without a person (SIGTERM) while the documents of the launch are
  // still being counted: the window closes at once, the lists and the
  // preferences are written, nothing more is listed or said, and the
  // program's objects then go without a worker left behind.
  void quittingWhileDocumentsAreAddedEndsCleanly() {
    // Twenty thousand pages keep the counting busy long enough for the quit to land while it is
    // still under way.
    IsolatedSettings settings;
    FixtureDir dir;
    testing::writeNumberedPdf(dir.path("big.pdf"), 20000);
    // A text file would be refused with a message if it were ever reached, so an empty dialog
    // record shows the adding stopped.
    writeAll(dir.path("notes.txt"), "not a page");
    ScopedDialogs dialogs;
    auto app = startApplication({dir.path("big.pdf"), dir.path("notes.txt")}, *session, sources);
    // The files start-up wrote are removed, so their reappearance shows the quit wrote them again.
    QVERIFY(QFile::remove(preferencesFile(settings)));
    QVERIFY(QFile::remove(settings.dataHome() + "/Velmora/doririvazi/sizelist.xml"));
    QVERIFY(app->workspace()->addingDocuments());
    // Only dialogs after the quit should be recorded.
    dialogs->shown.clear();
    QSignalSpy closed(app->mainWindow(), &MainWindow::closed);
    // The window is closed at once, and the adding stops before this call returns.
    app->quitWithoutPerson();
    QCOMPARE(closed.count(), 1);
    QVERIFY(!app->workspace()->addingDocuments());
    // The size list is back after the window closes; the preferences only come after the
    // application closes.
    QVERIFY(QFile::exists(settings.dataHome() + "/Velmora/doririvazi/sizelist.xml"));
    app->close();  // what the program does once its event loop has ended
    QVERIFY(QFile::exists(preferencesFile(settings)));
    // Time for any late result from the worker to arrive and be, wrongly, listed.
    QTest::qWait(200);
    QCOMPARE(app->workspace()->files().count(), 0);
    QVERIFY(!app->mainWindow()->launchTimer()->isActive());
    // Destroying the application waits for the reading in progress to finish.
    app.reset();  // waits for the document being read, which lists nothing
    QCoreApplication::processEvents();
    QVERIFY(dialogs->shown.isEmpty());
  }

  // No documents means started is true at once and the launch timer never starts.
  void plainLaunch() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    QVERIFY(app->started());
    QVERIFY(!app->mainWindow()->launchTimer()->isActive());
    QCOMPARE(app->workspace()->files().rows().size(), 0);
    // Documents handed over later still arrive and restart the timer.
    app->openDocument(QStringLiteral("/later/x.png"));
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QCOMPARE(app->workspace()->files().rows().size(), 1);
    QVERIFY(app->mainWindow()->launchTimer()->isActive());
    QVERIFY(app->started());
  }

  // An empty path is dropped before any adding, so the timer stays off and nothing is listed.
  void anEmptyDocumentIsIgnored() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, *session, sources);
    app->openDocument(QString());
    QVERIFY(!app->mainWindow()->launchTimer()->isActive());
    QCOMPARE(app->workspace()->files().rows().size(), 0);
  }

  // These dialogs are installed by hand, and the previous ones are put back before the checks, so
  // the object on the stack is never left in use.
  void theTimerIsOffWhileADocumentIsAdded() {
    IsolatedSettings settings;
    TimerWatchingDialogs dialogs;
    Dialogs* before = setDialogs(&dialogs);
    auto app = startApplication({}, *session, sources);
    // Drops the probe message from start-up, so only messages shown while documents are added
    // remain.
    dialogs.timerRunning.clear();
    app->openDocument(QStringLiteral("/first/a.png"));
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QVERIFY(app->mainWindow()->launchTimer()->isActive());
    // The refusal's message is shown while the timer is stopped for the adding.
    app->openDocument(QStringLiteral("/refused/notes.txt"));  // shows a message while it is added
    QVERIFY(!app->mainWindow()->launchTimer()->isActive());
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    setDialogs(before);
    // One message, and the timer was stopped when it appeared.
    QCOMPARE(dialogs.timerRunning, QList<bool>{false});
    // A refused document still restarts the timer.
    QVERIFY(app->mainWindow()->launchTimer()->isActive());
  }

  // A document handed over while the timer runs stops it while it is
  // added, and starts it anew, for its whole period, once it is listed.
  void everyDocumentRestartsTheFullPeriod() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    // Listing the first document starts the timer, which is the state the next document must
    // interrupt.
    auto app = startApplication({QStringLiteral("/a/1.png")}, *session, sources);
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QTimer* timer = app->mainWindow()->launchTimer();
    QVERIFY(timer->isActive());
    app->openDocument(QStringLiteral("/a/2.png"));
    QVERIFY(!timer->isActive());
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QVERIFY(timer->isActive());
    // The whole period is 2000 ms, single shot, restarted after each document rather than resumed.
    QCOMPARE(timer->interval(), 2000);
    QVERIFY(timer->isSingleShot());
  }

  void theTimerFiresOnceAfterTheLastDocument() {
    IsolatedSettings settings;
    // The automatic run is on, so the timer's firing turns into an unattended run request.
    writeAll(preferencesFile(settings), preferencesBytes(StartupPreferences{"1", "毎朝", "0"}));
    ScopedDialogs dialogs;
    auto app = startApplication({QStringLiteral("/a/1.png"), QStringLiteral("/a/2.png"), QStringLiteral("/a/3.png")}, *session, sources);
    QSignalSpy fired(app->mainWindow()->launchTimer(), &QTimer::timeout);
    // Waits for the first firing; the extra 100 ms that follows would catch a second one.
    QVERIFY(fired.wait(testing::deadlineMs()));
    QTest::qWait(100);
    QCOMPARE(fired.count(), 1);
    // Three documents, but one firing and so one request.
    QCOMPARE(app->unattendedRunRequests(), 1);
    QVERIFY(!app->mainWindow()->launchTimer()->isActive());
  }

  // automatic-run flag, plain launch -> the unattended run is asked for
  void whenTheTimerStartsTheUnattendedRun_data() {
    // Only the exact text "1" turns the run on; an empty or other value does not.
    QTest::addColumn<QString>("autoRun");
    QTest::addColumn<bool>("plainLaunch");
    QTest::addColumn<int>("requests");
    QTest::newRow("on, with documents") << "1" << false << 1;
    QTest::newRow("off, with documents") << "0" << false << 0;
    QTest::newRow("on, plain launch") << "1" << true << 0;
    QTest::newRow("empty flag") << "" << false << 0;
    QTest::newRow("other text") << "yes" << false << 0;
  }

  void whenTheTimerStartsTheUnattendedRun() {
    QFETCH(QString, autoRun);
    QFETCH(bool, plainLaunch);
    QFETCH(int, requests);
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication(plainLaunch ? QStringList{} : QStringList{QStringLiteral("/a/1.png")}, *session, sources);
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    // Set after the documents are listed, so the preferences read at start-up play no part.
    app->setPreferences(StartupPreferences{autoRun, "T", "0"});
    // The request alone is looked at here, not the run.
    QObject::disconnect(app.get(), &Application::unattendedRunRequested, nullptr, nullptr);
    QSignalSpy requested(app.get(), &Application::unattendedRunRequested);
    // Called directly, so the test does not wait out the timer's period.
    app->mainWindow()->launchTimerFired();
    QCOMPARE(app->unattendedRunRequests(), requests);
    QCOMPARE(requested.count(), requests);
    // After a launch with documents every later batch asks again.
    app->mainWindow()->launchTimerFired();
    // Each firing after a launch with documents asks again, so two firings give twice the count.
    QCOMPARE(app->unattendedRunRequests(), 2 * requests);
  }

  void oneMainWindowOnly() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({QStringLiteral("/a/1.png")}, *session, sources);
    MainWindow* first = app->mainWindow();
    // A second creation returns the window that already exists.
    QCOMPARE(app->createMainWindow(), first);
    app->openDocument(QStringLiteral("/a/2.png"));
    QCOMPARE(app->mainWindow(), first);
    int windows = 0;
    // Counts top-level MainWindows; handing over another document must not have made a new one.
    for (QWidget* top : QApplication::topLevelWidgets()) windows += qobject_cast<MainWindow*>(top) ? 1 : 0;
    QCOMPARE(windows, 1);
  }
};

// Gives the test its own main function, which makes the application object before the tests run.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"

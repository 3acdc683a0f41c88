// Qt's own file dialogs as the program shows them from the main window: in
// Japanese (Qt's translations, loaded as at start-up), opening in the
// documents folder at first and afterwards in the folder last chosen, never
// in the process's working folder. Qt's own (not the desktop's) dialog, as
// under offscreen.

#include <QtTest>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "app/application.h"
#include "app/qttranslations.h"
#include "app/startup.h"
#include "app/widgetdialogs.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "standin/runnerchoice.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "support/modaldialog.h"
#include "support/scripteddialogs.h"
#include "workspace/workspace.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// Kana or kanji in the text.
bool isJapanese(const QString& text) {
  for (const QChar c : text) {
    if ((c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)) {
      return true;
    }
  }
  return false;
}

QString labelText(QFileDialog* dialog, const char* name) {
  const QLabel* label = dialog->findChild<QLabel*>(QLatin1String(name));
  return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

// Points an environment variable elsewhere for the lifetime of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    previous_ = qgetenv(name);
    qputenv(name, QFile::encodeName(value));
  }
  ~ScopedVariable() { had_ ? qputenv(name_, previous_) : qunsetenv(name_); }

 private:
  const char* name_;
  bool had_;
  QByteArray previous_;
};

}  // namespace

class JapaneseFileDialogsTest : public QObject {
  Q_OBJECT

  OpenedSources sources;

  LayoutSession session;

 private slots:
  void initTestCase() {
    applyApplicationLook();
    qunsetenv("PLAKATO_SCRIPT_RUNNER");
    installChosenScriptRunner(session, sources);
  }

  // Without the catalogue the program runs on in English.
  void missingTranslationsAreNoObstacle() {
    QTemporaryDir empty;
    QVERIFY(!installQtTranslations(empty.path()));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  }

  void openDialogInJapaneseStartsInDocumentsThenTheFolderLastUsed() {
    QVERIFY2(installQtTranslations(), "qt6-translations-l10n (scripts/install-deps.sh) provides qtbase_ja.qm");
    FixtureDir home;
    QVERIFY(QDir().mkpath(home.path("Documents")));
    QVERIFY(QDir().mkpath(home.path("work")));
    QVERIFY(QDir().mkpath(home.path("jobs")));
    const ScopedVariable homeVariable("HOME", home.root());
    const ScopedVariable config("XDG_CONFIG_HOME", home.path("config"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(documents, home.path("Documents"));
    writeNumberedPdf(home.path("jobs/brochure.pdf"), 2);
    // The process works in another folder, which no dialog may start in.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.path("work")));

    IsolatedSettings settings;
    ScopedDialogs scripted;  // the start-up says nothing with the stand-in
    auto app = startApplication({}, session, sources);
    MainWindowControls c(app->mainWindow());
    QCOMPARE(scripted->messages, QStringList{});
    WidgetDialogs onScreen;
    Dialogs* previous = setDialogs(&onScreen);

    // The first dialog: Qt's labels in Japanese, the program's own captions,
    // the documents folder.
    QString lookIn, fileType, cancel, accept, folder;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      lookIn = labelText(dialog, "lookInLabel");
      fileType = labelText(dialog, "fileTypeLabel");
      const auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      cancel = buttons ? buttons->button(QDialogButtonBox::Cancel)->text() : QString();
      accept = buttons ? buttons->button(QDialogButtonBox::Open)->text() : QString();
      folder = dialog->directory().absolutePath();
      dialog->selectFile(home.path("jobs/brochure.pdf"));
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    c.openFileButton->click();
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QVERIFY2(isJapanese(lookIn) && !lookIn.contains(QLatin1String("Look in")), qPrintable(lookIn));
    QVERIFY2(isJapanese(fileType) && !fileType.contains(QLatin1String("Files of type")), qPrintable(fileType));
    QCOMPARE(cancel, QStringLiteral("キャンセル"));
    QCOMPARE(accept, QStringLiteral("選択"));
    QCOMPARE(folder, documents);
    QCOMPARE(app->workspace()->files().count(), 2);

    // The next one opens where the last file was chosen.
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      folder = dialog->directory().absolutePath();
      dialog->reject();
    });
    c.openFileButton->click();
    QCOMPARE(folder, home.path("jobs"));

    setDialogs(previous);
    app->mainWindow()->close();
    app.reset();
    QDir::setCurrent(before);
  }
};

QTEST_MAIN(JapaneseFileDialogsTest)
#include "tst_japanesefiledialogs.moc"

// The file preview asks the PDF reader's questions once per file: a page
// whose every drawing the library reports again and again asks one question
// however often it is looked at, and the answer holds until rows are added
// to the list or removed from it. The add keeps asking per reading. A form
// with Japanese values and no font for them asks nothing: the preview draws
// its fields as the export prints them (which leaves out the characters no
// font has and names them after the run), not the library.
//
// The test runs with a font configuration of its own that holds no font at
// all (FONTCONFIG_FILE, set before anything reads fontconfig's), so that no
// font has the form's characters, whatever the machine has installed.

#include <QtTest>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/startup.h"
#include "app/windowwiring.h"
#include "common/pictures.h"
#include "diagrams/ui/previewredraw.h"
#include "indesign/layoutsession.h"
#include "pdfread/pdfpagereader.h"
#include "support/fixtures.h"
#include "support/deadlines.h"
#include "support/mainwindowcontrols.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using plakato::testing::addDocumentAndWait;

namespace {

const QString kWarning = QStringLiteral("A warning occurred while processing your PDF code.");
const QString kUnknownOperator = QStringLiteral("Unknown operator");

// A page of 300 pt whose content holds a dozen operators the PDF library
// does not know: it reports each at every drawing, and nothing when it
// counts the pages.
QByteArray pdfWarnedAtEveryDrawing() {
  QByteArray content = "0 0 1 rg 20 20 260 260 re f";
  for (int i = 0; i < 12; ++i) content += " zz" + QByteArray::number(i);
  return plakato::testing::handwrittenPdf(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>"},
       {4, "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream"}});
}

// A page of the numbered fixture, its catalog holding an illegal character:
// the library reports it each time the file is opened, and reads it.
QByteArray pdfWarnedAtOpening() {
  using plakato::testing::PdfObject;
  return plakato::testing::handwrittenPdf(
      {{1, "<< /Type /Catalog /Pages 2 0 R /X ) >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}});
}

}  // namespace

class FilePreviewQuestionsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<plakato::testing::IsolatedSettings> settings;
  std::unique_ptr<plakato::testing::ScopedDialogs> dialogs;
  plakato::LayoutSession session;
  std::unique_ptr<plakato::testing::WorkspaceWindow> made;
  std::unique_ptr<plakato::testing::FixtureDir> dir;
  Workspace* workspace = nullptr;
  MainWindow* window = nullptr;
  plakato::testing::MainWindowControls& c() { return made->controls; }
  QImage canvas() { return c().previewCanvas->backdrop(); }
  qsizetype questions() { return (*dialogs)->buttonDialogs.size(); }
  PreviewRedraw* redraw() { return window->findChild<PreviewRedraw*>(); }
  // Selects the row and waits for its page to be drawn.
  bool look(int row) {
    window->selectOnlyFileListRow(row);
    return QTest::qWaitFor([this] { return !redraw()->fileRenderer().pending(); }, plakato::testing::deadlineMs());
  }
  bool showsNoImage() {
    return canvas().convertToFormat(QImage::Format_ARGB32) ==
           pictures::NoImage().convertToFormat(QImage::Format_ARGB32);
  }

 private slots:
  void initTestCase() { applyApplicationLook(); }
  void init() {
    settings = std::make_unique<plakato::testing::IsolatedSettings>();
    dialogs = std::make_unique<plakato::testing::ScopedDialogs>();
    dir = std::make_unique<plakato::testing::FixtureDir>();
    made = std::make_unique<plakato::testing::WorkspaceWindow>();
    workspace = &made->workspace;
    window = &made->window;
    wireMainWindow(*window, *workspace, session);
    window->show();
  }
  void cleanup() {
    made.reset();
    dir.reset();
    dialogs.reset();
    settings.reset();
  }

  void aWarnedPageAsksOnce_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("Continue") << 0 << true;
    QTest::newRow("Ignore warnings") << 1 << true;
    QTest::newRow("Cancel") << 2 << false;
  }
  void aWarnedPageAsksOnce() {
    QFETCH(int, button);
    QFETCH(bool, drawn);
    const QString form = dir->path(QStringLiteral("warned.pdf"));
    const QString picture = dir->path(QStringLiteral("green.png"));
    plakato::testing::writeBytes(form, pdfWarnedAtEveryDrawing());
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(picture));
    // The reader alone asks at every operator it does not know.
    (*dialogs)->buttonAnswers << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0;
    QVERIFY(!PdfPageReader().renderPage(form, 1).isNull());
    QVERIFY2(questions() >= 10, qPrintable(QString::number(questions())));
    QVERIFY((*dialogs)->buttonDialogs[0].explanation.contains(kUnknownOperator));
    (*dialogs)->buttonDialogs.clear();
    (*dialogs)->buttonAnswers.clear();

    QVERIFY(addDocumentAndWait(window, form));
    QVERIFY(addDocumentAndWait(window, picture));
    QCOMPARE(questions(), 0);  // counting pages draws nothing
    c().filePreviewCheck->setChecked(true);
    for (int i = 0; i < 4; ++i) (*dialogs)->buttonAnswers << button;

    // The first look asks once, in the reader's words.
    QVERIFY(look(0));
    QCOMPARE(questions(), 1);
    const ButtonDialog& asked = (*dialogs)->buttonDialogs[0];
    QCOMPARE(asked.message, kWarning);
    QVERIFY2(asked.explanation.contains(kUnknownOperator), qPrintable(asked.explanation));
    QCOMPARE(asked.buttons, QStringList({"Continue", "Ignore warnings", "Cancel"}));
    QCOMPARE(!showsNoImage(), drawn);
    QCOMPARE(c().sheetLabel->text(), drawn ? QStringLiteral("サイズ : 幅 : 105.8mm 縦 : 105.8mm") : QString());
    // Later looks, and redraws for settings, take the same answer.
    QVERIFY(look(1));
    QVERIFY(!showsNoImage());
    QVERIFY(look(0));
    c().modeTabs->setCurrentIndex(2);
    QVERIFY(QTest::qWaitFor([this] { return !redraw()->fileRenderer().pending(); }, plakato::testing::deadlineMs()));
    QCOMPARE(questions(), 1);
    QCOMPARE(!showsNoImage(), drawn);
    // A row added: asked anew, once.
    window->addBlankPage();
    for (const int row : {1, 0, 1, 0}) QVERIFY(look(row));
    QCOMPARE(questions(), 2);
    QCOMPARE(!showsNoImage(), drawn);
    // A row removed: asked anew.
    workspace->files().remove({2});
    for (const int row : {1, 0}) QVERIFY(look(row));
    QCOMPARE(questions(), 3);
  }

  // A form whose values no font has (every character of them the library
  // would report as it lays them out) is drawn as the export prints it:
  // its fields without the characters left out, and nothing asked.
  void aJapaneseFormWithoutFontsAsksNothing() {
    const QString form = dir->path(QStringLiteral("form.pdf"));
    plakato::testing::writeJapaneseForm(form, 4);
    QVERIFY(addDocumentAndWait(window, form));
    c().filePreviewCheck->setChecked(true);
    QVERIFY(look(0));
    QCOMPARE(questions(), 0);
    QVERIFY(!showsNoImage());
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("サイズ : 幅 : 105.8mm 縦 : 105.8mm"));
  }

  // The add asks at every reading, as before: the preview's answer does not
  // stand for it.
  void theAddAsksPerReading() {
    const QString path = dir->path(QStringLiteral("warned.pdf"));
    plakato::testing::writeBytes(path, pdfWarnedAtOpening());
    QVERIFY(addDocumentAndWait(window, path));
    const qsizetype byTheAdd = questions();
    QVERIFY(byTheAdd >= 1);
    QCOMPARE((*dialogs)->buttonDialogs[0].message, kWarning);
    c().filePreviewCheck->setChecked(true);
    QVERIFY(look(0));
    c().modeTabs->setCurrentIndex(3);  // a redraw: the page again
    QVERIFY(QTest::qWaitFor([this] { return !redraw()->fileRenderer().pending(); }, plakato::testing::deadlineMs()));
    QCOMPARE(questions(), byTheAdd + 1);  // the preview's one question
    QVERIFY(!showsNoImage());
    QVERIFY(addDocumentAndWait(window, path));
    QCOMPARE(questions(), 2 * byTheAdd + 1);
  }
};

int main(int argc, char** argv) {
  // Before anything reads fontconfig's configuration (Qt's fonts, the PDF
  // library's): a configuration of no font at all.
  QTemporaryDir fonts;
  QDir(fonts.path()).mkpath(QStringLiteral("none"));
  QFile configuration(fonts.filePath(QStringLiteral("fonts.conf")));
  if (!fonts.isValid() || !configuration.open(QIODevice::WriteOnly)) return 2;
  configuration.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n  <dir>" +
                      QFile::encodeName(fonts.filePath(QStringLiteral("none"))) + "</dir>\n  <cachedir>" +
                      QFile::encodeName(fonts.filePath(QStringLiteral("cache"))) + "</cachedir>\n</fontconfig>\n");
  configuration.close();
  qputenv("FONTCONFIG_FILE", QFile::encodeName(configuration.fileName()));
  QApplication application(argc, argv);
  FilePreviewQuestionsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_filepreviewquestions.moc"

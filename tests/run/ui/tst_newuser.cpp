// The main road as a new user walks it, against the stand-in page-layout
// application: start the program, add a PDF with "ファイルを開く", choose
// single pages, A4 and a 3 mm bleed, switch PDF export on, pick [プレス品質]
// and the folders in the sheet, press "貼込". The PDF must appear in the
// folder under the composed name, its pages A4 plus the bleed with the right
// source page on each, and the one outcome message must say so. A file's
// content decides its kind on this road too.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "app/application.h"
#include "app/startup.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "support/mainwindowcontrols.h"
#include "run/ui/outputsettingssheet.h"
#include "run/ui/windowruncontrol.h"
#include "standin/runnerchoice.h"
#include "workspace/workspace.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// A numbered PDF of A4 pages.
void writeA4Pdf(const QString& path, int pages) {
  NumberedPdfOptions a4;
  a4.trimWidthMm = 210;
  a4.trimHeightMm = 297;
  writeNumberedPdf(path, pages, a4);
}

}  // namespace

class NewUserTest : public QObject {
  Q_OBJECT

  OpenedSources sources;

  LayoutSession session;  // the program's

 private slots:
  void initTestCase() {
    applyApplicationLook();
    qunsetenv("PLAKATO_SCRIPT_RUNNER");  // the default: the stand-in
    installChosenScriptRunner(session, sources);  // as the program's start-up does
  }

  void singlePagesOnA4WithBleedExportedAndSaved() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    FixtureDir dir;
    writeA4Pdf(dir.path("brochure.pdf"), 3);
    QVERIFY(QDir().mkpath(dir.path("pdf")));
    QVERIFY(QDir().mkpath(dir.path("indd")));

    // Start the program: the stand-in answers, so nothing is said.
    auto app = startApplication({}, session, sources);
    MainWindow* window = app->mainWindow();
    MainWindowControls c(window);
    QCOMPARE(dialogs->messages, QStringList{});
    QVERIFY(!session.applicationName().isEmpty());

    // Add the PDF: one row per page.
    dialogs->fileAnswers.enqueue(dir.path("brochure.pdf"));
    c.openFileButton->click();
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QCOMPARE(app->workspace()->files().count(), 3);

    // Single pages, A4, a 3 mm bleed.
    c.singlePageButton->click();
    c.paperSizePopup->setCurrentIndex(c.paperSizePopup->findText(QStringLiteral("A4")));
    QCOMPARE(c.heightField->text(), QStringLiteral("297"));
    QCOMPARE(c.widthField->text(), QStringLiteral("210"));
    c.bleedOnButton->click();
    c.bleedField->setText(QStringLiteral("3"));

    // PDF export on: the sheet; [プレス品質], the PDF folder, the document folder.
    c.exportPdfCheck->click();
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(window);
    QVERIFY(sheet);
    const int press = sheet->presetPopup()->findText(QStringLiteral("[プレス品質]"));
    QVERIFY2(press >= 0, "the stand-in offers [プレス品質]");
    sheet->presetPopup()->setCurrentIndex(press);
    dialogs->folderAnswers.enqueue(dir.path("pdf"));
    sheet->pdfFolderButton()->click();
    dialogs->folderAnswers.enqueue(dir.path("indd"));
    sheet->inddFolderButton()->click();
    sheet->storeButton()->click();
    QCOMPARE(dialogs->messages, QStringList{});
    QVERIFY(c.exportPdfCheck->isChecked());

    // 貼込.
    c.runButton->click();
    QCOMPARE(dialogs->messages, QStringList{"PDFの書出し、およびIndd書類の保存を完了しました。"});

    // The composed name: the first file's name, the date and the time.
    const QString name = app->runControl()->lastReport().outputName;
    QVERIFY2(QRegularExpression(QStringLiteral("^brochure\\d{14}$")).match(name).hasMatch(), qPrintable(name));
    QCOMPARE(QDir(dir.path("pdf")).entryList(QDir::Files), QStringList{name + ".pdf"});
    QCOMPARE(QDir(dir.path("indd")).entryList(QDir::Files), QStringList{name + ".indd"});

    // Every page A4 plus 3 mm on each side, its source page upright in the
    // trim area and the source's bleed in the document's bleed.
    const QString pdf = dir.path("pdf/" + name + ".pdf");
    QCOMPARE(pdfPageCount(pdf), 3);
    constexpr double dpi = 60;
    for (int page = 1; page <= 3; ++page) {
      const QRectF box = pdfMediaBox(pdf, page);
      QVERIFY(qAbs(box.width() / kPointsPerMm - 216) < 0.05);
      QVERIFY(qAbs(box.height() / kPointsPerMm - 303) < 0.05);
      const QImage image = renderPdfPage(pdf, page, dpi);
      const QPoint trimTopLeft = mmToPixel(3, 3, dpi);
      const QPoint trimBottomRight = mmToPixel(213, 300, dpi);
      const PlacedPage shown = identifyPlacedPage(image, QRectF(trimTopLeft, trimBottomRight), 3);
      QCOMPARE(shown.page, page);
      QCOMPARE(shown.rotation, 0);
      QVERIFY(coloursClose(sampleColour(image, mmToPixel(1.5, 150, dpi)), bleedColour(page)));
    }
    QString check;
    QVERIFY2(qpdfCheck(pdf, &check), qPrintable(check));
  }

  // A PDF that came with the name of a TIFF is listed page by page and each
  // page is placed: what the file holds decides, not its name.
  void aPdfNamedAsAnImageIsListedAndPlacedAsAPdf() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    FixtureDir dir;
    writeA4Pdf(dir.path("x.tif"), 4);
    QVERIFY(QDir().mkpath(dir.path("pdf")));
    auto app = startApplication({}, session, sources);
    MainWindow* window = app->mainWindow();
    MainWindowControls c(window);
    dialogs->fileAnswers.enqueue(dir.path("x.tif"));
    c.openFileButton->click();
    QVERIFY(waitForDocumentsAdded(*app->workspace()));
    QCOMPARE(app->workspace()->files().count(), 4);
    QCOMPARE(app->workspace()->files().row(3).page, QStringLiteral("4"));

    c.paperSizePopup->setCurrentIndex(c.paperSizePopup->findText(QStringLiteral("A4")));
    c.bleedOffButton->click();
    c.exportPdfCheck->click();
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(window);
    QVERIFY(sheet);
    sheet->presetPopup()->setCurrentIndex(sheet->presetPopup()->findText(QStringLiteral("[高品質印刷]")));
    dialogs->folderAnswers.enqueue(dir.path("pdf"));
    sheet->pdfFolderButton()->click();
    sheet->noInddSaveBox()->setChecked(true);
    sheet->storeButton()->click();
    c.runButton->click();
    QCOMPARE(dialogs->messages, QStringList{"PDFの書出しを完了しました。"});

    const QString pdf = dir.path("pdf/" + app->runControl()->lastReport().outputName + ".pdf");
    QCOMPARE(pdfPageCount(pdf), 4);
    constexpr double dpi = 40;
    for (int page = 1; page <= 4; ++page) {
      const QImage image = renderPdfPage(pdf, page, dpi);
      QCOMPARE(identifyPlacedPage(image, QRectF(QPointF(0, 0), mmToPixel(210, 297, dpi)), 4).page, page);
    }
  }
};

QTEST_MAIN(NewUserTest)
#include "tst_newuser.moc"

// The stand-in's document window, the real window over a stand-in of its
// own: a run with the export switch off leaves its document listed with its
// pages; a document left open after a run is drawn from the run's own PDF
// when that PDF shows its spreads as they are, else from the window's own
// export, which never runs on the main thread, and a drawing of an earlier
// state is never shown; export from the window gives the pages an export by
// script gives; save, close and reopen go round; the pages are drawn again
// only when the document changed, and a spread that cannot be drawn is not
// drawn again and again; closing an unsaved document asks; the window
// follows the scripts that bring the stand-in or the program forward.

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>

#include "common/ui/messagetext.h"
#include "indesign/layoutsession.h"
#include "indesign/scripttexts.h"
#include "pdfread/pdfpages.h"
#include "run/ui/runwindow.h"
#include "standin/composedscripts.h"
#include "standin/document/documentfile.h"
#include "standin/document/keptdocuments.h"
#include "standin/script/standinrunner.h"
#include "standin/ui/documentwindow.h"
#include "standin/ui/spreadpictures.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/laidoutlines.h"
#include "support/scripteddialogs.h"
#include "support/standinapplication.h"

using namespace plakato;
using namespace plakato::testing;
using standin::Application;

namespace {

// A label's text as a person reads it: without the word joiners the
// program puts in for the line breaking, its spaces that do not break as
// spaces.
QString shownText(const QLabel* label) {
  return withoutWordJoiners(label->text()).replace(QChar(0x00A0), QLatin1Char(' '));
}

QString composed(const ComposedScript& script) {
  if (script.refused()) qWarning("refused: %s", qPrintable(script.refusal));
  return script.source;
}

// A placement of page `sourcePage` of file on document page `page`, in a
// frame of the given edges (mm), centred at 100 %.
PlacementRequest placement(const QString& file, int page, int sourcePage, double left, double top,
                           double right, double bottom) {
  PlacementRequest r = standin::testing::placementRequest(file);
  r.target = page;
  r.sourcePage = sourcePage;
  r.fit = FitMode::ScaleAndCentre;
  r.frame = FrameEdges{left, top, right, bottom};
  return r;
}

// The program's exporter, counting the exports it is asked for and those
// asked for on the main thread; while it is gated, each export waits to be
// let through (letThrough()).
class CountingExporter : public standin::PdfExporter {
 public:
  explicit CountingExporter(standin::PdfExporter& exporter) : exporter_(exporter) {}
  bool exportPdf(Application& application, const standin::Document& document, const QString& path,
                 const QString& presetName, QString* error, QList<LeftOutPage>* leftOut) override {
    ++count;
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++onMainThread;
    if (gated) gate_.acquire();
    return exporter_.exportPdf(application, document, path, presetName, error, leftOut);
  }
  void letThrough(int exports) { gate_.release(exports); }
  std::atomic<int> count{0};
  std::atomic<int> onMainThread{0};
  std::atomic<bool> gated{false};

 private:
  standin::PdfExporter& exporter_;
  QSemaphore gate_;
};

// The window over an application of its own, with the program's exporter
// (the window's exports counted), scripted dialogs and a numbered A4 source
// of three pages.
struct Stand {
  IsolatedSettings settings;
  ScopedDialogs dialogs;
  FixtureDir dir;
  plakato::testing::StandInApplication app;
  std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  standin::StandInRunner runner{app, *exporter};
  CountingExporter windowExports{*exporter};
  std::unique_ptr<DocumentWindow> window;
  QString source = dir.path(QStringLiteral("source.pdf"));

  Stand() {
    NumberedPdfOptions options;
    options.trimWidthMm = 210;
    options.trimHeightMm = 297;
    writeNumberedPdf(source, 3, options);
    window = std::make_unique<DocumentWindow>(app, windowExports, standin::keptDocumentsFolder());
    window->resize(820, 560);
  }
  // The window waits for no export that a failed check left at the gate.
  ~Stand() {
    windowExports.gated = false;
    windowExports.letThrough(100);
  }

  QString run(const ComposedScript& script) { return runner.run(composed(script)); }

  // An A4 document of `pages` single pages with a 3 mm bleed, page n showing
  // source page n inside a frame inset by 20 mm; the window shows it (as it
  // would a moment later).
  void makeDocument(int pages) {
    QCOMPARE(run(composeSinglePageDocument(Application::kName, SinglePageDocumentRequest{pages, 210, 297, 3})),
             QStringLiteral("true"));
    for (int page = 1; page <= pages; ++page) {
      QCOMPARE(run(composePlacement(Application::kName, placement(source, page, page, 20, 20, 190, 277))),
               QStringLiteral("true"));
    }
    window->refresh();
  }

  // A document of `spreads` two-page spreads of 148 × 210 mm with a 3 mm
  // bleed: source page 3 over the left page of spread 1 and source page 1
  // over the right page of spread `rightOn`, each frame reaching into the
  // bleed.
  void makeSpreadDocument(int spreads, int rightOn) {
    QCOMPARE(run(composeSpreadDocument(Application::kName,
                                       SpreadDocumentRequest{spreads, 148, 210, BindingSide::Left, 3})),
             QStringLiteral("true"));
    PlacementRequest left = placement(source, 1, 3, -3, -3, 148, 213);
    left.placeOn = PlaceOn::Spread;
    PlacementRequest right = placement(source, rightOn, 1, 148, -3, 299, 213);
    right.placeOn = PlaceOn::Spread;
    QCOMPARE(run(composePlacement(Application::kName, left)), QStringLiteral("true"));
    QCOMPARE(run(composePlacement(Application::kName, right)), QStringLiteral("true"));
  }

  // Waits until the pictures of the document shown are there (they are
  // drawn off the main thread); false when they never come.
  bool waitForPictures(DocumentWindow* shown = nullptr) const {
    DocumentWindow* w = shown ? shown : window.get();
    return QTest::qWaitFor([w] { return w->pictures()->hasPages(); }, deadlineMs());
  }

  QTreeWidget* list() const { return window->documentList(); }
  QComboBox* presetPopup() const { return window->findChild<QComboBox*>(QStringLiteral("presetPopup")); }
  QCheckBox* outlineCheck() const { return window->findChild<QCheckBox*>(QStringLiteral("frameOutlineCheck")); }
  // The rows of the document list: name, page count, state.
  QStringList row(int i) const {
    const QTreeWidgetItem* item = list()->topLevelItem(i);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
  }
};

// Pages of two PDFs drawn alike, page by page.
void compareRenderedPages(const QString& expected, const QString& actual) {
  const int pages = pdfPageCount(expected);
  QVERIFY(pages > 0);
  QCOMPARE(pdfPageCount(actual), pages);
  for (int page = 1; page <= pages; ++page) {
    QCOMPARE(pdfMediaBox(actual, page), pdfMediaBox(expected, page));
    const QImage a = renderPdfPage(expected, page, 36);
    const QImage b = renderPdfPage(actual, page, 36);
    QVERIFY(!a.isNull());
    QCOMPARE(b, a);
  }
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The colour in the picture at a point given as fractions of its size.
QColor colourAt(const QImage& picture, double x, double y) {
  return sampleColour(picture, QPoint(int(x * picture.width()), int(y * picture.height())));
}

}  // namespace

class DocumentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(!standin::keptDocumentFiles(standin::keptDocumentsFolder()).size()); }

  void aRunWithTheSwitchOffLeavesTheDocumentListedWithItsPages() {
    Stand stand;
    RunWindow runWindow;  // a main window wired as the program wires it
    runWindow.runControl->setLayoutScripts(nullptr);  // the real layout application: the stand-in
    runWindow.session.setRunner(std::make_unique<standin::StandInRunner>(stand.app, *stand.exporter));
    runWindow.session.setApplicationName(Application::kName);
    QSignalSpy programForward(stand.window.get(), &DocumentWindow::programBroughtToFront);
    for (int page = 1; page <= 3; ++page) {
      runWindow.workspace.files().append(
          FileListRow{QString(), QStringLiteral("source.pdf"), QString::number(page), stand.source});
    }
    runWindow.window->renumberFileList();
    runWindow.c().heightField->setText(QStringLiteral("297"));
    runWindow.c().widthField->setText(QStringLiteral("210"));
    QVERIFY(!runWindow.c().exportPdfCheck->isChecked());
    QVERIFY(!stand.window->isVisible());

    runWindow.c().runButton->click();
    QCOMPARE(runWindow.dialogs->messages, QStringList{QStringLiteral("貼り込み完了しました。")});
    // The scripts brought the stand-in forward, and the run's end the program.
    QVERIFY(stand.window->isVisible());
    QVERIFY(programForward.count() >= 1);

    QTRY_COMPARE_WITH_TIMEOUT(stand.list()->topLevelItemCount(), 1, deadlineMs());
    QCOMPARE(stand.row(0), (QStringList{"名称未設定-1", "3", DocumentWindow::kUnsavedCaption}));
    QTRY_COMPARE_WITH_TIMEOUT(stand.window->pictures()->rowCount(), 3, deadlineMs());
    QVERIFY(stand.waitForPictures());
    for (int page = 1; page <= 3; ++page) {
      const QImage picture = stand.window->pictures()->picture(page - 1);
      QVERIFY(!picture.isNull());
      QVERIFY(picture.width() <= stand.window->pictures()->bound().width());
      QVERIFY(picture.height() <= stand.window->pictures()->bound().height());
      // Beside the page number, below the white quarter: the page's own colour.
      QVERIFY2(coloursClose(colourAt(picture, 0.75, 0.75), pageColour(page)), qPrintable(QString::number(page)));
    }
    QCOMPARE(stand.window->pictures()->data(stand.window->pictures()->index(1)).toString(), QStringLiteral("2"));
  }

  // A document left open after a run that exported it is drawn from the
  // run's own PDF while that PDF shows the document's spreads as they are
  // (its pages are the spreads with the bleed, and it is still the file
  // written): nothing is exported again. Otherwise the window exports the
  // document itself, never on the main thread. Either way each picture
  // shows its spread's pages.
  void aDocumentLeftOpenAfterARunIsDrawnFromTheRunsExport_data() {
    QTest::addColumn<bool>("spreads");    // a document of one two-page spread, else two single pages
    QTest::addColumn<QString>("preset");  // of the run's export; empty for none
    QTest::addColumn<bool>("writtenOver");  // the run's PDF replaced after the run
    QTest::addColumn<int>("windowExports");
    QTest::newRow("spread exported as spreads") << true << standin::kPresetSpreads << false << 0;
    QTest::newRow("single pages exported with the bleed") << false << standin::kPresetPress << false << 0;
    QTest::newRow("single pages exported as spreads") << false << standin::kPresetSpreads << false << 0;
    QTest::newRow("spread exported as pages") << true << standin::kPresetPress << false << 1;
    QTest::newRow("single pages exported at the trim") << false << standin::kPresetHighQuality << false << 1;
    QTest::newRow("the run's PDF written over") << true << standin::kPresetSpreads << true << 1;
    QTest::newRow("not exported") << true << QString() << false << 1;
  }
  void aDocumentLeftOpenAfterARunIsDrawnFromTheRunsExport() {
    QFETCH(bool, spreads);
    QFETCH(QString, preset);
    QFETCH(bool, writtenOver);
    QFETCH(int, windowExports);
    Stand stand;
    // Where each picture shows which source page: (picture, x, y as
    // fractions of the picture, source page).
    struct Probe {
      int picture;
      double x, y;
      int sourcePage;
    };
    QList<Probe> probes;
    if (spreads) {
      stand.makeSpreadDocument(1, 1);  // source page 3 on the left, 1 on the right
      if (QTest::currentTestFailed()) return;
      probes = {{0, 0.375, 0.75, 3}, {0, 0.875, 0.75, 1}};
    } else {
      QCOMPARE(stand.run(composeSinglePageDocument(Application::kName, SinglePageDocumentRequest{2, 210, 297, 3})),
               QStringLiteral("true"));
      for (int page = 1; page <= 2; ++page) {
        QCOMPARE(stand.run(composePlacement(Application::kName, placement(stand.source, page, page + 1, 20, 20, 190, 277))),
                 QStringLiteral("true"));
      }
      probes = {{0, 0.75, 0.75, 2}, {1, 0.75, 0.75, 3}};
    }
    const QString runPdf = stand.dir.path("run.pdf");
    if (!preset.isEmpty()) {
      QCOMPARE(stand.run(composePdfExport(Application::kName, runPdf, preset)), QStringLiteral("true"));
    }
    if (writtenOver) {
      // As many pages, none of them the document's.
      NumberedPdfOptions other;
      other.trimWidthMm = 302;
      other.trimHeightMm = 216;
      writeNumberedPdf(runPdf, 1, other);
    }
    const QByteArray runBytes = readAll(runPdf);

    stand.window->refresh();
    QCOMPARE(stand.window->pictures()->rowCount(), spreads ? 1 : 2);
    QVERIFY(stand.waitForPictures());
    QCOMPARE(stand.windowExports.count.load(), windowExports);
    QCOMPARE(stand.windowExports.onMainThread.load(), 0);
    for (const Probe& probe : probes) {
      const QImage picture = stand.window->pictures()->picture(probe.picture);
      QVERIFY(!picture.isNull());
      const QColor seen = colourAt(picture, probe.x, probe.y);
      QVERIFY2(coloursClose(seen, pageColour(probe.sourcePage)),
               qPrintable(QStringLiteral("picture %1 at %2, %3: %4, not source page %5")
                              .arg(probe.picture).arg(probe.x).arg(probe.y).arg(seen.name()).arg(probe.sourcePage)));
    }
    QCOMPARE(stand.window->findChild<QLabel*>(QStringLiteral("statusLabel"))->text(), QString());
    // The run's PDF is the operator's: the window leaves it as it was.
    QCOMPARE(readAll(runPdf), runBytes);
  }

  // A document that changes while the window's export of it is under way is
  // drawn as it is afterwards: what the earlier export made is never shown.
  void aDrawingOfAnEarlierStateIsNeverShown() {
    Stand stand;
    stand.windowExports.gated = true;
    stand.makeDocument(1);  // source page 1 on page 1
    QTRY_COMPARE_WITH_TIMEOUT(stand.windowExports.count.load(), 1, deadlineMs());  // at the gate
    QCOMPARE(stand.run(composePlacement(Application::kName, placement(stand.source, 1, 3, 20, 20, 190, 277))),
             QStringLiteral("true"));
    stand.window->refresh();
    QVERIFY(!stand.window->pictures()->hasPages());
    stand.windowExports.letThrough(2);
    QVERIFY(stand.waitForPictures());
    QCOMPARE(stand.windowExports.count.load(), 2);
    QVERIFY(coloursClose(colourAt(stand.window->pictures()->picture(0), 0.75, 0.75), pageColour(3)));
    // Nothing later replaces it.
    QTest::qWait(100);
    QVERIFY(coloursClose(colourAt(stand.window->pictures()->picture(0), 0.75, 0.75), pageColour(3)));
  }

  // What the scripts change is shown a moment after the last change, once
  // the freeing thread has taken apart what it was given (after a run, its
  // export): not while it does.
  void theRefreshWaitsForTheFreeingThread() {
    Stand stand;
    QSemaphore takeApart;
    struct LetGo {
      QSemaphore& semaphore;
      ~LetGo() { semaphore.release(); }
    } letGo{takeApart};  // also when a check fails: the freeing thread ends
    stand.app.openedSources().free(std::shared_ptr<void>(new int, [&takeApart](void* p) {
      takeApart.acquire();
      delete static_cast<int*>(p);
    }));
    QVERIFY(stand.app.openedSources().freeing());
    auto* refreshTimer = stand.window->findChild<QTimer*>(QStringLiteral("refreshTimer"));
    QVERIFY(refreshTimer);
    QSignalSpy moments(refreshTimer, &QTimer::timeout);
    QCOMPARE(stand.run(composeSinglePageDocument(Application::kName, SinglePageDocumentRequest{1, 210, 297, 3})),
             QStringLiteral("true"));
    QVERIFY(moments.wait(deadlineMs()));  // the refresh's moment has come
    QCOMPARE(stand.list()->topLevelItemCount(), 0);
    takeApart.release();
    QTRY_COMPARE_WITH_TIMEOUT(stand.list()->topLevelItemCount(), 1, deadlineMs());
    QVERIFY(!stand.app.openedSources().freeing());
    QVERIFY(stand.waitForPictures());
  }

  void exportFromTheWindowGivesTheScriptsPages_data() {
    QTest::addColumn<QString>("preset");
    for (const QString& preset : {standin::kPresetHighQuality, standin::kPresetPress, standin::kPresetSpreads}) {
      QTest::newRow(qPrintable(preset)) << preset;
    }
  }
  void exportFromTheWindowGivesTheScriptsPages() {
    QFETCH(QString, preset);
    Stand stand;
    stand.makeSpreadDocument(2, 2);
    if (QTest::currentTestFailed()) return;
    const QString byScript = stand.dir.path("script.pdf");
    QCOMPARE(stand.run(composePdfExport(Application::kName, byScript, preset)), QStringLiteral("true"));

    stand.window->refresh();
    stand.presetPopup()->setCurrentText(preset);
    const QString byWindow = stand.dir.path("window.pdf");
    stand.dialogs->fileAnswers.enqueue(byWindow);
    QVERIFY(stand.window->exportActiveDocument());
    QCOMPARE(stand.dialogs->saveRequests.size(), 1);
    QCOMPARE(stand.dialogs->saveRequests[0].suggestedName, QStringLiteral("名称未設定-1.pdf"));
    QCOMPARE(stand.dialogs->saveRequests[0].filter, QStringLiteral(".pdf"));
    QVERIFY(stand.dialogs->messages.isEmpty());
    compareRenderedPages(byScript, byWindow);
    QVERIFY(qpdfCheck(byWindow));
  }

  void saveCloseAndReopenGoRound() {
    Stand stand;
    stand.makeDocument(2);
    const QList<standin::Spread> spreads = stand.app.activeDocument->spreads();
    stand.window->refresh();
    QCOMPARE(stand.row(0), (QStringList{"名称未設定-1", "2", DocumentWindow::kUnsavedCaption}));

    const QString path = stand.dir.path("job.indd");
    stand.dialogs->fileAnswers.enqueue(path);
    QVERIFY(stand.window->saveActiveDocument());
    QCOMPARE(stand.dialogs->saveRequests.last().suggestedName, QStringLiteral("名称未設定-1.indd"));
    QCOMPARE(stand.row(0), (QStringList{"job.indd", "2", DocumentWindow::kSavedCaption}));

    QVERIFY(stand.window->closeActiveDocument());  // saved: nothing asked
    QVERIFY(stand.dialogs->buttonDialogs.isEmpty());
    QCOMPARE(stand.list()->topLevelItemCount(), 0);
    QVERIFY(stand.app.documents.empty());
    QCOMPARE(stand.window->pictures()->rowCount(), 0);

    stand.dialogs->fileAnswers.enqueue(path);
    QVERIFY(stand.window->openDocument());
    QCOMPARE(stand.dialogs->openRequests.last().filter, QStringLiteral(".indd"));
    QCOMPARE(stand.row(0), (QStringList{"job.indd", "2", DocumentWindow::kSavedCaption}));
    QCOMPARE(stand.app.activeDocument->spreads(), spreads);
    QCOMPARE(stand.window->pictures()->rowCount(), 2);
    QVERIFY(stand.waitForPictures());
    QVERIFY(coloursClose(colourAt(stand.window->pictures()->picture(1), 0.7, 0.7), pageColour(2)));
  }

  // The pages are drawn again when the document changed, and only then: a
  // save, which renames the document, or a refresh with nothing changed
  // leave the pictures as they are.
  void thePagesAreDrawnAgainOnlyWhenTheDocumentChanged() {
    Stand stand;
    stand.makeDocument(2);
    QCOMPARE(stand.window->pictures()->rowCount(), 2);
    QVERIFY(stand.waitForPictures());
    const int drawn = stand.windowExports.count;
    QVERIFY(drawn >= 1);
    stand.window->refresh();
    QVERIFY(stand.window->pictures()->hasPages());
    QCOMPARE(stand.windowExports.count, drawn);

    stand.dialogs->fileAnswers.enqueue(stand.dir.path("job.indd"));
    QVERIFY(stand.window->saveActiveDocument());
    QCOMPARE(stand.row(0), (QStringList{"job.indd", "2", DocumentWindow::kSavedCaption}));
    QCOMPARE(stand.windowExports.count, drawn);

    // Source page 3 over page 1: the row says unsaved, the picture shows it.
    QCOMPARE(stand.run(composePlacement(Application::kName, placement(stand.source, 1, 3, 20, 20, 190, 277))),
             QStringLiteral("true"));
    stand.window->refresh();
    QCOMPARE(stand.row(0), (QStringList{"job.indd", "2", DocumentWindow::kUnsavedCaption}));
    QVERIFY(stand.waitForPictures());
    QCOMPARE(stand.windowExports.count, drawn + 1);
    QVERIFY(coloursClose(colourAt(stand.window->pictures()->picture(0), 0.7, 0.7), pageColour(3)));
  }

  // answer to the question (0 save, 1 don't save, 2 cancel), the save
  // dialog's answer -> closed, saved
  void closingAnUnsavedDocumentAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogAnswers");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << 0 << true << true << true;
    QTest::newRow("save, dialog cancelled") << 0 << false << false << false;
    QTest::newRow("don't save") << 1 << false << true << false;
    QTest::newRow("cancel") << 2 << false << false << false;
  }
  void closingAnUnsavedDocumentAsks() {
    QFETCH(int, answer);
    QFETCH(bool, saveDialogAnswers);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    Stand stand;
    stand.makeDocument(1);
    const QString path = stand.dir.path("kept.indd");
    stand.dialogs->buttonAnswers.enqueue(answer);
    if (saveDialogAnswers) stand.dialogs->fileAnswers.enqueue(path);

    QCOMPARE(stand.window->closeActiveDocument(), closed);
    QCOMPARE(stand.dialogs->buttonDialogs.size(), 1);
    const ButtonDialog& asked = stand.dialogs->buttonDialogs[0];
    QCOMPARE(asked.message, QStringLiteral("書類「名称未設定-1」は保存されていません。閉じる前に保存しますか？"));
    QCOMPARE(asked.buttons, (QStringList{"保存…", "保存しない", "キャンセル"}));
    QCOMPARE(asked.defaultButton, 0);
    QCOMPARE(asked.cancelButton, 2);
    QCOMPARE(stand.app.documents.empty(), closed);
    QCOMPARE(stand.list()->topLevelItemCount(), closed ? 0 : 1);
    QCOMPARE(QFileInfo::exists(path), saved);
  }

  // Failures are told with the reason, and change nothing.
  void failuresAreToldWithTheirReason() {
    Stand stand;
    stand.makeDocument(1);
    QFile notADocument(stand.dir.path("other.indd"));
    QVERIFY(notADocument.open(QIODevice::WriteOnly));
    notADocument.write("{}");
    notADocument.close();

    stand.dialogs->fileAnswers.enqueue(stand.dir.path("no folder/job.indd"));
    QVERIFY(!stand.window->saveActiveDocument());
    stand.dialogs->fileAnswers.enqueue(stand.dir.path("no folder/job.pdf"));
    QVERIFY(!stand.window->exportActiveDocument());
    stand.dialogs->fileAnswers.enqueue(stand.dir.path("other.indd"));
    QVERIFY(!stand.window->openDocument());
    const QStringList starts{"書類を保存できませんでした。\n", "PDFの書出しに失敗しました。\n", "書類を開けませんでした。\n"};
    QCOMPARE(stand.dialogs->messages.size(), starts.size());
    for (int i = 0; i < starts.size(); ++i) {
      QVERIFY2(stand.dialogs->messages[i].startsWith(starts[i]), qPrintable(stand.dialogs->messages[i]));
      QVERIFY2(stand.dialogs->messages[i].size() > starts[i].size(), "a reason follows");
    }
    QCOMPARE(stand.app.documents.size(), size_t(1));
    QCOMPARE(stand.row(0).value(2), DocumentWindow::kUnsavedCaption);
    // Cancelled dialogs do nothing and say nothing.
    QVERIFY(!stand.window->saveActiveDocument());
    QVERIFY(!stand.window->exportActiveDocument());
    QVERIFY(!stand.window->openDocument());
    QCOMPARE(stand.dialogs->messages.size(), starts.size());
  }

  // A source gone since it was placed leaves its frame empty: the pages are
  // drawn without it, the status names it, and an export says so beside
  // its success.
  void aSourceThatIsGoneIsNamedAndItsFrameLeftEmpty() {
    Stand stand;
    stand.makeDocument(1);
    QVERIFY(QFile::remove(stand.source));
    // A window that has not drawn the document yet.
    DocumentWindow window(stand.app, stand.windowExports, standin::keptDocumentsFolder());
    QVERIFY(window.pictures()->rowCount() > 0);
    QVERIFY(stand.waitForPictures(&window));
    const QLabel* status = window.findChild<QLabel*>(QStringLiteral("statusLabel"));
    QCOMPARE(shownText(status), kLeftOutHeading + QStringLiteral("source.pdf の 1 ページ目：ファイルが見つかりません"));
    QCOMPARE(window.documentList()->topLevelItemCount(), 1);

    stand.dialogs->fileAnswers.enqueue(stand.dir.path("job.pdf"));
    QVERIFY(window.exportActiveDocument());
    QCOMPARE(stand.dialogs->messages,
             QStringList{QStringLiteral("PDFを書き出しました。\n") + kLeftOutHeading +
                         QStringLiteral("\nsource.pdf の 1 ページ目：ファイルが見つかりません")});
    QVERIFY(qpdfCheck(stand.dir.path("job.pdf")));
  }

  // The note breaks its lines between words, as a message box does, at
  // every width the window gives it: never inside "ページ目", nor inside the
  // other words of the note.
  void theNoteOfALeftOutPageBreaksBetweenWords() {
    Stand stand;
    stand.makeDocument(1);
    QVERIFY(QFile::remove(stand.source));
    DocumentWindow window(stand.app, stand.windowExports, standin::keptDocumentsFolder());
    QVERIFY(stand.waitForPictures(&window));
    const QLabel* status = window.findChild<QLabel*>(QStringLiteral("statusLabel"));
    QVERIFY(shownText(status).contains(QStringLiteral("ページ目")));
    const QStringList words{QStringLiteral("ページ目"), QStringLiteral("配置"), QStringLiteral("空けて"),
                            QStringLiteral("ファイル"), QStringLiteral("見つかりません")};
    int broken = 0;  // widths at which the note takes more than one line
    for (int width = 40; width <= 600; width += 3) {
      const QList<QStringList> paragraphs = laidOutLines(status->text(), status->font(), width);
      QCOMPARE(paragraphs.size(), 1);
      const QStringList& lines = paragraphs.first();
      if (lines.size() > 1) ++broken;
      QString plain;
      QList<qsizetype> breaks;
      for (const QString& line : lines) {
        if (!plain.isEmpty()) breaks << plain.size();
        plain += line;
      }
      for (const QString& word : words) {
        for (qsizetype at = plain.indexOf(word); at >= 0; at = plain.indexOf(word, at + 1)) {
          for (const qsizetype b : breaks) {
            QVERIFY2(b <= at || b >= at + word.size(),
                     qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(lines.join(QStringLiteral(" | ")))));
          }
        }
      }
    }
    QVERIFY(broken >= 50);  // the narrow widths break it into lines
  }

  void framesAreOutlinedOnRequest() {
    Stand stand;
    stand.makeDocument(1);
    stand.window->refresh();
    SpreadPictureModel* pictures = stand.window->pictures();
    QCOMPARE(pictures->rowCount(), 1);
    QVERIFY(stand.waitForPictures());
    // The frame's left edge, 20 mm into the 210 mm page, whose picture shows
    // the 3 mm bleed on each side.
    auto outlinePixels = [&] {
      const QImage picture = pictures->picture(0);
      const int x = int(std::round((3.0 + 20.0) / 216.0 * picture.width()));
      int found = 0;
      for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y) {
        for (int dx = -2; dx <= 2; ++dx) {
          if (coloursClose(picture.pixelColor(x + dx, y), SpreadPictureModel::kOutlineColour, 30)) {
            ++found;
            break;
          }
        }
      }
      return std::pair{found, picture.height() / 2};
    };
    QCOMPARE(outlinePixels().first, 0);
    stand.outlineCheck()->setChecked(true);
    const auto [found, rows] = outlinePixels();
    QVERIFY2(found > rows * 9 / 10, qPrintable(QStringLiteral("%1 of %2").arg(found).arg(rows)));
    stand.outlineCheck()->setChecked(false);
    QCOMPARE(outlinePixels().first, 0);
  }

  // A spread whose page cannot be drawn (here one the PDF lacks) shows no
  // picture, and the view's repaints do not have it drawn again and again
  // while the others are drawn; new pages have it drawn again.
  void aSpreadThatCannotBeDrawnIsNotDrawnAgainUntilThePagesChange() {
    FixtureDir dir;
    const QString onePage = dir.path(QStringLiteral("one.pdf"));
    const QString twoPages = dir.path(QStringLiteral("two.pdf"));
    writeNumberedPdf(onePage, 1);
    writeNumberedPdf(twoPages, 2);
    SpreadPictureModel model;
    model.setBound(QSize(80, 120));
    model.setSpreads({{QStringLiteral("1"), QSizeF(300, 450), {}}, {QStringLiteral("2"), QSizeF(300, 450), {}}});
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, plakato::testing::deadlineMs()));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    auto changedRows = [&changed] {
      QList<int> rows;
      for (const QList<QVariant>& signal : changed) rows << signal[0].toModelIndex().row();
      return rows;
    };
    const QModelIndex second = model.index(1);

    model.setPages(PdfPages::open(onePage));
    changed.clear();
    QTRY_VERIFY_WITH_TIMEOUT(changedRows().contains(0), deadlineMs());
    QVERIFY(!model.data(model.index(0), Qt::DecorationRole).value<QImage>().isNull());
    changed.clear();
    view.viewport()->repaint();
    QTest::qWait(100);  // turns of the loop in which the view asks again
    QCOMPARE(changedRows(), QList<int>());
    QVERIFY(model.data(second, Qt::DecorationRole).value<QImage>().isNull());

    model.setPages(PdfPages::open(twoPages));
    changed.clear();
    QTRY_VERIFY_WITH_TIMEOUT(changedRows().contains(1), deadlineMs());
    QVERIFY(!model.data(second, Qt::DecorationRole).value<QImage>().isNull());
  }

  void theWindowFollowsTheScriptsThatBringApplicationsForward() {
    Stand stand;
    QSignalSpy programForward(stand.window.get(), &DocumentWindow::programBroughtToFront);
    QVERIFY(!stand.window->isVisible());
    stand.runner.run(QStringLiteral("tell application \"%1\"\ractivate\rend tell").arg(Application::kName));
    QVERIFY(stand.window->isVisible());
    QCOMPARE(programForward.count(), 0);
    stand.run(composeActivateSelf());
    QCOMPARE(programForward.count(), 1);
    // A script that only asks something shows nothing of its own.
    stand.window->hide();
    stand.run(composePresetList(Application::kName));
    QVERIFY(!stand.window->isVisible());
  }

  void closingTheWindowKeepsItsDocumentsOpen() {
    Stand stand;
    stand.window->show();
    stand.makeDocument(1);
    stand.window->close();
    QCOMPARE(stand.app.documents.size(), size_t(1));
    QVERIFY(stand.window->isMinimized() || stand.window->isVisible());
    stand.app.closeDocument(stand.app.activeDocument);
    stand.window->showNormal();
    QVERIFY(stand.window->close());
    QVERIFY(!stand.window->isVisible());
  }

  void keptDocumentsAreListedAndOpen() {
    Stand stand;
    stand.makeDocument(2);
    standin::keepUnsavedDocuments(stand.app, standin::keptDocumentsFolder());
    stand.app.closeDocument(stand.app.activeDocument);
    // The next start: a window over an application without documents.
    plakato::testing::StandInApplication next;
    DocumentWindow window(next, *stand.exporter, standin::keptDocumentsFolder());
    QTreeWidget* kept = window.keptList();
    QVERIFY(kept->isVisibleTo(&window));
    QCOMPARE(kept->topLevelItemCount(), 1);
    QCOMPARE(kept->topLevelItem(0)->text(0), QStringLiteral("名称未設定-1.indd"));
    QVERIFY(!window.openKeptDocument());  // none chosen yet
    kept->setCurrentItem(kept->topLevelItem(0));
    QVERIFY(window.openKeptDocument());
    QCOMPARE(window.documentList()->topLevelItemCount(), 1);
    QCOMPARE(window.documentList()->topLevelItem(0)->text(0), QStringLiteral("名称未設定-1.indd"));
    QCOMPARE(window.pictures()->rowCount(), 2);
    QVERIFY(stand.waitForPictures(&window));
    QDir(standin::keptDocumentsFolder()).removeRecursively();
  }
};

QTEST_MAIN(DocumentWindowTest)
#include "tst_documentwindow.moc"

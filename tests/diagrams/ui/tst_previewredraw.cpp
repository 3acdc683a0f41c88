// The main window's preview as the operator sees it: the diagram of every
// mode on the canvas, the labels and page buttons around it, the paging, the
// fields a diagram lowers and what the operator is told, and the file
// preview.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTreeView>
#include <memory>

#include "app/startup.h"
#include "app/windowwiring.h"
#include "common/pictures.h"
#include "diagrams/diagram.h"
#include "diagrams/ui/previewredraw.h"
#include "indesign/layoutsession.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "support/manualclock.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using plakato::testing::deadlineMs;
using plakato::testing::MainWindowControls;
using plakato::testing::addDocumentAndWait;
using plakato::testing::addDocumentsAndWait;
using plakato::testing::waitForDocumentsAdded;

namespace {

const QColor kGround(0x80, 0x80, 0x80);
const QColor kPaper(Qt::white);

// How many pixels of a region are close to the diagrams' ink.
int inkPixels(const QImage& image, const QRect& region) {
  int count = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < 0x50 && c.green() < 0x50 && c.blue() < 0x50) ++count;
    }
  }
  return count;
}

bool near(const QColor& a, const QColor& b) { return plakato::testing::coloursClose(a, b, 12); }

}  // namespace

class PreviewRedrawTest : public QObject {
  Q_OBJECT

  std::unique_ptr<plakato::testing::IsolatedSettings> settings;
  std::unique_ptr<plakato::testing::ScopedDialogs> dialogs;
  plakato::LayoutSession session;  // no layout application runs
  std::unique_ptr<plakato::testing::WorkspaceWindow> made;
  Workspace* workspace = nullptr;
  MainWindow* window = nullptr;
  MainWindowControls& c() { return made->controls; }
  QImage canvas() { return c().previewCanvas->backdrop(); }
  QStringList messages() { return (*dialogs)->messages; }
  PreviewRedraw* redraw() { return window->findChild<PreviewRedraw*>(); }

  // n rows of one PDF (no file behind them: the diagrams count rows only).
  void addRows(int n) {
    QList<FileListRow> rows;
    for (int i = 1; i <= n; ++i) {
      rows << FileListRow{QString(), QStringLiteral("book.pdf"), QString::number(i), QStringLiteral("/src/book.pdf")};
    }
    workspace->files().append(rows);
    window->renumberFileList();
  }
  void confirm(QLineEdit* field, const QString& text) {
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
  }

 private slots:
  void initTestCase() { applyApplicationLook(); }
  void init() {
    settings = std::make_unique<plakato::testing::IsolatedSettings>();
    dialogs = std::make_unique<plakato::testing::ScopedDialogs>();
    made = std::make_unique<plakato::testing::WorkspaceWindow>();
    workspace = &made->workspace;
    window = &made->window;
    wireMainWindow(*window, *workspace, session);
    window->show();
    c().heightField->setText(QStringLiteral("297"));
    c().widthField->setText(QStringLiteral("210"));
  }
  void cleanup() {
    made.reset();
    dialogs.reset();
    settings.reset();
  }

  void atStartTheNeutralDiagram() {
    QCOMPARE(workspace->sheet.spread, 1);
    QCOMPARE(workspace->sheet.totalSpread, 2);
    QCOMPARE(canvas().cacheKey(), pictures::defaultZu().cacheKey());
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : "));
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : "));
    QVERIFY(!c().previousSheetButton->isVisible());
    QVERIFY(!c().nextSheetButton->isVisible());
  }

  void singlePagesAndSpreadsShowTheRows() {
    addRows(5);
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 5"));
    QCOMPARE(c().sheetLabel->text(), QString());
    QVERIFY(!c().nextSheetButton->isVisible());
    // The sketch's pages, with a number on each.
    QImage picture = canvas();
    QCOMPARE(picture.size(), QSize(300, 200));
    QVERIFY(near(picture.pixelColor(5, 5), kGround));
    QVERIFY(inkPixels(picture, QRect(135, 30, 30, 40)) > 40);   // "1"
    QVERIFY(inkPixels(picture, QRect(135, 120, 30, 40)) > 40);  // "2"
    QVERIFY(near(picture.pixelColor(175, 50), kPaper));
    c().spreadPagesButton->click();
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 5"));
    picture = canvas();
    for (const QRect number : {QRect(102, 33, 30, 40), QRect(170, 33, 30, 40), QRect(102, 123, 30, 40),
                               QRect(170, 123, 30, 40)}) {
      QVERIFY(inkPixels(picture, number) > 30);
    }
  }

  void contactSheetLowersItsCountsSilently() {
    addRows(13);
    c().contactSheetButton->click();
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 2"));  // 4 × 3 cells
    confirm(c().contactColumnsField, QStringLiteral("20"));
    QCOMPARE(c().contactColumnsField->text(), QStringLiteral("8"));
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 1"));
    QVERIFY(messages().isEmpty());
    // The page on the ground with its grid of outlined cells.
    const QImage picture = canvas();
    QCOMPARE(picture.size(), QSize(1200, 800));
    QVERIFY(near(picture.pixelColor(10, 400), kGround));
    QVERIFY(near(picture.pixelColor(600, 30), kPaper));
    // The first image's left edge, 10.5 mm into the page as the run places it.
    QVERIFY(inkPixels(picture, QRect(358, 100, 4, 40)) > 100);
  }

  void bookletShowsTheSpreadAndPages() {
    addRows(8);
    c().modeTabs->setCurrentIndex(1);
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : 1"));
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 4"));
    QVERIFY(c().previousSheetButton->isVisible());
    QVERIFY(c().nextSheetButton->isVisible());
    // 中綴じ 左綴じ: 8 | 1 on the first spread, 2 | 7 on the second.
    QVERIFY(inkPixels(canvas(), QRect(70, 80, 30, 40)) > 40);
    c().nextSheetButton->click();
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : 2"));
    // ページ順 does not page: the buttons and the sheet label go; the total is
    // the pages of its document, one a row.
    c().bookletKindPopup->setCurrentIndex(3);
    QVERIFY(!c().nextSheetButton->isVisible());
    QVERIFY(!c().sheetLabel->isVisible());
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 8"));
  }

  // ページ順 hides the sheet label; another tab or the file preview shows it
  // again, with its sheet or the page's size; ページ順 hides it once more.
  void sheetLabelComesBackAfterPageOrder() {
    plakato::testing::FixtureDir dir;
    const QString path = dir.path(QStringLiteral("three.pdf"));
    plakato::testing::writeNumberedPdf(path, 3);
    QVERIFY(addDocumentAndWait(window, path));
    c().modeTabs->setCurrentIndex(1);
    c().bookletKindPopup->setCurrentIndex(3);  // ページ順
    QVERIFY(!c().sheetLabel->isVisible());
    for (const int tab : {2, 3}) {
      c().modeTabs->setCurrentIndex(tab);
      QVERIFY2(c().sheetLabel->isVisible(), qPrintable(QString::number(tab)));
      QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : 1"));
    }
    c().modeTabs->setCurrentIndex(1);
    QVERIFY(!c().sheetLabel->isVisible());
    QVERIFY(!c().nextSheetButton->isVisible());
    // The file preview on the ページ順 tab: the page's size shows once the
    // page is drawn.
    c().filePreviewCheck->setChecked(true);
    window->selectOnlyFileListRow(1);
    QVERIFY(c().sheetLabel->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(c().sheetLabel->text(), QStringLiteral("サイズ : 幅 : 111.8mm 縦 : 161.9mm"),
                              deadlineMs());
    c().filePreviewCheck->setChecked(false);
    QVERIFY(!c().sheetLabel->isVisible());
    QVERIFY(!c().nextSheetButton->isVisible());
    // From a tab that pages back to ページ順: no page buttons either.
    c().modeTabs->setCurrentIndex(2);
    QVERIFY(c().nextSheetButton->isVisible());
    c().modeTabs->setCurrentIndex(1);
    QVERIFY(!c().nextSheetButton->isVisible());
    QVERIFY(!c().sheetLabel->isVisible());
  }

  // With the file preview on, the document size on 2面付 and 多丁付 follows
  // every change of the paper size.
  void sizeLabelsFollowThePaperInFilePreview() {
    window->open();  // the size popup shows the built-in sizes
    addRows(4);
    c().modeTabs->setCurrentIndex(3);
    c().filePreviewCheck->setChecked(true);
    const struct {
      const char* size;
      const char* twoUp;
    } sizes[] = {{"A4", "縦：297mm 横：426mm"}, {"B4", "縦：364mm 横：520mm"}, {"A3", "縦：420mm 横：600mm"}};
    for (const auto& s : sizes) {
      c().paperSizePopup->setCurrentIndex(c().paperSizePopup->findText(QString::fromUtf8(s.size)));
      QCOMPARE(c().twoUpSizeLabel->text(), QString::fromUtf8(s.twoUp));
    }
    confirm(c().widthField, QStringLiteral("200"));
    QCOMPARE(c().twoUpSizeLabel->text(), QStringLiteral("縦：420mm 横：406mm"));
    c().modeTabs->setCurrentIndex(2);
    confirm(c().multiUpRowsField, QStringLiteral("2"));
    QCOMPARE(c().multiUpSizeLabel->text(), QStringLiteral("縦：846mm 横：200mm"));
    // The figures are the diagram's own.
    const QString withFilePreview[] = {c().multiUpSizeLabel->text(), c().twoUpSizeLabel->text()};
    c().filePreviewCheck->setChecked(false);
    QCOMPARE(c().multiUpSizeLabel->text(), withFilePreview[0]);
    c().modeTabs->setCurrentIndex(3);
    QCOMPARE(c().twoUpSizeLabel->text(), withFilePreview[1]);
    QVERIFY(messages().isEmpty());
  }

  void pagingStaysWithinTheSheets() {
    addRows(24);
    c().modeTabs->setCurrentIndex(2);
    confirm(c().multiUpRowsField, QStringLiteral("2"));
    confirm(c().multiUpColumnsField, QStringLiteral("3"));
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 4"));
    for (int i = 0; i < 5; ++i) c().nextSheetButton->click();
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : 4"));
    QCOMPARE(workspace->sheet.pageNumberLabels,
             QStringList({QStringLiteral("19"), QStringLiteral("21"), QStringLiteral("23"), QStringLiteral("20"),
                          QStringLiteral("22"), QStringLiteral("24")}));
    // Fewer rows: the sheet on show follows the count down.
    c().fileList->selectionModel()->clearSelection();
    workspace->files().remove({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 2"));
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : 2"));
    c().previousSheetButton->click();
    c().previousSheetButton->click();
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : 1"));
    // Another tab starts at its first sheet.
    c().nextSheetButton->click();
    c().modeTabs->setCurrentIndex(3);
    QCOMPARE(c().sheetLabel->text(), QStringLiteral("Spread : 1"));
  }

  void multiUpTooWideIsLoweredAndSaid() {
    c().modeTabs->setCurrentIndex(2);
    confirm(c().multiUpRowsField, QStringLiteral("2"));
    QCOMPARE(c().multiUpSizeLabel->text(), QStringLiteral("縦：600mm 横：210mm"));
    confirm(c().multiUpColumnsField, QStringLiteral("30"));
    QCOMPARE(c().multiUpColumnsField->text(), QStringLiteral("25"));
    QCOMPARE(c().multiUpSizeLabel->text(), QStringLiteral("縦：600mm 横：5394mm"));
    QCOMPARE(messages(),
             QStringList{QStringLiteral("最大ドキュメントサイズを超えています。\n横個数を変更します。")});
    // The cells on the sheet, outlined and numbered.
    const QImage picture = canvas();
    QCOMPARE(picture.size(), QSize(1200, 800));
    QVERIFY(near(picture.pixelColor(600, 5), kGround));
  }

  void twoUpGapDroppedOnceWithOneMessage() {
    addRows(5);
    c().modeTabs->setCurrentIndex(3);
    c().widthField->setText(QStringLiteral("2700"));
    c().twoUpGapField->setText(QStringLiteral("100"));
    QCOMPARE(c().twoUpGapField->text(), QStringLiteral("0"));
    QCOMPARE(c().twoUpSizeLabel->text(), QStringLiteral("縦：297mm 横：5406mm"));
    QCOMPARE(messages(),
             QStringList{QStringLiteral("最大ドキュメントサイズを超え超えています\nドブ幅を変更します。")});
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 5"));
    // The two pages side by side on the ground.
    confirm(c().widthField, QStringLiteral("210"));
    const QImage picture = canvas();
    QVERIFY(near(picture.pixelColor(3, 100), kGround));
    QVERIFY(near(picture.pixelColor(50, 30), kPaper));
    QVERIFY(inkPixels(picture, QRect(60, 60, 50, 70)) > 40);  // the left page's number
  }

  void filePreviewShowsTheSelectedPage() {
    plakato::testing::FixtureDir dir;
    const QString path = dir.path(QStringLiteral("three.pdf"));
    plakato::testing::writeNumberedPdf(path, 3);
    QVERIFY(addDocumentAndWait(window, path));
    c().modeTabs->setCurrentIndex(2);
    QVERIFY(c().nextSheetButton->isVisible());
    const QString total = c().sheetTotalLabel->text();
    c().filePreviewCheck->setChecked(true);
    // No row selected: the neutral diagram, both labels empty.
    QCOMPARE(canvas().cacheKey(), pictures::defaultZu().cacheKey());
    QCOMPARE(c().sheetLabel->text(), QString());
    QCOMPARE(c().sheetTotalLabel->text(), QString());
    QVERIFY(!c().nextSheetButton->isVisible());
    window->selectOnlyFileListRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(c().sheetLabel->text(), QStringLiteral("サイズ : 幅 : 111.8mm 縦 : 161.9mm"),
                              deadlineMs());
    // Page 2 fills the canvas's height, centred, its top-left quarter white.
    const QImage picture = canvas();
    QCOMPARE(picture.size(), c().previewCanvas->size());
    QVERIFY(plakato::testing::coloursClose(plakato::testing::sampleColour(picture, QPoint(180, 160)),
                                           plakato::testing::pageColour(2)));
    QCOMPARE(qAlpha(picture.pixel(2, 100)), 0);
    QVERIFY(messages().isEmpty());
    // Off again: the diagram of the tab, counted anew.
    c().filePreviewCheck->setChecked(false);
    QCOMPARE(c().sheetTotalLabel->text(), total);
    QVERIFY(c().nextSheetButton->isVisible());
  }

  // A page that never ends (a tiling pattern of cells 0.01 pt apart) is
  // drawn apart: meanwhile the window takes another row, whose page shows in
  // its place; looked at again, it shows as being drawn (the canvas holding
  // nothing of the row shown before, the sheet label not its size), then
  // NoImage once it has taken the preview's time, with an empty size label.
  // The preview's time runs on the test's clock.
  void aPageThatNeverEndsShowsNoImage() {
    plakato::testing::FixtureDir dir;
    const QString tiny = dir.path(QStringLiteral("tiny step.pdf"));
    const QString three = dir.path(QStringLiteral("three.pdf"));
    plakato::testing::writeTinyStepTilingPage(tiny);
    plakato::testing::writeNumberedPdf(three, 3);
    QVERIFY(addDocumentAndWait(window, tiny));
    QVERIFY(addDocumentAndWait(window, three));
    plakato::testing::ManualClock& clock = plakato::testing::lastingClock();
    redraw()->fileRenderer().setClock(&clock);
    const auto onTheProgramsClock = qScopeGuard([this] { redraw()->fileRenderer().setClock(nullptr); });
    c().filePreviewCheck->setChecked(true);
    window->selectOnlyFileListRow(0);
    QVERIFY(plakato::testing::waitUntil([this] { return redraw()->fileRenderer().drawing(); }));
    window->selectOnlyFileListRow(2);
    QTRY_COMPARE_WITH_TIMEOUT(c().sheetLabel->text(), QStringLiteral("サイズ : 幅 : 111.8mm 縦 : 161.9mm"),
                              deadlineMs());
    QVERIFY(plakato::testing::coloursClose(plakato::testing::sampleColour(canvas(), QPoint(180, 160)),
                                           plakato::testing::pageColour(2)));
    const QSize shown = canvas().size();
    window->selectOnlyFileListRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(c().sheetLabel->text(), kDrawingNote, deadlineMs());
    QVERIFY(redraw()->fileRenderer().pending());
    const QImage drawing = canvas();
    QCOMPARE(drawing.size(), shown);
    QCOMPARE(c().previewCanvas->size(), shown);
    for (int y = 0; y < drawing.height(); y += 7) {
      for (int x = 0; x < drawing.width(); x += 7) QCOMPARE(qAlpha(drawing.pixel(x, y)), 0);
    }
    QVERIFY(plakato::testing::waitUntil([this] { return redraw()->fileRenderer().drawing(); }));
    clock.advance(diagrams::kFilePreviewBudgetMs);
    const QImage noImage = pictures::NoImage().convertToFormat(QImage::Format_ARGB32);
    QTRY_COMPARE_WITH_TIMEOUT(canvas().convertToFormat(QImage::Format_ARGB32), noImage, deadlineMs());
    QCOMPARE(c().sheetLabel->text(), QString());
    QVERIFY(plakato::testing::waitUntil([this] { return redraw()->fileRenderer().idle(); }));
  }

  void blankPageAndUnreadableFileShowNoImage() {
    plakato::testing::FixtureDir dir;
    QFile text(dir.path(QStringLiteral("notes.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QVERIFY(addDocumentAndWait(window, dir.path(QStringLiteral("notes.png"))));
    c().filePreviewCheck->setChecked(true);
    window->selectOnlyFileListRow(0);
    const QImage noImage = pictures::NoImage().convertToFormat(QImage::Format_ARGB32);
    QTRY_COMPARE_WITH_TIMEOUT(canvas().convertToFormat(QImage::Format_ARGB32), noImage, deadlineMs());
    QCOMPARE(c().sheetLabel->text(), QString());
    window->addBlankPage();
    QTRY_VERIFY_WITH_TIMEOUT(!redraw()->fileRenderer().pending(), deadlineMs());
    QCOMPARE(canvas().convertToFormat(QImage::Format_ARGB32), noImage);
    QCOMPARE(c().sheetLabel->text(), QString());
  }
};

QTEST_MAIN(PreviewRedrawTest)
#include "tst_previewredraw.moc"

// The file list of the real main window: adding documents with their page
// counts, the messages for files that cannot be listed, renumbering, the
// eight list buttons with their conditions, drops, selection changes made by
// code, and the striped painting.

#include <QtTest>

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include "app/startup.h"
#include "common/filetypes.h"
#include "common/nativepaths.h"
#include "indesign/layoutsession.h"
#include "mainwindow/mainwindow.h"
#include "pdfread/readingbudget.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/listmessages.h"
#include "support/mainwindowcontrols.h"
#include "support/recordingrunner.h"
#include "support/scripteddialogs.h"
#include "workspace/documentadding.h"
#include "workspace/workspace.h"

using namespace plakato;
using plakato::testing::notAddedMessage;
using plakato::testing::unsupportedKindMessage;
using plakato::testing::FixtureDir;
using plakato::testing::MainWindowControls;
using plakato::testing::addDocumentAndWait;
using plakato::testing::addDocumentsAndWait;
using plakato::testing::waitForDocumentsAdded;
using plakato::testing::RecordingRunner;
using plakato::testing::ScopedDialogs;

namespace {


void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Rewrites the source PDF under the target name with R6 encryption, a user and an owner password,
// and every permission flag granted. The reader then cannot count its pages without the user
// password, which the "locked PDF" case relies on.
void writeLockedPdf(const QString& source, const QString& target) {
  QPDF pdf;
  pdf.processFile(QFile::encodeName(source).constData());
  // QPDFWriter keeps the name's pointer (for the file's ID): the name outlives it.
  const QByteArray outputName = QFile::encodeName(target);
  QPDFWriter writer(pdf, outputName.constData());
  writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
  writer.write();
}

// A layout session with a recording script runner, and the program's page
// counter over it, which the window's workspace is given as the program's
// start-up gives it its own.
struct RecordingLayoutCounter {
  // The runner's raw pointer is taken before ownership moves into the session. Tests can then
  // still set its reply and read the scripts it was asked to run after the unique_ptr is empty.
  RecordingLayoutCounter() {
    auto owned = std::make_unique<RecordingRunner>();
    runner = owned.get();
    session.setRunner(std::move(owned));
  }
  // Not owning: it points into the session's runner and stays valid only as long as the session
  // lives.
  RecordingRunner* runner;
  LayoutSession session;
  // Declared after the session so that the session is built first, because the counter is given
  // the session's address at construction; reordering the members would hand it an unconstructed
  // session.
  StandardPageCounter counter{&session};
};

}  // namespace

// Each test gets a new page counter and a new window in init, so rows, selection, dialog scripts
// and runner replies never carry over from one test to the next; only the fixtures in dir are
// shared.
class FileListTest : public QObject {
  Q_OBJECT

  std::unique_ptr<RecordingLayoutCounter> layout;
  // Holds the window and the workspace, which count pages through layout->counter, so it must be
  // destroyed before layout.
  std::unique_ptr<plakato::testing::WorkspaceWindow> made;
  Workspace* workspace = nullptr;
  MainWindow* window = nullptr;
  // Written once in initTestCase and read by every test; cases that need odd file names make their
  // own FixtureDir.
  FixtureDir dir;

  QTreeView* list() { return made->controls.fileList; }
  FileListModel& files() { return workspace->files(); }
  MainWindowControls& c() { return made->controls; }

  // "No Name Page" of every row.
  QStringList rows() {
    QStringList seen;
    // The format matches the literal lists the tests compare against: number "1", name "a.pdf" and
    // page "2" give "1 a.pdf 2".
    for (const FileListRow& row : files().rows()) seen << row.number + u' ' + row.name + u' ' + row.page;
    return seen;
  }
  QStringList names() {
    QStringList seen;
    for (const FileListRow& row : files().rows()) seen << row.name;
    return seen;
  }
  // Asks the selection model about each row index under the root parent, so the result comes out
  // in ascending row order, whatever order the rows were selected in.
  QList<int> selectedRows() {
    QList<int> selected;
    for (int i = 0; i < files().count(); ++i) {
      if (list()->selectionModel()->isRowSelected(i, QModelIndex())) selected << i;
    }
    return selected;
  }
  // n rows named r1 … rn, each a one-page image.
  void fillRows(int n) {
    // Appends straight into the model, bypassing adding and page counting. The number cell is left
    // empty, and renumberFileList fills it afterwards, so ten rows come out as "01" to "10".
    for (int i = 1; i <= n; ++i) {
      files().append(FileListRow{QString(), QStringLiteral("r%1").arg(i), QStringLiteral("1"),
                                 QStringLiteral("/images/r%1.png").arg(i)});
    }
    window->renumberFileList();
  }
  void select(const QList<int>& indexes) {
    // Clearing first makes the selection exactly the given rows; an empty list leaves nothing
    // selected.
    list()->clearSelection();
    for (int i : indexes) selectRow(i);
  }
  void selectRow(int row) {
    // The Rows flag selects every column of the row from its first-column index; isRowSelected in
    // selectedRows is only true when the whole row is selected.
    list()->selectionModel()->select(files().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Writes the number cell (column 0). Tests mark numbers this way so that any later renumbering
  // becomes visible.
  void setNumber(int row, const QString& number) { files().setData(files().index(row, 0), number); }
  // Looks the button up by object name; an unknown name gives a null pointer.
  QPushButton* listButton(const QString& name) { return window->findChild<QPushButton*>(name); }

 private slots:
  void initTestCase() {
    // Fixtures shared by every test: a numbered three-page PDF and a 40 by 30 red PNG at 72 dpi.
    // File types are initialized before any document is added.
    applyApplicationLook();
    FileTypes::initialize();
    testing::writeNumberedPdf(dir.path("a.pdf"), 3);
    testing::writeRasterImage(dir.path("b.png"), "png", 40, 30, 72, Qt::red);
  }
  void init() {
    layout = std::make_unique<RecordingLayoutCounter>();
    made = std::make_unique<plakato::testing::WorkspaceWindow>(&layout->counter);
    workspace = &made->workspace;
    window = &made->window;
    // Waiting until the window is exposed gives the view real geometry, which the visualRect,
    // scroll bar and grab checks depend on.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, plakato::testing::deadlineMs()));
  }
  void cleanup() {
    // The window goes first because it still counts with layout->counter; the session and its
    // runner go after it.
    made.reset();
    layout.reset();
  }

  // ---- adding documents ------------------------------------------------------

  void threePagePdfAndAnImage() {
    ScopedDialogs dialogs;
    QVERIFY(addDocumentAndWait(window, dir.path("a.pdf")));
    QVERIFY(addDocumentAndWait(window, dir.path("b.png")));
    // Numbering runs on across documents: three PDF rows, then the image as row 4. Paths are kept
    // with native separators, and adding selects nothing.
    QCOMPARE(rows(), (QStringList{"1 a.pdf 1", "2 a.pdf 2", "3 a.pdf 3", "4 b.png 1"}));
    const QList<FileListRow> listed = files().rows();
    QCOMPARE(listed[0].path, QDir::toNativeSeparators(dir.path("a.pdf")));
    QCOMPARE(listed[3].path, QDir::toNativeSeparators(dir.path("b.png")));
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 4"));
    QVERIFY(dialogs->shown.isEmpty());
    QVERIFY(!list()->selectionModel()->hasSelection());
  }

  void tenRowsArePaddedToTwoDigits() {
    QVERIFY(addDocumentAndWait(window, dir.path("a.pdf")));
    // One three-page PDF and seven one-page images give ten rows, so every number is padded to the
    // width of the count, two digits.
    for (int i = 0; i < 7; ++i) QVERIFY(addDocumentAndWait(window, dir.path("b.png")));
    QStringList numbers;
    for (const FileListRow& row : files().rows()) numbers << row.number;
    QCOMPARE(numbers, (QStringList{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}));
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 10"));
  }

  // The kind is told by the last "."-part of the name, letter case ignored.
  void kindsByName_data() {
    // A rows value of 3 marks the PDF cases. Image names get bytes that are no picture at all and
    // are still expected to list one row, so only the name decides the kind.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("refused");
    QTest::newRow("Report.PDF") << "Report.PDF" << 3 << false;
    QTest::newRow("scan.Tif") << "scan.Tif" << 1 << false;
    QTest::newRow("logo.PNG") << "logo.PNG" << 1 << false;
    QTest::newRow("png alone is its own extension") << "png" << 1 << false;
    QTest::newRow("pdf alone is a PDF") << "pdf" << 3 << false;
    QTest::newRow("notes.txt") << "notes.txt" << 0 << true;
    QTest::newRow("photo.jpg.bak") << "photo.jpg.bak" << 0 << true;
    QTest::newRow("ends in a dot") << "photo." << 0 << true;
  }
  void kindsByName() {
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(bool, refused);
    FixtureDir here;
    // PDF names get a real three-page file, and any other name gets arbitrary bytes.
    // QStringList(rows, name) then expects that many copies of the name, such as three "pdf" rows
    // or none for a refused file.
    if (rows == 3) {
      testing::writeNumberedPdf(here.path(name), 3);
    } else {
      writeBytes(here.path(name), "some bytes");
    }
    ScopedDialogs dialogs;
    QVERIFY(addDocumentAndWait(window, here.path(name)));
    QCOMPARE(names(), QStringList(rows, name));
    QCOMPARE(dialogs->messages, refused ? QStringList{unsupportedKindMessage(name)} : QStringList{});
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : %1").arg(rows));
  }

  // Files whose pages cannot be counted add no row, and the operator is told
  // which file was not added; the rows already listed stay. A file whose
  // bytes are a damaged PDF (whatever its name) is refused by the export's
  // reader, with its reason on a second line.
  void uncountedDocuments_data() {
    // kind chooses the fixture. "garbage" writes a PDF header followed by plain text, "locked"
    // writes an encrypted copy of a.pdf, and "missing" writes nothing, so the path does not exist.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reply");  // the layout application's reply, for indd
    QTest::newRow("damaged PDF") << "damaged.pdf" << "garbage" << "";
    QTest::newRow("locked PDF") << "locked.pdf" << "locked" << "";
    QTest::newRow("missing PDF") << "missing.pdf" << "missing" << "";
    QTest::newRow("damaged AI") << "damaged.ai" << "garbage" << "";
    QTest::newRow("indd the application cannot open")
        << "book.indd" << "garbage" << "Execute error: -43\nDetails: File some object wasn't found.";
    QTest::newRow("indd without an application") << "book.indd" << "garbage"
                                                  << "Compile error: -2753\nDetails: The variable is not defined.";
    QTest::newRow("indd of no pages") << "book.indd" << "garbage" << "0";
  }
  void uncountedDocuments() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, reply);
    FixtureDir here;
    const QString path = here.path(name);
    if (kind == QLatin1String("garbage")) writeBytes(path, "%PDF-1.4\nthis is no PDF at all\n");
    if (kind == QLatin1String("locked")) writeLockedPdf(dir.path("a.pdf"), path);
    // Set in every case, though only the .indd cases make the session run a script; replies of an
    // error text or "0" must all end as "not added".
    layout->runner->defaultReply = reply;
    // The image is added before the dialogs are scripted, so only the failing document's messages
    // are recorded, and its row must survive the failure.
    QVERIFY(addDocumentAndWait(window, dir.path("b.png")));
    ScopedDialogs dialogs;
    QVERIFY(addDocumentAndWait(window, path));
    QCOMPARE(rows(), QStringList{"1 b.png 1"});
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 1"));
    QCOMPARE(dialogs->messages.size(), 1);
    const QString told = dialogs->messages.first();
    if (kind == QLatin1String("garbage")) {
      // For bytes that are a damaged PDF, whatever the name, the message is the not-added line
      // followed by a second line that starts the reason; every other case is the not-added line
      // alone.
      QVERIFY2(told.startsWith(notAddedMessage(name) + QStringLiteral("\nファイルが壊れているため読めません（")),
               qPrintable(told));
    } else {
      QCOMPARE(told, notAddedMessage(name));
    }
    // The message comes last, after any dialog of the PDF reader.
    QCOMPARE(dialogs->shown.last(), told);
  }

  void layoutDocumentPagesFromTheApplication_data() {
    // The application's reply is read for its leading whole number: "2.9" gives 2 pages and "3
    // pages" gives 3.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("pages");
    QTest::newRow("whole number") << "4" << 4;
    QTest::newRow("fraction dropped") << "2.9" << 2;
    QTest::newRow("number and words") << "3 pages" << 3;
  }
  void layoutDocumentPagesFromTheApplication() {
    QFETCH(QString, reply);
    QFETCH(int, pages);
    FixtureDir here;
    writeBytes(here.path("Book.INDD"), "layout document");
    layout->runner->defaultReply = reply;
    ScopedDialogs dialogs;
    QVERIFY(addDocumentAndWait(window, here.path("Book.INDD")));
    QCOMPARE(files().rows().size(), pages);
    QCOMPARE(files().rows().last().page, QString::number(pages));
    // Exactly one script is run for the document, and it carries the document's path. Each counted
    // page becomes a row, with the last row's page equal to the count.
    QCOMPARE(layout->runner->scripts.size(), 1);
    QVERIFY(layout->runner->scripts.first().contains(here.path("Book.INDD")));
    QVERIFY(dialogs->shown.isEmpty());
  }

  // ---- the open button -----------------------------------------------------

  void openAsksForOneFile() {
    ScopedDialogs dialogs;
    // An empty answer stands for a cancelled file dialog. The request's title, prompt, button and
    // filter are checked, and the dialog log holds the open request alone.
    dialogs->fileAnswers.enqueue(std::nullopt);
    listButton("openFileButton")->click();
    QCOMPARE(dialogs->openRequests.size(), 1);
    const OpenFileRequest& request = dialogs->openRequests.first();
    QCOMPARE(request.title, QStringLiteral("ファイル選択"));
    QCOMPARE(request.prompt, QStringLiteral("ファイルを選択して下さい。"));
    QCOMPARE(request.actionButton, QStringLiteral("選択"));
    QCOMPARE(request.filter, QStringLiteral("special/any"));
    QCOMPARE(files().count(), 0);  // cancelled: nothing
    QCOMPARE(dialogs->shown, QStringList{"open: ファイル選択"});
  }

  // rowsBefore: rows listed before; answer: the Yes/No answer ("-": no
  // question expected); file: the chosen file; result: the rows afterwards.
  void openFile_data() {
    // "yes" keeps the listed rows and appends, and "no" empties the list before adding. "no"
    // followed by an unsupported file leaves an empty list and a single message; the page total is
    // always the row count, because each expected row is one page.
    QTest::addColumn<int>("rowsBefore");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("empty list: no question") << 0 << "-" << "a.pdf"
                                             << QStringList{"1 a.pdf 1", "2 a.pdf 2", "3 a.pdf 3"} << QStringList{};
    QTest::newRow("yes keeps the rows") << 2 << "yes" << "b.png" << QStringList{"1 r1 1", "2 r2 1", "3 b.png 1"}
                                        << QStringList{};
    QTest::newRow("no empties the list first") << 2 << "no" << "a.pdf"
                                               << QStringList{"1 a.pdf 1", "2 a.pdf 2", "3 a.pdf 3"}
                                               << QStringList{};
    QTest::newRow("no, then an unsupported file") << 2 << "no" << "notes.txt" << QStringList{}
                                                  << QStringList{unsupportedKindMessage("notes.txt")};
  }
  void openFile() {
    QFETCH(int, rowsBefore);
    QFETCH(QString, answer);
    QFETCH(QString, file);
    QFETCH(QStringList, result);
    QFETCH(QStringList, messages);
    fillRows(rowsBefore);
    if (rowsBefore > 0) select({0});
    ScopedDialogs dialogs;
    dialogs->fileAnswers.enqueue(dir.path(file));
    // A Yes/No answer is queued only when the question is expected; "asked" then checks that the
    // question text was shown exactly in those cases.
    if (answer != QLatin1String("-")) dialogs->yesNoAnswers.enqueue(answer == QLatin1String("yes"));
    listButton("openFileButton")->click();
    QVERIFY(waitForDocumentsAdded(*workspace));
    QCOMPARE(rows(), result);
    QCOMPARE(dialogs->messages, messages);
    const bool asked = dialogs->shown.contains(QStringLiteral("question: 今あるリストに追加しますか"));
    QCOMPARE(asked, answer != QLatin1String("-"));
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : %1").arg(result.size()));
  }

  void openQuestionDefaultsToYes() {
    fillRows(1);
    // With no queued Yes/No answer the scripted dialog takes the default button. r1 staying in the
    // list shows that the default is to keep the rows.
    ScopedDialogs dialogs;  // no scripted answer: the default button
    dialogs->fileAnswers.enqueue(dir.path("b.png"));
    listButton("openFileButton")->click();
    QVERIFY(waitForDocumentsAdded(*workspace));
    QCOMPARE(rows(), (QStringList{"1 r1 1", "2 b.png 1"}));
  }

  // ---- the other list buttons ------------------------------------------------

  // The emptied list counts no pages and no sheets: "Total : 0", not a
  // count left without its number.
  void clearEmptiesTheListAndTheTotals() {
    fillRows(4);
    select({1, 2});
    // Preset to a non-zero total so that resetting it to "Total : 0" can be seen. With rows 1 and
    // 2 selected, the clearing removes the selection too, which makes one redraw request.
    c().sheetTotalLabel->setText(QStringLiteral("Total : 7"));
    const int redraws = window->previewRedrawRequests();
    listButton("clearListButton")->click();
    QCOMPARE(files().count(), 0);
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 0"));
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 0"));
    QCOMPARE(window->previewRedrawRequests(), redraws + 1);  // the selection went with the rows
  }

  void clearWithoutSelectionDoesNotRedraw() {
    // With nothing selected, clearing changes no selection and makes no redraw request.
    fillRows(2);
    const int redraws = window->previewRedrawRequests();
    listButton("clearListButton")->click();
    QCOMPARE(files().count(), 0);
    QCOMPARE(c().sheetTotalLabel->text(), QStringLiteral("Total : 0"));
    QCOMPARE(window->previewRedrawRequests(), redraws);
  }

  // The file preview shows no count (docs/diagrams.md), before the list is
  // emptied and after.
  void clearWithTheFilePreviewOnShowsNoCount() {
    fillRows(2);
    c().filePreviewCheck->setChecked(true);
    // Blanked first: with the file preview checked, clearing must keep the label blank instead of
    // writing "Total : 0".
    c().sheetTotalLabel->setText(QString());
    listButton("clearListButton")->click();
    QCOMPARE(c().sheetTotalLabel->text(), QString());
    c().filePreviewCheck->setChecked(false);
  }

  // The ページ column shows the largest page number a source may list
  // (131,072: pdfread/readingbudget.h) whole, as wide as the list's own
  // delegate needs for it, and in sight also with the scroll bar shown.
  void thePageColumnFitsTheLargestPageNumber() {
    // Forty rows overflow the view, so the vertical scroll bar appears. The pages run from 131072
    // down to 131033, so every page cell holds six digits.
    QCOMPARE(kMostPagesPerSource, 131072);
    for (int i = 0; i < 40; ++i) {
      files().append(FileListRow{QString(), QStringLiteral("a long document name %1.pdf").arg(i),
                                 QString::number(kMostPagesPerSource - i), QStringLiteral("/docs/long.pdf")});
    }
    window->renumberFileList();
    QTRY_VERIFY_WITH_TIMEOUT(list()->verticalScrollBar()->isVisible(), testing::deadlineMs());
    const QModelIndex page = files().index(0, FileListModel::PageColumn);
    // The style option is built the way the view builds its own (its font and widget), so the
    // delegate's size hint measures the same text the cell paints.
    QStyleOptionViewItem option;
    option.initFrom(list());
    option.font = list()->font();
    option.widget = list();
    const int needed = list()->itemDelegate()->sizeHint(option, page).width();
    const QRect cell = list()->visualRect(page);
    // The cell must be at least as wide as the hint, and its right edge must lie inside the
    // viewport, which is narrower once the scroll bar is shown.
    QVERIFY2(cell.width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(cell.width()).arg(needed)));
    QVERIFY2(cell.right() < list()->viewport()->width(),
             qPrintable(QStringLiteral("%1 of %2").arg(cell.right()).arg(list()->viewport()->width())));
    // The name column gives up what the page column takes; the list keeps
    // its width and shows no horizontal scroll bar.
    QCOMPARE(list()->width(), 250);
    QVERIFY(!list()->horizontalScrollBar()->isVisible());
  }

  // Five rows r1 … r5. selection: the selected rows before; button; acts:
  // whether the command's condition holds; order: the names afterwards;
  // selected: the selected rows afterwards.
  void listCommands_data() {
    // The four move buttons act only when exactly one row is selected: both nothing and two rows
    // selected leave order, numbers and selection unchanged. "first to the top" and "last to the
    // end" still act and renumber, whereas "first one up" and "last one down" do not act at all.
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("selected");
    const QString same = QStringLiteral("r1 r2 r3 r4 r5");
    for (const char* button : {"moveToTopButton", "moveToEndButton", "moveUpButton", "moveDownButton"}) {
      QTest::newRow(qPrintable(QStringLiteral("%1, nothing selected").arg(button)))
          << QList<int>{} << button << false << same << QList<int>{};
      QTest::newRow(qPrintable(QStringLiteral("%1, two selected").arg(button)))
          << QList<int>{1, 3} << button << false << same << QList<int>{1, 3};
    }
    QTest::newRow("to the top") << QList<int>{3} << "moveToTopButton" << true << "r4 r1 r2 r3 r5" << QList<int>{0};
    QTest::newRow("first to the top") << QList<int>{0} << "moveToTopButton" << true << same << QList<int>{0};
    QTest::newRow("to the end") << QList<int>{1} << "moveToEndButton" << true << "r1 r3 r4 r5 r2" << QList<int>{4};
    QTest::newRow("last to the end") << QList<int>{4} << "moveToEndButton" << true << same << QList<int>{4};
    QTest::newRow("one up") << QList<int>{3} << "moveUpButton" << true << "r1 r2 r4 r3 r5" << QList<int>{2};
    QTest::newRow("first one up") << QList<int>{0} << "moveUpButton" << false << same << QList<int>{0};
    QTest::newRow("one down") << QList<int>{1} << "moveDownButton" << true << "r1 r3 r2 r4 r5" << QList<int>{2};
    QTest::newRow("last one down") << QList<int>{4} << "moveDownButton" << false << same << QList<int>{4};
    // A blank page is always appended at the end and becomes the only selected row, whatever was
    // selected before.
    QTest::newRow("blank page, nothing selected") << QList<int>{} << "addBlankPageButton" << true
                                                  << "r1 r2 r3 r4 r5 白ページ" << QList<int>{5};
    QTest::newRow("blank page, three selected") << QList<int>{0, 2, 4} << "addBlankPageButton" << true
                                                << "r1 r2 r3 r4 r5 白ページ" << QList<int>{5};
    QTest::newRow("delete, nothing selected") << QList<int>{} << "removeSelectedButton" << false << same
                                              << QList<int>{};
    // After a delete that leaves rows, row 0 is selected, whichever rows were removed; deleting
    // all of them leaves nothing to select.
    QTest::newRow("delete two") << QList<int>{1, 4} << "removeSelectedButton" << true << "r1 r3 r4" << QList<int>{0};
    QTest::newRow("delete the first") << QList<int>{0} << "removeSelectedButton" << true << "r2 r3 r4 r5"
                                      << QList<int>{0};
    QTest::newRow("delete all") << QList<int>{0, 1, 2, 3, 4} << "removeSelectedButton" << true << ""
                                << QList<int>{};
  }
  void listCommands() {
    QFETCH(QList<int>, selection);
    QFETCH(QString, button);
    QFETCH(bool, acts);
    QFETCH(QString, order);
    QFETCH(QList<int>, selected);
    fillRows(5);
    select(selection);
    // Mark the numbers: a command that acts renumbers them.
    for (int i = 0; i < 5; ++i) setNumber(i, QStringLiteral("x"));
    const int redraws = window->previewRedrawRequests();
    listButton(button)->click();
    QCOMPARE(names().join(u' '), order);
    QCOMPARE(selectedRows(), selected);
    const int count = files().count();
    QStringList numbers;
    for (const FileListRow& row : files().rows()) numbers << row.number;
    if (acts) {
      QStringList expected;
      for (int i = 1; i <= count; ++i) expected << QString::number(i);
      QCOMPARE(numbers, expected);
      QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : %1").arg(count));
      QCOMPARE(window->previewRedrawRequests(), redraws + 1);
    } else {
      QCOMPARE(numbers, QStringList(5, QStringLiteral("x")));  // nothing happened at all
      QCOMPARE(window->previewRedrawRequests(), redraws);
    }
  }

  void movedRowKeepsItsCells() {
    // r4 moves up to index 2, then to the top; its page and path travel with it, and only the
    // number is rewritten.
    fillRows(5);
    select({3});
    listButton("moveUpButton")->click();
    listButton("moveToTopButton")->click();
    QCOMPARE(names().join(u' '), QStringLiteral("r4 r1 r2 r3 r5"));
    const FileListRow first = files().rows().first();
    QCOMPARE(first.number, QStringLiteral("1"));
    QCOMPARE(first.page, QStringLiteral("1"));
    QCOMPARE(first.path, QStringLiteral("/images/r4.png"));
    QCOMPARE(selectedRows(), QList<int>{0});
  }

  void blankPageOnAnEmptyList() {
    // On an empty list the blank page becomes row 1 with the name 白ページ and empty page and path
    // cells, and it is selected.
    listButton("addBlankPageButton")->click();
    const QList<FileListRow> listed = files().rows();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0], (FileListRow{"1", "白ページ", "", ""}));
    QVERIFY(listed[0].isBlank());
    QCOMPARE(selectedRows(), QList<int>{0});
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 1"));
  }

  void deletingEveryRowLeavesAnEmptyTotal() {
    // Twelve rows are numbered with two digits; deleting every one of them leaves the page total
    // at 0 rather than blank.
    fillRows(12);
    select({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    listButton("removeSelectedButton")->click();
    QCOMPARE(files().count(), 0);
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 0"));
  }

  void deletingShrinksThePadding() {
    // Ten rows need two digits; after one is deleted, nine remain and the padding drops back to a
    // single digit.
    fillRows(10);
    QCOMPARE(files().rows().first().number, QStringLiteral("01"));
    select({9});
    listButton("removeSelectedButton")->click();
    QStringList numbers;
    for (const FileListRow& row : files().rows()) numbers << row.number;
    QCOMPARE(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  }

  // ---- selection changes -------------------------------------------------------

  void selectionChangesByCodeRenumber() {
    fillRows(3);
    // Numbers are cleared first. A selection made by code rather than by a click still renumbers
    // the list and requests a redraw, and clearing the selection requests another.
    for (int i = 0; i < 3; ++i) setNumber(i, QString());
    const int redraws = window->previewRedrawRequests();
    selectRow(2);
    QCOMPARE(files().rows().first().number, QStringLiteral("1"));
    QCOMPARE(window->previewRedrawRequests(), redraws + 1);
    list()->clearSelection();
    QCOMPARE(window->previewRedrawRequests(), redraws + 2);
  }

  void removingASelectedRowByCodeRenumbers() {
    fillRows(10);
    selectRow(4);
    // Removed through the model, not through the button. The selected row leaving changes the
    // selection, and that change renumbers the list, giving "9" rather than "09".
    files().remove({4});  // the selection goes with the row
    QCOMPARE(files().count(), 9);
    QCOMPARE(files().rows().last().number, QStringLiteral("9"));
    QCOMPARE(c().pageTotalLabel->text(), QStringLiteral("Pages Total : 9"));
  }

  // ---- drops -----------------------------------------------------------------

  void dropsAddFilesInDropOrder() {
    QVERIFY(addDocumentAndWait(window, dir.path("b.png")));
    select({0});
    // The drag-enter event must be accepted before the drop is sent. The web address is skipped,
    // local files are appended in drop order after the existing row, and notes.txt is refused with
    // one message.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(dir.path("b.png")), QUrl(QStringLiteral("https://example.com/x.pdf")),
                   QUrl::fromLocalFile(dir.path("a.pdf")), QUrl::fromLocalFile(dir.path("notes.txt"))});
    QWidget* viewport = list()->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    ScopedDialogs dialogs;
    QCoreApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(waitForDocumentsAdded(*workspace));
    QCOMPARE(rows(), (QStringList{"1 b.png 1", "2 b.png 1", "3 a.pdf 1", "4 a.pdf 2", "5 a.pdf 3"}));
    QCOMPARE(dialogs->messages, QStringList{unsupportedKindMessage("notes.txt")});
    QCOMPARE(selectedRows(), QList<int>{0});  // the drop place does not matter
    // The drop events do not own the mime data, so it is deleted here, after both events have been
    // handled.
    delete mime;
  }

  void dropWithoutAFileFirstAddsNothing() {
    // The first address is not a local file, so the drop adds nothing, not even the local picture
    // after it. Two rounds of event processing give any queued adding the chance to run before the
    // count is checked.
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl(QStringLiteral("https://example.com/x.pdf")), QUrl::fromLocalFile(dir.path("b.png"))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list()->viewport(), &drop);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(files().count(), 0);
  }

  // ---- names that are not UTF-8 ---------------------------------------------------

  // A PDF and a picture with Shift_JIS names ("テスト.pdf", "写真.png") and a
  // file whose name reads as nothing ("x<FF>.txt"): added by the text of
  // their paths' bytes and dropped as addresses that carry the bytes, they
  // are listed under their names read as Shift_JIS, and their paths keep the
  // true bytes; the refusal names its file readably too.
  void namesThatAreNotUtf8() {
    // The fixtures are written under ASCII names, then renamed to raw native byte names; an empty
    // path means the rename failed.
    testing::writeNumberedPdf(dir.path("sjis.pdf"), 3);
    testing::writeRasterImage(dir.path("sjis.png"), "png", 40, 30, 72, Qt::red);
    writeBytes(dir.path("ff.txt"), "not a page\n");
    const QString pdf = testing::renameToNativeName(dir.path("sjis.pdf"), "\x83\x65\x83\x58\x83\x67.pdf");
    const QString png = testing::renameToNativeName(dir.path("sjis.png"), "\x8e\xca\x90\x5e.png");
    const QString txt = testing::renameToNativeName(dir.path("ff.txt"), "x\xff.txt");
    QVERIFY(!pdf.isEmpty() && !png.isEmpty() && !txt.isEmpty());

    ScopedDialogs dialogs;
    QVERIFY(addDocumentAndWait(window, pdf));
    auto mime = std::make_unique<QMimeData>();
    // Builds a file address from the path's native bytes, percent-encoded with "/" kept, so the
    // drop carries the true bytes rather than a UTF-8 re-encoding of the name.
    const auto address = [](const QString& path) {
      return QUrl::fromEncoded("file://" + encodeNativePath(path).toPercentEncoding("/"), QUrl::StrictMode);
    };
    mime->setUrls({address(png), address(txt)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list()->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list()->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(waitForDocumentsAdded(*workspace));

    QCOMPARE(rows(), (QStringList{"1 テスト.pdf 1", "2 テスト.pdf 2", "3 テスト.pdf 3", "4 写真.png 1"}));
    const QList<FileListRow> listed = files().rows();
    // Paths are compared as native bytes, so a name that only looks the same after decoding would
    // not pass. The undecodable byte of the text file appears as U+FFFD in the refusal.
    QCOMPARE(encodeNativePath(listed[0].path), encodeNativePath(pdf));
    QCOMPARE(encodeNativePath(listed[3].path), encodeNativePath(png));
    QVERIFY(encodeNativePath(listed[3].path).endsWith("/\x8e\xca\x90\x5e.png"));
    QCOMPARE(dialogs->messages, QStringList{unsupportedKindMessage(QStringLiteral("x\uFFFD.txt"))});
  }

  // ---- painting ------------------------------------------------------------------

  void stripesAndSelectedText() {
    QVERIFY(addDocumentAndWait(window, dir.path("a.pdf")));
    selectRow(1);
    QCoreApplication::processEvents();
    // Converted to RGB32 so each pixel compares as a plain opaque colour. x = 44 lies in the No.
    // column, to the right of the short numbers, where only the row background shows.
    const QImage shot = list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto rowRect = [&](int row) { return list()->visualRect(files().index(row, 0)); };
    auto colourAt = [&](int x, int y) { return QColor(shot.pixel(x, y)); };
    const QColor grey(221, 221, 221);
    const QColor white(Qt::white);
    // Background beside the short numbers, at the right of the No. column.
    QCOMPARE(colourAt(44, rowRect(0).center().y()), grey);
    QCOMPARE(colourAt(44, rowRect(2).center().y()), grey);
    // Below the rows the stripes go on: position 3 white, position 4 grey.
    const int below = rowRect(2).bottom() + 1;
    QCOMPARE(colourAt(44, below + 7), white);
    QCOMPARE(colourAt(44, below + 14 + 7), grey);

    // Text: black in an unselected row, white on the highlight of a selected one.
    auto darkAndLight = [&](const QRect& r) {
      // Counts pixels between x = 52 and 194 whose channels are all under 70 (dark text) or all
      // over 235 (light). A selected row must have no dark pixels and some light ones, and an
      // unselected row some dark ones.
      int dark = 0;
      int light = 0;
      for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = 52; x < 195; ++x) {
          const QColor p = colourAt(x, y);
          if (std::max({p.red(), p.green(), p.blue()}) < 70) ++dark;
          if (std::min({p.red(), p.green(), p.blue()}) > 235) ++light;
        }
      }
      return QPair<int, int>(dark, light);
    };
    const auto unselected = darkAndLight(rowRect(0));
    QVERIFY(unselected.first > 0);
    const auto selected = darkAndLight(rowRect(1));
    QCOMPARE(selected.first, 0);
    QVERIFY(selected.second > 0);
    QVERIFY(colourAt(44, rowRect(1).center().y()) != grey);  // the highlight stays
  }

  void emptyListIsStriped() {
    // y = 7, 21 and 35 are the middles of the first three 14-pixel stripes: with no rows at all,
    // the view still paints grey, white and grey.
    QCoreApplication::processEvents();
    const QImage shot = list()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(QColor(shot.pixel(44, 7)), QColor(221, 221, 221));
    QCOMPARE(QColor(shot.pixel(44, 21)), QColor(Qt::white));
    QCOMPARE(QColor(shot.pixel(44, 35)), QColor(221, 221, 221));
  }
};

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot, with init and
// cleanup around every test and every data row.
QTEST_MAIN(FileListTest)
#include "tst_filelist.moc"

// The workspace's paper sizes with the size popup, and its templates, as the
// main window's opening fills them from sizelist.xml and tmplist.xml and its
// closing writes them back: first start, marked sizes, hostile template
// texts, files that cannot be read (kept aside and named to the operator) and
// a file that could not be kept aside (never written over).

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

#include "common/environment.h"
#include "mainwindow/mainwindow.h"
#include "support/fixtures.h"
#include "support/mainwindowcontrols.h"
#include "support/scripteddialogs.h"
#include "support/unwritablefolder.h"
#include "templates/papersizelist.h"
#include "templates/settingsfiles.h"
#include "templates/templatelist.h"
#include "workspace/workspace.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

// Gathers the popup's item texts from index 0 to count()-1, so a QCOMPARE against a string list
// shows every text and its order on a mismatch.
QStringList popupItems(const QComboBox* popup) {
  QStringList items;
  for (int i = 0; i < popup->count(); ++i) items << popup->itemText(i);
  return items;
}

// Fills four cells of a fresh Template and leaves the rest as constructed; two calls with the same
// arguments build alike templates, so the expected lists below rebuild them instead of keeping the
// stored ones.
Template templateNamed(const QString& name, const QString& folder = QString()) {
  Template t;
  t.columns[0] = name;
  t.columns[7] = QStringLiteral("3");
  t.columns[13] = QStringLiteral("A4");
  t.columns[42] = folder;
  return t;
}

// The kept-aside files of the settings folder whose names begin with stem.
QStringList keptAside(const QString& stem) {
  // The pattern is the stem plus ".unreadable-*" and only plain files are listed, so "sizelist"
  // never matches kept copies of "tmplist" and the live file itself never matches.
  return QDir(settingsFolder()).entryList({stem + QStringLiteral(".unreadable-*")}, QDir::Files);
}

}  // namespace

class MainWindowListsTest : public QObject {
  Q_OBJECT

 private:
  // Both are made afresh in init() for every test function and released in cleanup() in the
  // reverse order.
  std::unique_ptr<IsolatedSettings> settings_;
  std::unique_ptr<ScopedDialogs> dialogs_;

  struct Window : WorkspaceWindow {
    // With a plain Window object, window->close() comes through this operator to
    // MainWindow::close; through the unique_ptr from openWindow() the same spelling reaches the
    // close() below.
    MainWindow* operator->() { return &window; }
    void close() { window.close(); }
    QComboBox* paperSizePopup() { return controls.paperSizePopup; }
    QLineEdit* heightField() { return controls.heightField; }
    QLineEdit* widthField() { return controls.widthField; }
  };

  // Builds and opens in one step; a test that must watch signals sent while opening builds the
  // Window itself and calls open() later.
  std::unique_ptr<Window> openWindow() {
    auto window = std::make_unique<Window>();
    window->window.open();
    return window;
  }

 private slots:
  void init() {
    settings_ = std::make_unique<IsolatedSettings>();
    dialogs_ = std::make_unique<ScopedDialogs>();
  }
  void cleanup() {
    dialogs_.reset();
    settings_.reset();
  }

  // The isolated settings folder holds no list files, so opening writes the default bytes for both
  // and fills the popup with the 12 built-in sizes plus the editor entry.
  void firstStartWritesTheDefaultFilesAndKeepsTheBuiltInSizes() {
    auto window = openWindow();
    QCOMPARE(fileBytes(paperSizeListPath()), defaultPaperSizeFileBytes());
    QCOMPARE(fileBytes(templateListPath()), defaultTemplateFileBytes());
    QCOMPARE(popupItems(window->paperSizePopup()),
             (QStringList{"A6", "A5", "A4", "A3", "B6", "B5", "B4", "B3", "名刺", "はがき", "菊四", "A判4裁",
                          "サイズ編集…"}));
    // Index 0 is A6, so the page fields read 148 and 105.
    QCOMPARE(window->paperSizePopup()->currentIndex(), 0);
    // The start selection gives the page fields their first values.
    QCOMPARE(window->heightField()->text(), QStringLiteral("148"));
    QCOMPARE(window->widthField()->text(), QStringLiteral("105"));
    // The built-in sizes stay, their Default cells plain: no check box, no mark.
    const PaperSizeModel& sizes = window->workspace.paperSizes();
    QCOMPARE(sizes.rowCount(), 13);
    // Row 2 is A4; column 3 is the Default column, and a built-in size returns no check state
    // there at all.
    QVERIFY(!sizes.data(sizes.index(2, 3), Qt::CheckStateRole).isValid());
    QCOMPARE(window->workspace.templates().rowCount(), 0);
    QVERIFY(dialogs_->dialogs.messages.isEmpty());

    // Closing writes the model back, so the reparsed file must equal the built-in list with no
    // size marked.
    window->close();
    // Every size written unmarked; no template.
    const auto written = parsePaperSizeList(fileBytes(paperSizeListPath()));
    QVERIFY(written);
    QCOMPARE(*written, builtInPaperSizes());
    QCOMPARE(parseTemplateList(fileBytes(templateListPath())), std::optional<QList<Template>>(QList<Template>{}));
  }

  void aWindowThatNeverOpenedWritesNoList() {
    // The files hold a marked B5 and one template; if the unopened window wrote its own lists at
    // close, these bytes would change.
    const QByteArray sizes = paperSizeListBytes({{"B5", "257", "182", true}});
    const QByteArray templates = templateListBytes({templateNamed(QStringLiteral("keep"))});
    putFile(paperSizeListPath(), sizes);
    putFile(templateListPath(), templates);
    Window window;  // built, never opened
    window->close();
    QCOMPARE(fileBytes(paperSizeListPath()), sizes);
    QCOMPARE(fileBytes(templateListPath()), templates);
  }

  void markedSizesBecomeCheckBoxesAndTheLastIsSelected() {
    const QList<PaperSize> stored{{"A4", "297", "210", true},
                                  {"四六", "188", "127", false},
                                  {"B5", "257", "182", true},
                                  {"サイズ編集…", "", "", false}};
    putFile(paperSizeListPath(), paperSizeListBytes(stored));
    auto window = openWindow();
    QCOMPARE(popupItems(window->paperSizePopup()), (QStringList{"A4", "四六", "B5", "サイズ編集…"}));
    // Index 2 is B5, the last of the two marked sizes, so the marked size farther down the list
    // wins over A4.
    QCOMPARE(window->paperSizePopup()->currentIndex(), 2);
    QCOMPARE(window->heightField()->text(), QStringLiteral("257"));
    QCOMPARE(window->widthField()->text(), QStringLiteral("182"));
    PaperSizeModel& sizes = window->workspace.paperSizes();
    QCOMPARE(sizes.sizes(), stored);
    // Every row, including the editor entry, reports Checked or Unchecked to match its stored
    // isDefault.
    for (int row = 0; row < 4; ++row) {
      QCOMPARE(sizes.data(sizes.index(row, 3), Qt::CheckStateRole).toInt(),
               int(stored[row].isDefault ? Qt::Checked : Qt::Unchecked));
    }
    // A mark set meanwhile (the size editor's way) is written at close.
    sizes.setData(sizes.index(1, 3), int(Qt::Checked), Qt::CheckStateRole);
    sizes.setData(sizes.index(2, 3), int(Qt::Unchecked), Qt::CheckStateRole);
    window->close();
    QList<PaperSize> expected = stored;
    expected[1].isDefault = true;
    expected[2].isDefault = false;
    QCOMPARE(parsePaperSizeList(fileBytes(paperSizeListPath())), std::optional<QList<PaperSize>>(expected));
  }

  void aSizeListWhoseFirstEntryIsTheEditorSelectsNothingWhileFilling() {
    // Filling the popup must not select its first entry on its own: only the
    // start selection is made.
    putFile(paperSizeListPath(), paperSizeListBytes({{"サイズ編集…", "", "", false}, {"A4", "297", "210", true}}));
    auto window = std::make_unique<Window>();
    // The spy exists before open(), so it sees every index change made while filling; exactly one
    // change to 1, the marked A4, proves the editor entry at index 0 was never selected.
    QSignalSpy changes(window->paperSizePopup(), &QComboBox::currentIndexChanged);
    window->window.open();
    QCOMPARE(window->paperSizePopup()->currentIndex(), 1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toInt(), 1);
  }

  void templatesWithHostileTextsSurviveACloseAndAnOpen() {
    // The texts hold ampersands, angle brackets, quotes, text already looking like entities, a
    // newline, a tab, a repeated name and an empty name; each must come back unchanged after a
    // write and a read.
    const QList<Template> stored{templateNamed(QStringLiteral("A & B <\"朝刊\">")),
                                 templateNamed(QStringLiteral("&amp; and &lt;"), QStringLiteral("/out/a\"b")),
                                 templateNamed(QStringLiteral("two\nlines\tand tab")),
                                 templateNamed(QStringLiteral("A & B <\"朝刊\">")),  // names need not be unique
                                 templateNamed(QString())};
    putFile(templateListPath(), templateListBytes(stored));
    {
      auto window = openWindow();
      const TemplateListModel& templates = window->workspace.templates();
      QCOMPARE(templates.templates(), stored);
      QCOMPARE(templates.rowCount(), 5);
      // Column 42 holds the folder passed to templateNamed, here with an embedded quote.
      QCOMPARE(templates.data(templates.index(1, 42)).toString(), QStringLiteral("/out/a\"b"));
      window->close();
    }
    auto again = openWindow();
    QCOMPARE(again->workspace.templates().templates(), stored);
    QVERIFY(dialogs_->dialogs.messages.isEmpty());
  }

  // file -> the window's table is empty, the operator is told the kept name,
  // the close writes a fresh file and the kept one stays as it was
  void unreadableFilesAreKeptAsideAndNamed_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("size list, empty") << "sizelist" << QByteArray();
    // Opening tags with no closing tags, so the document ends too early.
    QTest::newRow("size list, truncated") << "sizelist" << QByteArray("<pdf-plakato><Coefficient name=\"PaperSize\">");
    QTest::newRow("templates, empty") << "tmplist" << QByteArray();
    // A bare ampersand in an attribute value, which XML does not allow.
    QTest::newRow("templates, unescaped") << "tmplist"
                                          << QByteArray("<pdf-plakato><Coefficient><Item value=\"A & B\"/></Coefficient></pdf-plakato>");
  }

  void unreadableFilesAreKeptAsideAndNamed() {
    QFETCH(QString, which);
    QFETCH(QByteArray, bytes);
    // The row's "which" text also serves as the stem for keptAside.
    const bool sizes = which == QLatin1String("sizelist");
    const QString path = sizes ? paperSizeListPath() : templateListPath();
    putFile(path, bytes);
    auto window = openWindow();

    const QStringList kept = keptAside(which);
    // Exactly one kept copy holding the original bytes, even when the file was empty.
    QCOMPARE(kept.size(), 1);
    const QString keptPath = QDir(settingsFolder()).filePath(kept.first());
    QCOMPARE(fileBytes(keptPath), bytes);
    QCOMPARE(dialogs_->dialogs.messages.size(), 1);
    const QString message = dialogs_->dialogs.messages.first();
    QVERIFY2(message.startsWith(QLatin1String("XML error: ")), qPrintable(message));
    // The operator is told the kept copy's path in the platform's native separators.
    QVERIFY2(message.contains(QDir::toNativeSeparators(keptPath)), qPrintable(message));
    // An unreadable size list leaves no sizes at all, not the built-in ones: the popup is empty,
    // nothing is selected and the page fields stay blank.
    if (sizes) {
      QCOMPARE(window->workspace.paperSizes().rowCount(), 0);
      QCOMPARE(window->paperSizePopup()->count(), 0);
      QCOMPARE(window->paperSizePopup()->currentIndex(), -1);
      QCOMPARE(window->heightField()->text(), QString());  // no size, no page fields
    } else {
      QCOMPARE(window->workspace.templates().rowCount(), 0);
    }

    // The template case gives the close one template to write, so the fresh file can be told apart
    // from an empty one.
    if (!sizes) window->workspace.templates().setTemplates({templateNamed(QStringLiteral("new"))});
    window->close();
    // The close writes a new live file but leaves the kept copy as it was.
    QCOMPARE(fileBytes(keptPath), bytes);
    if (sizes) {
      QCOMPARE(parsePaperSizeList(fileBytes(path)), std::optional<QList<PaperSize>>(QList<PaperSize>{}));
    } else {
      QCOMPARE(parseTemplateList(fileBytes(path)),
               std::optional<QList<Template>>(QList<Template>{templateNamed(QStringLiteral("new"))}));
    }
  }

  void aFileThatCouldNotBeKeptAsideIsNeverWrittenOver() {
    const QByteArray onlyCopy = "<pdf-plakato><Coefficient><Item value=\"only copy\"";
    // Only the template list is unreadable; the size list is valid.
    putFile(paperSizeListPath(), paperSizeListBytes(builtInPaperSizes()));
    putFile(templateListPath(), onlyCopy);
    std::unique_ptr<Window> window;
    {
      // The folder is unwritable only while the window opens, so the unreadable template list
      // cannot be kept aside; the folder is writable again before the close.
      UnwritableFolder locked(settingsFolder());
      if (!locked.active()) QSKIP("cannot make a folder unwritable here");
      window = openWindow();
    }
    // The access chosen at opening decides the close: the template file is kept as it stands,
    // while the readable size list may be replaced.
    QCOMPARE(window->workspace.templateListAccess(), ListFileAccess::KeepUnreadableFile);
    QCOMPARE(window->workspace.paperSizeListAccess(), ListFileAccess::Replace);
    window->workspace.templates().setTemplates({templateNamed(QStringLiteral("new"))});
    // Drops the message from opening, so the count below holds only what the close reports.
    dialogs_->dialogs.messages.clear();
    window->close();
    // Even with the folder writable again and a new template in the table, the close does not
    // write over the only copy.
    QCOMPARE(fileBytes(templateListPath()), onlyCopy);
    QCOMPARE(dialogs_->dialogs.messages.size(), 1);
    QVERIFY(dialogs_->dialogs.messages.first().startsWith(QLatin1String("Save error: ")));
    QVERIFY(dialogs_->dialogs.messages.first().contains(QDir::toNativeSeparators(templateListPath())));
  }
};

QTEST_MAIN(MainWindowListsTest)
#include "tst_mainwindowlists.moc"

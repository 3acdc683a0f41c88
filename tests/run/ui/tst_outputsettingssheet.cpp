// The output settings sheet driven as the operator drives it: its layout, the
// preset list, loading the stored settings, the folder buttons, "保存しない",
// the name parts with their key filter and example, "設定" and "キャンセル".

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include "indesign/layoutscripts.h"
#include "run/ui/outputsettingssheet.h"
#include "support/outputsettingsfixture.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using plakato::testing::ScopedDialogs;

namespace {

// A layout application that only answers the preset query.
class FakeLayoutScripts : public LayoutScripts {
 public:
  // Text that listPdfPresets hands back to the sheet. init sets it to kMenuReply, and single tests
  // overwrite it before opening a sheet.
  QString presetReply;
  // Counts preset queries. The tests use it to show that each newly built sheet asks exactly once,
  // and that reaching an already live sheet does not ask again.
  int presetQueries = 0;

  // Every command other than the preset query answers false or an empty string, so the preset
  // reply is the only data this fake gives the sheet.
  bool makeSinglePageDocument(const SinglePageDocumentRequest&) override { return false; }
  bool makeSpreadDocument(const SpreadDocumentRequest&) override { return false; }
  bool placePage(const PlacementRequest&) override { return false; }
  bool addCaption(const CaptionRequest&) override { return false; }
  bool exportPdf(const QString&, const OutputSettings&) override { return false; }
  bool saveDocument(const QString&, const OutputSettings&) override { return false; }
  // Counts the call before returning the canned reply, so a query is counted even when the reply
  // is empty.
  QString listPdfPresets() override {
    ++presetQueries;
    return presetReply;
  }
  QString countDocumentPages(const QString&) override { return QString(); }
  void activateSelf() override {}
};

// The menu as a Japanese layout application lists it: the command element
// first, then the presets, each followed by a carriage return.
const QString kMenuReply =
    QStringLiteral("定義...\r[高品質印刷]\r[プレス品質]\r[見開き印刷]\r");

// The fixed clock of most tests. 年月日 turns it into "20230203" and 時分秒 into "214238", which the
// expected examples "…20230203214238" are built from.
QDateTime sampleMoment() { return QDateTime(QDate(2023, 2, 3), QTime(21, 42, 38)); }

// Sets the two folders and the first three name parts through the fixture helper. The store tests
// treat the result as a record that every check of "設定" accepts, and then break one piece at a
// time.
OutputSettings completeRecord() {
  return plakato::testing::outputSettingsForFolders(
      QStringLiteral("/work/pdf"), QStringLiteral("/work/indd"),
      {QStringLiteral("先頭ファイル名"), QStringLiteral("_"), QStringLiteral("年月日")});
}

// Collects the item texts in row order. An empty combo box gives an empty list, which the "empty
// reply" preset row relies on.
QStringList itemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Processes the deferred deletion of closed windows.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

// QtTest runs init before and cleanup after each test function. Every test therefore starts with a
// new main window, a reset fake layout application and the sample clock.
class OutputSettingsSheetTest : public QObject {
  Q_OBJECT

 private:
  // The parent of every sheet opened here. Deleting it in cleanup also removes sheets that a test
  // leaves open.
  QWidget* mainWindow_ = nullptr;
  // Held by value and handed to each sheet by reference. The sheet queries this object, so
  // presetReply must be set before open is called.
  FakeLayoutScripts layout_;
  // Read through a lambda each time the sheet asks for the time. Changing it in the middle of a
  // test, as exampleFollowsEveryChange does, affects the examples computed after the change.
  QDateTime now_;

  // A new sheet over the test's main window, at the test's clock.
  OutputSettingsSheet* open(const OutputSettings& current = {},
                            std::optional<QString> firstFile = std::nullopt) {
    // The lambda captures this rather than a copy of now_, so the sheet sees later changes to the
    // test's clock.
    auto* sheet = new OutputSettingsSheet(mainWindow_, current, std::move(firstFile), layout_,
                                          [this] { return now_; });
    // Shown so that the isVisible checks and the mouse clicks act on a real window.
    // windowSystemCloseCountsAsCancel also needs the window handle that showing creates.
    sheet->show();
    return sheet;
  }

  // A sheet whose every control passes the four tests of "設定".
  OutputSettingsSheet* openComplete() { return open(completeRecord()); }

 private slots:
  void init() {
    mainWindow_ = new QWidget;
    mainWindow_->resize(800, 600);
    // Assigning a new fake resets presetQueries to zero, so counts from an earlier test never leak
    // into the next one.
    layout_ = FakeLayoutScripts();
    layout_.presetReply = kMenuReply;
    now_ = sampleMoment();
  }
  // Deleting the main window takes any child sheets with it. Flushing then destroys sheets that
  // were closed with WA_DeleteOnClose but are still waiting for deferred deletion.
  void cleanup() {
    delete mainWindow_;
    flushDeletes();
  }

  // Checks that the sheet is a window-modal child of the main window with a fixed size and no
  // title-bar buttons.
  void windowIsAFixedWindowModalSheetWithoutCloseButton() {
    OutputSettingsSheet* sheet = open();
    QCOMPARE(sheet->windowTitle(), QStringLiteral("PDF書出し設定"));
    // Size, minimum size and maximum size are all 460×450, so the operator cannot resize the
    // sheet.
    QCOMPARE(sheet->size(), QSize(460, 450));
    QCOMPARE(sheet->minimumSize(), QSize(460, 450));
    QCOMPARE(sheet->maximumSize(), QSize(460, 450));
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    QVERIFY(sheet->isWindow());
    QCOMPARE(sheet->parentWidget(), mainWindow_);
    const Qt::WindowFlags flags = sheet->windowFlags();
    // Qt honours the removal of the close, minimise and maximise hints only when
    // CustomizeWindowHint is set, so both facts are checked together.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Closing destroys the sheet. Later tests rely on this by watching a QPointer go null after
    // flushDeletes.
    QVERIFY(sheet->testAttribute(Qt::WA_DeleteOnClose));
  }

  // One row per control: its object name, the object name of its parent group, its caption, and
  // its frame in sheet coordinates.
  void controlsStandWhereTheDesignPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("frame");
    // The object name is used both as the row tag and as the name to look up. Captions are read as
    // UTF-8 because they are Japanese.
    auto row = [](const char* name, const char* group, const char* caption, int l, int t, int w, int h) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(group)
                          << QString::fromUtf8(caption) << QRect(l, t, w, h);
    };
    // An empty group means the control sits directly on the form widget named
    // "OutputSettingsSheetForm" rather than inside a group box.
    row("presetGroup", "", "PDF書き出しプリセット", 20, 20, 420, 60);
    row("presetPopup", "presetGroup", "", 30, 49, 400, 20);
    row("folderGroup", "", "保存場所", 20, 90, 420, 145);
    row("pdfFolderButton", "folderGroup", "PDF保存場所", 30, 116, 100, 22);
    row("inddFolderButton", "folderGroup", "InDD保存場所", 30, 175, 100, 22);
    row("askPdfFolderBox", "folderGroup", "毎回選択する", 135, 118, 185, 20);
    row("askInddFolderBox", "folderGroup", "毎回選択する", 135, 175, 185, 20);
    row("pdfFolderField", "folderGroup", "", 30, 143, 400, 22);
    row("inddFolderField", "folderGroup", "", 30, 202, 400, 22);
    row("noInddSaveBox", "folderGroup", "保存しない", 330, 175, 100, 20);
    row("nameGroup", "", "保存名", 20, 245, 310, 160);
    // The name parts sit in two columns: even indices on the left at x 30, odd indices on the
    // right at x 177. Row r holds parts 2r and 2r+1.
    row("namePart0", "nameGroup", "先頭ファイル名", 30, 270, 120, 22);
    row("namePart2", "nameGroup", "時分秒", 30, 297, 120, 22);
    row("namePart4", "nameGroup", "なし", 30, 322, 120, 22);
    row("namePart6", "nameGroup", "なし", 30, 347, 120, 22);
    row("namePart8", "nameGroup", "なし", 30, 372, 120, 22);
    // A "+" after the right column appears on rows 0 to 3 only, so the last row of parts ends
    // without one.
    row("plusAfterRow0", "nameGroup", "+", 305, 274, 13, 20);
    row("plusAfterRow1", "nameGroup", "+", 305, 301, 13, 20);
    row("plusAfterRow2", "nameGroup", "+", 305, 327, 13, 20);
    row("plusAfterRow3", "nameGroup", "+", 305, 352, 13, 20);
    // A "+" between the two columns at x 157 appears on every row, including row 4 below.
    row("plusInRow0", "nameGroup", "+", 157, 274, 13, 20);
    row("plusInRow1", "nameGroup", "+", 157, 301, 13, 20);
    row("plusInRow2", "nameGroup", "+", 157, 327, 13, 20);
    row("plusInRow3", "nameGroup", "+", 157, 352, 13, 20);
    row("namePart1", "nameGroup", "年月日", 177, 270, 120, 22);
    row("namePart3", "nameGroup", "なし", 177, 296, 120, 22);
    row("namePart5", "nameGroup", "なし", 177, 322, 120, 22);
    row("namePart7", "nameGroup", "なし", 177, 347, 120, 22);
    row("namePart9", "nameGroup", "なし", 177, 372, 120, 22);
    row("plusInRow4", "nameGroup", "+", 157, 377, 13, 20);
    // The two buttons sit to the right of the name group, which is 310 wide, inside the space the
    // group leaves free.
    row("cancelButton", "", "キャンセル", 350, 328, 80, 30);
    row("storeButton", "", "設定", 350, 370, 80, 36);
    row("exampleCaption", "", "例）", 33, 410, 24, 20);
    // No first file and the default parts 先頭ファイル名, 年月日, 時分秒 give the placeholder, then "20230203",
    // then "214238".
    row("exampleName", "", "先頭ファイル名20230203214238", 55, 410, 385, 20);
  }
  void controlsStandWhereTheDesignPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, caption);
    QFETCH(QRect, frame);
    OutputSettingsSheet* sheet = open();
    auto* widget = sheet->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    // Mapping the widget's origin to the sheet gives its position through any nested group boxes,
    // so the frames in the data are all relative to the sheet.
    QCOMPARE(QRect(widget->mapTo(sheet, QPoint(0, 0)), widget->size()), frame);
    QCOMPARE(widget->parentWidget()->objectName(),
             group.isEmpty() ? QStringLiteral("OutputSettingsSheetForm") : group);
    QVERIFY(widget->isEnabled());
    QVERIFY(widget->isVisible());
    // The caption is compared by widget kind. Check boxes count as QAbstractButton, a line edit is
    // compared by its text, and a combo box by its current text.
    if (auto* box = qobject_cast<QGroupBox*>(widget)) QCOMPARE(box->title(), caption);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(widget)) QCOMPARE(label->text(), caption);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) QCOMPARE(field->text(), caption);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) QCOMPARE(combo->currentText(), caption);
  }

  // With an empty preset reply the popup has no rows at all, not even the empty row, so nothing is
  // selected.
  void newSheetHoldsTheDesignValues() {
    layout_.presetReply.clear();
    OutputSettingsSheet* sheet = open();
    QCOMPARE(sheet->presetPopup()->count(), 0);
    QCOMPARE(sheet->presetPopup()->currentIndex(), -1);
    QVERIFY(!sheet->presetPopup()->isEditable());
    for (QLineEdit* field : {sheet->pdfFolderField(), sheet->inddFolderField()}) {
      QVERIFY(field->isReadOnly());
      QVERIFY(field->hasFrame());
      QCOMPARE(field->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
      QVERIFY(field->text().isEmpty());
    }
    for (QCheckBox* box : {sheet->askPdfFolderBox(), sheet->askInddFolderBox(), sheet->noInddSaveBox()})
      QVERIFY(!box->isChecked());
    const QStringList items = {"先頭ファイル名", "年月日", "年", "月", "日",
                               "時分秒",         "時",     "分", "秒", "なし"};
    // The default selections are item 0 (先頭ファイル名), item 1 (年月日) and item 5 (時分秒), followed by item
    // 9 (なし) in the seven remaining parts.
    const int selected[10] = {0, 1, 5, 9, 9, 9, 9, 9, 9, 9};
    for (int i = 0; i < 10; ++i) {
      QComboBox* part = sheet->namePart(i);
      QCOMPARE(itemsOf(part), items);
      QCOMPARE(part->currentIndex(), selected[i]);
      // Editable with NoInsert and without a completer: typed text never becomes an item, and no
      // item is proposed while the operator types.
      QVERIFY(part->isEditable());
      QCOMPARE(part->insertPolicy(), QComboBox::NoInsert);
      QVERIFY(part->completer() == nullptr);
    }
    for (QPushButton* button : {sheet->pdfFolderButton(), sheet->inddFolderButton(),
                                sheet->cancelButton(), sheet->storeButton()}) {
      // All four buttons refuse focus. For that reason none of them appears in the focus chain
      // checked below.
      QCOMPARE(button->focusPolicy(), Qt::NoFocus);
      QVERIFY(!button->autoDefault());
      QVERIFY(!button->isDefault());
      QVERIFY(!button->isCheckable());
    }
    // Nothing stored: the first example shows the initial parts at this moment.
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("先頭ファイル名20230203214238"));
  }

  // Fonts are set in pixels, so the checks do not depend on screen resolution. The font family is
  // checked only where IPAGothic is installed.
  void fontsAreSetInPixelsAndCaptionsFit() {
    OutputSettingsSheet* sheet = open();
    QCOMPARE(sheet->font().pixelSize(), 12);
    QCOMPARE(sheet->namePart(3)->font().pixelSize(), 12);
    QCOMPARE(sheet->pdfFolderField()->font().pixelSize(), 12);
    for (const char* plus : {"plusAfterRow0", "plusInRow4"})
      QCOMPARE(sheet->findChild<QLabel*>(plus)->font().pixelSize(), 16);
    auto* caption = sheet->findChild<QLabel*>("exampleCaption");
    QVERIFY(caption->font().bold());
    if (QFontDatabase::hasFamily(QStringLiteral("IPAGothic")))
      QCOMPARE(QFontInfo(sheet->font()).family(), QStringLiteral("IPAGothic"));

    // No caption is wider than its control.
    for (QLabel* label : sheet->findChildren<QLabel*>()) {
      // The example label is skipped because its text changes with the name parts and the first
      // file name.
      if (label == sheet->exampleName()) continue;
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(label->objectName()));
    }
    for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
      // The style's button margin is counted on both sides of the caption.
      const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin <= button->width(),
               qPrintable(button->objectName()));
    }
    for (QCheckBox* box : sheet->findChildren<QCheckBox*>())
      QVERIFY2(box->sizeHint().width() <= box->width(), qPrintable(box->objectName()));
    for (int i = 0; i < 10; ++i) {
      QComboBox* part = sheet->namePart(i);
      // The longest item text has to fit inside the combo box's editor, not just inside the combo
      // box itself.
      QVERIFY(part->fontMetrics().horizontalAdvance(QStringLiteral("先頭ファイル名")) <=
              part->lineEdit()->width());
    }
  }

  void focusMovesLeftPartsBeforeRightOnes() {
    OutputSettingsSheet* sheet = open();
    QList<QWidget*> expected = {sheet->presetPopup(),     sheet->askPdfFolderBox(),
                                sheet->askInddFolderBox(), sheet->pdfFolderField(),
                                sheet->inddFolderField(),  sheet->noInddSaveBox()};
    // The expected order goes down the left column of name parts first, then down the right
    // column.
    for (int i : {0, 2, 4, 6, 8, 1, 3, 5, 7, 9}) expected << sheet->namePart(i);

    // The tab chain from the preset popup, each combo box standing for its editor.
    QList<QWidget*> chain;
    QWidget* w = sheet->presetPopup();
    // The 200-step cap ends the walk if the chain cycles without ever collecting the expected
    // number of widgets.
    for (int steps = 0; steps < 200 && chain.size() < expected.size(); ++steps) {
      QWidget* owner = w;
      // An editable combo box places its line edit in the focus chain. The editor is mapped back
      // to its combo box, and consecutive repeats are dropped so each combo box counts once.
      if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w)
        owner = combo;
      // Only enabled, visible widgets that accept tab focus are counted, which leaves out the
      // labels and the NoFocus buttons.
      if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() &&
          (chain.isEmpty() || chain.last() != owner))
        chain << owner;
      w = w->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
  }

  // The first element of the reply is dropped. Each later element ending in a carriage return
  // becomes a row, and one empty row is appended. As the rows show, a trailing "..." is dropped
  // too: "A..." becomes "A".
  void presetPopupOffersTheMenuAndSelectsTheStoredPreset_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    const QString cr = QStringLiteral("\r");
    QTest::newRow("stored found") << "N...\rA...\rB...\r" << "A" << QStringList{"A", "B", ""} << 0;
    QTest::newRow("never stored: the empty row") << "N...\rA...\rB...\r" << "" << QStringList{"A", "B", ""} << 2;
    // A stored name missing from the menu leaves nothing selected, index -1, rather than falling
    // back to the empty row.
    QTest::newRow("stored gone") << "N...\rA...\rB...\r" << "C" << QStringList{"A", "B", ""} << -1;
    // When two rows match the stored name, the last one is selected: index 1, not 0.
    QTest::newRow("last equal row") << "N\rA\rA\r" << "A" << QStringList{"A", "A", ""} << 1;
    // Matching ignores letter case, but the row keeps the menu's spelling. values() then reports
    // "[Press Quality]", not the stored text.
    QTest::newRow("letter case") << "N\r[Press Quality]\r" << "[press quality]"
                                 << QStringList{"[Press Quality]", ""} << 0;
    QTest::newRow("empty reply") << "" << "" << QStringList{} << -1;
    // A reply with no carriage return gives no rows, whereas "N\r" gives the single empty row,
    // which an empty stored name then selects.
    QTest::newRow("one name, no CR") << "N" << "" << QStringList{} << -1;
    QTest::newRow("one name") << "N\r" << "" << QStringList{""} << 0;
    QTest::newRow("japanese menu") << kMenuReply << "[プレス品質]"
                                   << QStringList{"[高品質印刷]", "[プレス品質]", "[見開き印刷]", ""} << 1;
  }
  void presetPopupOffersTheMenuAndSelectsTheStoredPreset() {
    QFETCH(QString, reply);
    QFETCH(QString, stored);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    layout_.presetReply = reply;
    OutputSettings record;
    record.presetName = stored;
    OutputSettingsSheet* sheet = open(record);
    // Building the sheet queries the layout application exactly once.
    QCOMPARE(layout_.presetQueries, 1);
    QCOMPARE(itemsOf(sheet->presetPopup()), rows);
    QCOMPARE(sheet->presetPopup()->currentIndex(), selected);
    // values() reports the text of the selected row, or an empty string when no row is selected.
    QCOMPARE(sheet->values().presetName, selected < 0 ? QString() : rows[selected]);
  }

  void openingLoadsTheStoredRecord() {
    OutputSettings record;
    record.presetName = QStringLiteral("[高品質印刷]");
    record.pdfFolder = QStringLiteral("/home/op/出力 PDF");
    record.askPdfFolder = QStringLiteral("1");
    record.inddFolder = QStringLiteral("/home/op/indd");
    record.askInddFolder = QStringLiteral("true");
    record.noInddSave = QStringLiteral("1");
    // The parts mix item texts, free text, a text with a leading blank, an empty text, a colon and
    // a lone blank, to show how each one is loaded.
    record.nameParts = {QStringLiteral("年"),  QStringLiteral("時"),    QStringLiteral("なし"),
                        QStringLiteral("ABC"), QStringLiteral(" 年"),   QString(),
                        QStringLiteral("年月日"), QStringLiteral("a:b"), QStringLiteral("先頭ファイル名"),
                        QStringLiteral(" ")};
    // A first file name with two dots. The example below keeps "report.final", so only the last
    // extension is dropped.
    OutputSettingsSheet* sheet = open(record, QStringLiteral("report.final.pdf"));

    QCOMPARE(sheet->presetPopup()->currentText(), QStringLiteral("[高品質印刷]"));
    QCOMPARE(sheet->pdfFolderField()->text(), record.pdfFolder);
    QVERIFY(sheet->askPdfFolderBox()->isChecked());
    QCOMPARE(sheet->inddFolderField()->text(), record.inddFolder);
    QVERIFY(!sheet->askInddFolderBox()->isChecked());  // only "1" ticks
    QVERIFY(sheet->noInddSaveBox()->isChecked());
    // "保存しない" ticked by the opening greys the document row, contents kept.
    QVERIFY(!sheet->inddFolderButton()->isEnabled());
    QVERIFY(!sheet->askInddFolderBox()->isEnabled());
    QVERIFY(!sheet->inddFolderField()->isEnabled());
    QVERIFY(sheet->pdfFolderButton()->isEnabled());

    // An item text selects its item; any other text is typed text, unchanged.
    const int index[10] = {2, 6, 9, -2, -2, -2, 1, -2, 0, -2};
    for (int i = 0; i < 10; ++i) {
      QCOMPARE(sheet->namePart(i)->currentText(), record.nameParts[size_t(i)]);
      if (index[i] >= 0) QCOMPARE(sheet->namePart(i)->currentIndex(), index[i]);
    }
    OutputSettings expected = record;
    // The unticked box reads back as "0". The stored "true" therefore comes back as "0", while
    // every other field round-trips unchanged.
    expected.askInddFolder = QStringLiteral("0");
    QCOMPARE(sheet->values().toList(), expected.toList());
    // The example follows the loaded parts; the stored "a:b" is shown safe.
    QCOMPARE(sheet->exampleName()->text(),
             QStringLiteral("202321ABC 年20230203a_breport.final "));
  }

  // Only the exact text "1" ticks a box. A trailing blank or "true" leaves it unticked.
  void flagsTickOnlyForOne_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("1 blank") << "1 " << false;
  }
  void flagsTickOnlyForOne() {
    QFETCH(QString, flag);
    QFETCH(bool, ticked);
    OutputSettings record = completeRecord();
    record.askPdfFolder = record.askInddFolder = record.noInddSave = flag;
    OutputSettingsSheet* sheet = open(record);
    QCOMPARE(sheet->askPdfFolderBox()->isChecked(), ticked);
    QCOMPARE(sheet->askInddFolderBox()->isChecked(), ticked);
    QCOMPARE(sheet->noInddSaveBox()->isChecked(), ticked);
    // The document folder button follows "保存しない": it is greyed exactly when that box is ticked.
    QCOMPARE(sheet->inddFolderButton()->isEnabled(), !ticked);
  }

  // An empty preset name makes the sheet ignore the whole record. Folders, boxes and name parts
  // keep their design values.
  void recordWithoutPresetLoadsNothing() {
    OutputSettings record = completeRecord();
    record.presetName.clear();
    record.askPdfFolder = QStringLiteral("1");
    record.noInddSave = QStringLiteral("1");
    record.nameParts.fill(QStringLiteral("秒"));
    OutputSettingsSheet* sheet = open(record);
    QVERIFY(sheet->pdfFolderField()->text().isEmpty());
    QVERIFY(sheet->inddFolderField()->text().isEmpty());
    QVERIFY(!sheet->askPdfFolderBox()->isChecked());
    QVERIFY(!sheet->noInddSaveBox()->isChecked());
    QVERIFY(sheet->inddFolderButton()->isEnabled());
    QCOMPARE(sheet->namePart(0)->currentText(), QStringLiteral("先頭ファイル名"));
    QCOMPARE(sheet->namePart(9)->currentText(), QStringLiteral("なし"));
    // Index 3 is the empty row appended after the three presets of kMenuReply.
    QCOMPARE(sheet->presetPopup()->currentIndex(), 3);  // the empty last row

    // A preset name of blanks is a name: everything is loaded.
    record.presetName = QStringLiteral(" ");
    OutputSettingsSheet* second = open(record);
    QCOMPARE(second->pdfFolderField()->text(), record.pdfFolder);
    QVERIFY(second->askPdfFolderBox()->isChecked());
    QCOMPARE(second->namePart(0)->currentText(), QStringLiteral("秒"));
  }

  void folderButtonsAskForAFolderFromDocuments_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("pdf") << "pdfFolderButton" << "pdfFolderField" << "PDF保存先選択"
                         << "書き出したPDFを保存するフォルダーを選択してください。";
    QTest::newRow("indd") << "inddFolderButton" << "inddFolderField" << "InDD保存先選択"
                          << "作成したInDesignドキュメントを保存するフォルダーを選択してください。";
  }
  // Folder answers are queued in advance. The scripted dialogs record each request and each
  // message, and the checks below read them back.
  void folderButtonsAskForAFolderFromDocuments() {
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(QString, prompt);
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = openComplete();
    // Ticking the ask box first shows that the folder button still opens a dialog, and that the
    // button leaves the tick alone.
    sheet->askPdfFolderBox()->setChecked(true);
    auto* pressed = sheet->findChild<QPushButton*>(button);
    auto* shown = sheet->findChild<QLineEdit*>(field);

    dialogs->folderAnswers.enqueue(QStringLiteral("/data/顧客 A"));
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(shown->text(), QStringLiteral("/data/顧客 A"));

    // A cancelled choice does not keep the previous folder.
    dialogs->folderAnswers.enqueue(std::nullopt);  // cancelled: the field empties
    QTest::mouseClick(pressed, Qt::LeftButton);
    QVERIFY(shown->text().isEmpty());

    dialogs->folderAnswers.enqueue(QStringLiteral("/data/next"));
    QTest::mouseClick(pressed, Qt::LeftButton);
    QCOMPARE(shown->text(), QStringLiteral("/data/next"));

    QCOMPARE(dialogs->folderRequests.size(), 3);
    // Every request starts in the Documents folder, even after a folder has been chosen.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const FolderRequest& request : dialogs->folderRequests) {
      QCOMPARE(request.title, title);
      QCOMPARE(request.prompt, prompt);
      QCOMPARE(request.actionButton, QStringLiteral("選択"));
      QCOMPARE(request.startFolder, documents);
    }
    QVERIFY(sheet->askPdfFolderBox()->isChecked());  // untouched
    QVERIFY(!sheet->askInddFolderBox()->isChecked());
    QVERIFY(dialogs->messages.isEmpty());
  }

  // The fields are read-only, so typing and Backspace leave the loaded folders in place.
  void folderFieldsTakeNoTyping() {
    OutputSettingsSheet* sheet = openComplete();
    QTest::keyClicks(sheet->pdfFolderField(), QStringLiteral("xyz"));
    QTest::keyClick(sheet->inddFolderField(), Qt::Key_Backspace);
    QCOMPARE(sheet->pdfFolderField()->text(), QStringLiteral("/work/pdf"));
    QCOMPARE(sheet->inddFolderField()->text(), QStringLiteral("/work/indd"));
  }

  // Ticking the box greys the document folder button, its ask box and its field. The PDF row, the
  // preset popup and the name parts stay enabled.
  void doNotSaveGreysTheDocumentRowOnly() {
    OutputSettingsSheet* sheet = openComplete();
    sheet->askInddFolderBox()->setChecked(true);
    QTest::mouseClick(sheet->noInddSaveBox(), Qt::LeftButton);
    QVERIFY(sheet->noInddSaveBox()->isChecked());
    QVERIFY(!sheet->inddFolderButton()->isEnabled());
    QVERIFY(!sheet->askInddFolderBox()->isEnabled());
    QVERIFY(!sheet->inddFolderField()->isEnabled());
    // Greying keeps contents: the ask box stays ticked and the field keeps its folder.
    QVERIFY(sheet->askInddFolderBox()->isChecked());
    QCOMPARE(sheet->inddFolderField()->text(), QStringLiteral("/work/indd"));
    for (QWidget* w : QList<QWidget*>{sheet->pdfFolderButton(), sheet->askPdfFolderBox(),
                                      sheet->pdfFolderField(), sheet->noInddSaveBox(),
                                      sheet->presetPopup(), sheet->namePart(0)})
      QVERIFY(w->isEnabled());
    // Clicking the box a second time unticks it and enables the document row again.
    QTest::mouseClick(sheet->noInddSaveBox(), Qt::LeftButton);
    QVERIFY(sheet->inddFolderButton()->isEnabled());
    QVERIFY(sheet->askInddFolderBox()->isEnabled());
    QVERIFY(sheet->inddFolderField()->isEnabled());
  }

  // One row per refused character, each named by the character itself.
  void keyFilterRefusesCharactersFileNamesCannotHold_data() {
    QTest::addColumn<QChar>("key");
    for (QChar c : QStringLiteral("\\/:*?\"<>|")) QTest::newRow(qPrintable(QString(c))) << c;
  }
  void keyFilterRefusesCharactersFileNamesCannotHold() {
    QFETCH(QChar, key);
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = open();
    QComboBox* part = sheet->namePart(3);
    part->setEditText(QStringLiteral("ab"));
    const QString example = sheet->exampleName()->text();
    // All nine characters are ASCII, so toLatin1 gives the key that QTest sends.
    QTest::keyClick(part->lineEdit(), key.toLatin1());
    QCOMPARE(part->currentText(), QStringLiteral("ab"));
    // Exactly one message, naming the refused character. The text of the part stays "ab".
    QCOMPARE(dialogs->messages,
             QStringList{QStringLiteral("ファイル名に ") + key + QStringLiteral(" は使えません。")});
    // Since the part's text did not change, the example did not change either.
    QCOMPARE(sheet->exampleName()->text(), example);
  }

  void keyFilterLetsOtherKeysThrough() {
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = open();
    QComboBox* part = sheet->namePart(4);
    part->setEditText(QString());
    // A hyphen, an uppercase letter, a dot, an underscore and a blank all pass the filter.
    QTest::keyClicks(part->lineEdit(), QStringLiteral("-A.b_ "));
    QCOMPARE(part->currentText(), QStringLiteral("-A.b_ "));
    QTest::keyClick(part->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(part->currentText(), QStringLiteral("-A.b_"));
    QVERIFY(dialogs->messages.isEmpty());
    // Part 4 comes after the three default parts and part 3's なし, which adds nothing.
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("先頭ファイル名20230203214238-A.b_"));
    // Free text is not added to the items.
    QTest::keyClick(part->lineEdit(), Qt::Key_Return);
    QCOMPARE(part->count(), 10);
  }

  void pastedTextLosesRefusedCharacters() {
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = open();
    QComboBox* part = sheet->namePart(5);
    part->setEditText(QStringLiteral("xy"));
    part->lineEdit()->setCursorPosition(1);
    // Inserted text loses only its refused characters, not the whole insertion. The cursor ends
    // after the kept text: 1 + "abc" = 4.
    part->lineEdit()->insert(QStringLiteral("a:b/c"));  // the road of paste and drop
    QCOMPARE(part->currentText(), QStringLiteral("xabcy"));
    QCOMPARE(part->lineEdit()->cursorPosition(), 4);
    // Although ":" and "/" are both refused, a single message is shown, and it names the first
    // refused character.
    QCOMPARE(dialogs->messages, QStringList{QStringLiteral("ファイル名に : は使えません。")});
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("先頭ファイル名20230203214238xabcy"));

    // An insertion without refused characters adds no message.
    part->lineEdit()->insert(QStringLiteral("ok"));
    QCOMPARE(part->currentText(), QStringLiteral("xabcoky"));
    QCOMPARE(dialogs->messages.size(), 1);
  }

  void exampleFollowsEveryChange() {
    OutputSettingsSheet* sheet = open(OutputSettings(), QStringLiteral("cover.jpg"));
    // The first file name appears without its extension: "cover.jpg" gives "cover".
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("cover20230203214238"));

    // The new moment is used at the next change, which shows the clock is read on each update.
    now_ = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
    sheet->namePart(1)->setCurrentIndex(3);  // 月
    // 月 gives "03" and 時分秒 gives "090703", both zero-padded: "cover" + "03" + "090703".
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("cover03090703"));
    sheet->namePart(2)->setCurrentIndex(9);  // なし
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("cover03"));
    QTest::keyClicks(sheet->namePart(3)->lineEdit(), QStringLiteral("X"));
    // Typing into a part that shows なし appends to the text. "なしX" is free text and appears
    // literally.
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("cover03なしX"));

    // Without a first file, the placeholder 先頭ファイル名 stands in for it. Part 3 set to 日 adds "05"
    // after 月's "03".
    sheet->setFirstFileName(std::nullopt);
    sheet->namePart(3)->setCurrentIndex(4);  // 日
    QCOMPARE(sheet->exampleName()->text(), QStringLiteral("先頭ファイル名0305"));

    for (int i = 0; i < 10; ++i) sheet->namePart(i)->setCurrentIndex(9);
    // All parts set to なし give an empty example.
    QCOMPARE(sheet->exampleName()->text(), QString());
  }

  // Each failure shows only the message of the first check that fails, in the order preset, PDF
  // folder, document folder, name. Case 7 breaks everything and reports the preset alone.
  void storeTestsInOrderAndStaysOpenOnAFailure_data() {
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no preset") << 0 << "PDF書出しプリセットを選択してください。";
    QTest::newRow("empty preset row") << 1 << "PDF書出しプリセットを選択してください。";
    QTest::newRow("no pdf folder") << 2 << "PDF保存場所を設定してください。";
    QTest::newRow("no folders at all") << 3 << "PDF保存場所を設定してください。";
    QTest::newRow("no indd folder") << 4 << "InDD保存場所を設定してください。";
    QTest::newRow("all parts none") << 5 << "保存名を正しく設定してください。";
    // One blank, one ideographic space and one empty part, with the rest set to なし, are refused.
    QTest::newRow("parts blank") << 6 << "保存名を正しく設定してください。";
    QTest::newRow("everything missing") << 7 << "PDF書出しプリセットを選択してください。";
  }
  void storeTestsInOrderAndStaysOpenOnAFailure() {
    QFETCH(int, change);
    QFETCH(QString, message);
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = openComplete();
    // Item 9 is なし in every part.
    auto noNames = [&] { for (int i = 0; i < 10; ++i) sheet->namePart(i)->setCurrentIndex(9); };
    switch (change) {
      case 0: sheet->presetPopup()->setCurrentIndex(-1); break;
      // Row 3 of kMenuReply is the empty row, which counts as no preset.
      case 1: sheet->presetPopup()->setCurrentIndex(3); break;
      case 2: sheet->pdfFolderField()->clear(); break;
      case 3: sheet->pdfFolderField()->clear(); sheet->inddFolderField()->clear(); break;
      case 4: sheet->inddFolderField()->clear(); break;
      case 5: noNames(); break;
      case 6:
        noNames();
        sheet->namePart(0)->setEditText(QStringLiteral(" "));
        sheet->namePart(1)->setEditText(QStringLiteral("\u3000"));
        sheet->namePart(2)->setEditText(QString());
        break;
      case 7:
        sheet->presetPopup()->setCurrentIndex(-1);
        sheet->pdfFolderField()->clear();
        sheet->inddFolderField()->clear();
        noNames();
        break;
    }
    bool storedSignal = false;
    connect(sheet, &OutputSettingsSheet::stored, this, [&] { storedSignal = true; });
    QPointer<OutputSettingsSheet> alive(sheet);
    // A refused store must leave every value as it was.
    const OutputSettings before = sheet->values();
    QTest::mouseClick(sheet->storeButton(), Qt::LeftButton);
    // Flushing would destroy the sheet here if a refused store had closed it, so the QPointer
    // check is meaningful.
    flushDeletes();
    QCOMPARE(dialogs->messages, QStringList{message});
    QVERIFY(!storedSignal);
    QVERIFY(alive);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->values().toList(), before.toList());
  }

  void storeAcceptsWhatTheTestsAllow_data() {
    QTest::addColumn<int>("change");
    // A ticked ask box stands in for an empty PDF folder, and "保存しない" or the ask box stands in for
    // an empty document folder.
    QTest::newRow("pdf folder asked every time") << 0;
    QTest::newRow("document not saved") << 1;
    QTest::newRow("document folder asked") << 2;
    // These pass: one part holding two blanks, or " なし", with a leading blank that makes it free
    // text rather than the item なし.
    QTest::newRow("two blanks") << 3;
    QTest::newRow("blank and none") << 4;
  }
  void storeAcceptsWhatTheTestsAllow() {
    QFETCH(int, change);
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = openComplete();
    switch (change) {
      case 0: sheet->pdfFolderField()->clear(); sheet->askPdfFolderBox()->setChecked(true); break;
      case 1: sheet->inddFolderField()->clear(); sheet->noInddSaveBox()->setChecked(true); break;
      case 2: sheet->inddFolderField()->clear(); sheet->askInddFolderBox()->setChecked(true); break;
      case 3:
      case 4:
        for (int i = 0; i < 10; ++i) sheet->namePart(i)->setCurrentIndex(9);
        sheet->namePart(7)->setEditText(change == 3 ? QStringLiteral("  ") : QStringLiteral(" なし"));
        break;
    }
    std::optional<OutputSettings> stored;
    connect(sheet, &OutputSettingsSheet::stored, this, [&](const OutputSettings& s) { stored = s; });
    QTest::mouseClick(sheet->storeButton(), Qt::LeftButton);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(stored.has_value());
  }

  // Fills each control through the operator's paths, then checks the sixteen texts handed over by
  // "設定".
  void storeHandsOverAllSixteenTexts() {
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = open();
    sheet->presetPopup()->setCurrentIndex(2);  // [見開き印刷]
    dialogs->folderAnswers.enqueue(QStringLiteral("/srv/pdf"));
    dialogs->folderAnswers.enqueue(QStringLiteral("/srv/indd"));
    QTest::mouseClick(sheet->pdfFolderButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->inddFolderButton(), Qt::LeftButton);
    // Each click ticks its box. Ticking "保存しない" does not clear the document folder chosen just
    // before.
    QTest::mouseClick(sheet->askPdfFolderBox(), Qt::LeftButton);
    QTest::mouseClick(sheet->askInddFolderBox(), Qt::LeftButton);
    QTest::mouseClick(sheet->noInddSaveBox(), Qt::LeftButton);
    // Item 2 is 年.
    sheet->namePart(3)->setCurrentIndex(2);
    sheet->namePart(4)->setEditText(QStringLiteral(" "));
    sheet->namePart(5)->setEditText(QString());
    sheet->namePart(6)->setEditText(QStringLiteral("第2版"));

    std::optional<OutputSettings> stored;
    bool cancelled = false;
    connect(sheet, &OutputSettingsSheet::stored, this, [&](const OutputSettings& s) { stored = s; });
    connect(sheet, &OutputSettingsSheet::cancelled, this, [&] { cancelled = true; });
    QPointer<OutputSettingsSheet> alive(sheet);
    QTest::mouseClick(sheet->storeButton(), Qt::LeftButton);
    flushDeletes();

    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(stored.has_value());
    QVERIFY(!cancelled);
    // The order is preset, PDF folder, its ask flag, document folder, its ask flag, "保存しない", then
    // the ten parts. Ticked boxes give "1", and the empty part stays "".
    const QStringList expected = {"[見開き印刷]", "/srv/pdf", "1", "/srv/indd", "1", "1",
                                  "先頭ファイル名", "年月日", "時分秒", "年", " ", "",
                                  "第2版", "なし", "なし", "なし"};
    QCOMPARE(stored->toList(), expected);
    // A successful store closes and destroys the sheet, and the accessor no longer reports it.
    QVERIFY(!alive);  // closed and destroyed
    QVERIFY(OutputSettingsSheet::liveSheet(mainWindow_) == nullptr);
  }

  // The flag passed with cancelled matches what the tests show about the values: incomplete is
  // true where store's checks would refuse them.
  void cancelStoresNothingAndTellsWhetherValuesAreIncomplete_data() {
    QTest::addColumn<bool>("startComplete");
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("incomplete");
    QTest::newRow("never set") << false << 0 << true;
    QTest::newRow("complete, untouched") << true << 0 << false;
    QTest::newRow("complete, folder choice cancelled") << true << 1 << true;
    QTest::newRow("complete, names cleared") << true << 2 << true;
    // Choosing a preset row and ticking both substitute boxes completes an empty record, because
    // the default name parts already pass.
    QTest::newRow("empty record filled in") << false << 3 << false;
  }
  void cancelStoresNothingAndTellsWhetherValuesAreIncomplete() {
    QFETCH(bool, startComplete);
    QFETCH(int, change);
    QFETCH(bool, incomplete);
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = startComplete ? openComplete() : open();
    switch (change) {
      case 1:
        dialogs->folderAnswers.enqueue(std::nullopt);
        QTest::mouseClick(sheet->pdfFolderButton(), Qt::LeftButton);
        break;
      case 2:
        for (int i = 0; i < 10; ++i) sheet->namePart(i)->setCurrentIndex(9);
        break;
      case 3:
        // Row 0 of kMenuReply is [高品質印刷].
        sheet->presetPopup()->setCurrentIndex(0);
        sheet->askPdfFolderBox()->setChecked(true);
        sheet->noInddSaveBox()->setChecked(true);
        break;
    }
    std::optional<bool> reported;
    bool storedSignal = false;
    connect(sheet, &OutputSettingsSheet::cancelled, this, [&](bool value) { reported = value; });
    connect(sheet, &OutputSettingsSheet::stored, this, [&] { storedSignal = true; });
    QPointer<OutputSettingsSheet> alive(sheet);
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    flushDeletes();
    QVERIFY(reported.has_value());
    QCOMPARE(*reported, incomplete);
    QVERIFY(!storedSignal);
    // Cancelling shows no message, whatever the values.
    QVERIFY(dialogs->messages.isEmpty());  // silently
    QVERIFY(!alive);
  }

  // close() called from code destroys the sheet without emitting cancelled or stored.
  void closingFromCodeSignalsNothing() {
    OutputSettingsSheet* sheet = open();
    int signalCount = 0;
    connect(sheet, &OutputSettingsSheet::cancelled, this, [&] { ++signalCount; });
    connect(sheet, &OutputSettingsSheet::stored, this, [&] { ++signalCount; });
    QPointer<OutputSettingsSheet> alive(sheet);
    QVERIFY(sheet->close());
    flushDeletes();
    QVERIFY(!alive);
    QCOMPARE(signalCount, 0);
  }

  void windowSystemCloseCountsAsCancel() {
    OutputSettingsSheet* sheet = open();
    QVERIFY(sheet->windowHandle());
    std::optional<bool> reported;
    connect(sheet, &OutputSettingsSheet::cancelled, this, [&](bool value) { reported = value; });
    QPointer<OutputSettingsSheet> alive(sheet);
    // What a window manager's close request becomes once it reaches the window.
    QCloseEvent request;
    // Marking the event spontaneous sets it apart from the non-spontaneous close event that
    // close() sends. Sent to the QWindow, it is passed on to the sheet as a window-system request
    // would be.
    QSpontaneKeyEvent::setSpontaneous(&request);
    static_cast<QObject*>(sheet->windowHandle())->event(&request);
    flushDeletes();
    QVERIFY(!alive);
    QVERIFY(reported.has_value());
    // A new sheet holds the design values without a preset, so it reports incomplete.
    QVERIFY(*reported);  // never set: incomplete
  }

  // showSheet creates a sheet only when none is live for the main window. Otherwise it returns the
  // live one.
  void accessorKeepsOneSheetAndBuildsAfreshAfterClose() {
    ScopedDialogs dialogs;
    OutputSettings record = completeRecord();
    OutputSettingsSheet* first =
        OutputSettingsSheet::showSheet(mainWindow_, record, std::nullopt, layout_);
    QVERIFY(first->isVisible());
    QCOMPARE(OutputSettingsSheet::liveSheet(mainWindow_), first);
    first->namePart(0)->setEditText(QStringLiteral("edited"));

    // A second reference while it is live reaches the same sheet, edits kept.
    OutputSettingsSheet* again =
        OutputSettingsSheet::showSheet(mainWindow_, OutputSettings(), std::nullopt, layout_);
    QCOMPARE(again, first);
    QCOMPARE(layout_.presetQueries, 1);
    QCOMPARE(again->namePart(0)->currentText(), QStringLiteral("edited"));

    // Cancelled edits are gone: the next sheet is built from the record.
    QTest::mouseClick(first->cancelButton(), Qt::LeftButton);
    QVERIFY(OutputSettingsSheet::liveSheet(mainWindow_) == nullptr);
    OutputSettingsSheet* fresh =
        OutputSettingsSheet::showSheet(mainWindow_, record, std::nullopt, layout_);
    QVERIFY(fresh != nullptr);
    // A new build queries the presets again and loads the record afresh, dropping the cancelled
    // edit.
    QCOMPARE(layout_.presetQueries, 2);
    QCOMPARE(fresh->namePart(0)->currentText(), QStringLiteral("先頭ファイル名"));
    QCOMPARE(fresh->values().toList(), record.toList());
  }

  void storedValuesComeBackAtTheNextOpening() {
    ScopedDialogs dialogs;
    OutputSettingsSheet* sheet = openComplete();
    // Typed text that equals an item is stored as text like any other.
    sheet->namePart(1)->setEditText(QStringLiteral("年"));  // typed, equal to an item
    sheet->namePart(2)->setEditText(QStringLiteral("ＡＢ"));
    std::optional<OutputSettings> stored;
    connect(sheet, &OutputSettingsSheet::stored, this, [&](const OutputSettings& s) { stored = s; });
    QTest::mouseClick(sheet->storeButton(), Qt::LeftButton);
    QVERIFY(stored.has_value());

    OutputSettingsSheet* reopened = open(*stored);
    QCOMPARE(reopened->values().toList(), stored->toList());
    // On reopening, the equal text selects item 2 (年). Full-width letters stay free text.
    QCOMPARE(reopened->namePart(1)->currentIndex(), 2);  // comes back as the item
    QCOMPARE(reopened->namePart(2)->currentText(), QStringLiteral("ＡＢ"));
  }
};

QTEST_MAIN(OutputSettingsSheetTest)
#include "tst_outputsettingssheet.moc"

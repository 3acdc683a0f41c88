// The start-up settings sheet and the menus that open it.

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/application.h"
#include "app/mainmenubar.h"
#include "app/startup.h"
#include "app/startupsettingssheet.h"
#include "indesign/layoutsession.h"
#include "common/startuptrace.h"
#include "common/ui/uifont.h"
#include "mainwindow/mainwindow.h"
#include "support/mainwindowcontrols.h"
#include "workspace/workspace.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "update/ui/aboutbox.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using plakato::testing::IsolatedSettings;
using plakato::testing::ScopedDialogs;

// Registering StartupPreferences with the meta-type system lets it be a QFETCH column type and be
// read from a QSignalSpy argument with value<StartupPreferences>().
Q_DECLARE_METATYPE(plakato::StartupPreferences)

class StartupSheetTest : public QObject {
  Q_OBJECT

  OpenedSources sources;

  LayoutSession session;  // the program's; no layout application runs

  // The new names are appended after any templates the workspace already holds, and the whole list
  // is written back. Callers that check popup indexes therefore rely on the workspace starting
  // with no templates.
  static void addTemplates(Workspace* workspace, const QStringList& names) {
    QList<Template> templates = workspace->templates().templates();
    for (const QString& name : names) {
      Template t;
      t.columns[0] = name;
      templates << t;
    }
    workspace->templates().setTemplates(templates);
  }

 private slots:
  // Runs once before every test. The bold, geometry and caption-width checks below measure with
  // the fonts this look applies.
  void initTestCase() { applyApplicationLook(); }

  // Equal minimum and maximum sizes mean the 420 by 203 sheet cannot be resized.
  void design() {
    StartupSettingsSheet sheet;
    QCOMPARE(sheet.windowTitle(), QStringLiteral("起動時設定"));
    QCOMPARE(sheet.size(), QSize(420, 203));
    QCOMPARE(sheet.minimumSize(), sheet.maximumSize());
    // Without a close button in the title bar, the store button is left as the way out;
    // onlyStoringClosesTheSheet checks the other ways.
    QVERIFY(!(sheet.windowFlags() & Qt::WindowCloseButtonHint));
    // Each row lists a control's exact geometry, caption, enabled state and boldness on a sheet
    // that has not been filled yet.
    struct {
      QWidget* control;
      QRect geometry;
      const char* text;
      bool enabled;
      bool bold;
    } rows[] = {
        {sheet.autoRunCheck(), {20, 20, 258, 20}, "起動時動作設定", true, true},
        {sheet.findChild<QLabel*>("templateLabel"), {20, 104, 100, 20}, "テンプレート名", true, true},
        {sheet.templatePopup(), {20, 131, 380, 20}, "", false, false},
        {sheet.quitAfterRunCheck(), {20, 163, 246, 20}, "作業終了後アプリケーションを終了する", false, true},
        {sheet.storeButton(), {320, 163, 80, 20}, "設定", true, false},
    };
    // The popup is neither a button nor a label, so its text stays empty and matches its "" row.
    for (const auto& r : rows) {
      QVERIFY(r.control);
      QCOMPARE(r.control->geometry(), r.geometry);
      QCOMPARE(r.control->isEnabled(), r.enabled);
      QCOMPARE(r.control->font().bold(), r.bold);
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(r.control)) text = button->text();
      if (auto* label = qobject_cast<QLabel*>(r.control)) text = label->text();
      QCOMPARE(text, QString::fromUtf8(r.text));
      // Only captioned controls are measured, and the row's caption names the one that overflows.
      if (!text.isEmpty()) QVERIFY2(captionWidthNeeded(r.control) <= captionWidthAvailable(r.control), r.text);
    }
    auto* explanation = sheet.findChild<QLabel*>("explanationLabel");
    QVERIFY(explanation);
    QCOMPARE(explanation->geometry(), QRect(41, 45, 359, 61));
    QCOMPARE(explanation->text(),
             QStringLiteral("アプリケーション本体にファイルをドラッグ&ドロップで起動した場合、自動的にテンプレートを利用して動作いたします。\n"
                            "本体をダブルクリックで起動した場合はその限りではありません。"));
    // The explanation fits its box.
    QVERIFY(explanation->heightForWidth(explanation->width()) <= explanation->height());
    // Neither default nor auto-default, so Return or Enter on the sheet never presses the store
    // button.
    QVERIFY(!sheet.storeButton()->isDefault());
    QVERIFY(!sheet.storeButton()->autoDefault());
    // Before fill() the popup is empty and both boxes are unchecked, so templates and choices come
    // only from fill().
    QCOMPARE(sheet.templatePopup()->count(), 0);
    QVERIFY(!sheet.autoRunCheck()->isChecked());
    QVERIFY(!sheet.quitAfterRunCheck()->isChecked());
  }

  // As a person reads it: every line of the explanation is a run of text, no
  // line holds only the end of a sentence ("ん。"), and all of it lies
  // inside the label.
  void theExplanationWrapsWithoutALoneEnding() {
    StartupSettingsSheet sheet;
    auto* explanation = sheet.findChild<QLabel*>("explanationLabel");
    QVERIFY(explanation);
    // RGB32 gives every pixel a plain QRgb, so qGray compares like with like.
    const QImage image = explanation->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The bottom-right corner is taken as the background; the check on the last line's bottom
    // keeps ink off the bottom row.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    // A pixel counts as ink only if it is more than 96 grey levels darker than the background.
    // With a background of 255, that means below 159, so pale anti-aliased edges are ignored.
    auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < qGray(background) - 96; };
    // Rows with ink, gathered into lines of text.
    struct Line {
      // left starts at INT_MAX and right at -1, so the first inked pixel of a line sets both.
      int top = -1, bottom = -1, left = INT_MAX, right = -1;
    };
    QList<Line> lines;
    bool inLine = false;
    // Each inked row either opens a new Line or widens the current one. A row with no ink ends it,
    // so the blank gap between text lines splits them.
    for (int y = 0; y < image.height(); ++y) {
      bool any = false;
      for (int x = 0; x < image.width(); ++x) {
        if (!inked(x, y)) continue;
        if (!inLine) {
          lines.append(Line{y, y});
          inLine = true;
        }
        any = true;
        Line& line = lines.last();
        line.bottom = y;
        line.left = std::min(line.left, x);
        line.right = std::max(line.right, x);
      }
      // Clearing inLine on a blank row makes the next inked row start a new Line.
      inLine = any;
    }
    // Two sentences, two lines each; the last ends above the label's bottom.
    QCOMPARE(lines.size(), 4);
    // Ink reaching the last row would mean the text is cut off at the label's bottom.
    QVERIFY(lines.last().bottom < image.height() - 1);
    // The width of one character is the unit. A line holding only "ん。" is about two characters
    // wide and fails the four-character minimum below.
    const int character = explanation->fontMetrics().horizontalAdvance(QStringLiteral("ん"));
    for (const Line& line : lines) {
      QVERIFY2(line.right - line.left > 4 * character,
               qPrintable(QStringLiteral("a line of %1 pixels at y %2").arg(line.right - line.left).arg(line.top)));
    }
  }

  void filling_data() {
    QTest::addColumn<StartupPreferences>("stored");
    QTest::addColumn<QStringList>("templates");
    QTest::addColumn<bool>("autoChecked");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("quitChecked");
    const QStringList three{"朝刊", "Weekly", "夕刊"};
    // The fields are the auto-run flag, the template name and the quit flag, as strings. Only "1"
    // counts as on, as the last row shows.
    QTest::newRow("on, found") << StartupPreferences{"1", "Weekly", "1"} << three << true << 1 << true;
    // The name is matched without regard to case, so "WEEKLY" selects "Weekly" at index 1.
    QTest::newRow("on, other case") << StartupPreferences{"1", "WEEKLY", "0"} << three << true << 1 << false;
    // With auto-run off, the template and quit choices are still filled in, only disabled.
    QTest::newRow("off, template and quit still shown") << StartupPreferences{"0", "夕刊", "1"} << three << false << 2
                                                        << true;
    // A name missing from the list leaves nothing selected (-1) and still checks auto-run.
    QTest::newRow("deleted template") << StartupPreferences{"1", "gone", "0"} << three << true << -1 << false;
    QTest::newRow("no templates") << StartupPreferences{"1", "朝刊", "1"} << QStringList{} << true << -1 << true;
    QTest::newRow("empty name") << StartupPreferences{"1", "", "0"} << three << true << -1 << false;
    // "A" at index 1 and "a" at index 2 both match "a" without case, and the earlier index wins.
    QTest::newRow("duplicates: the first wins") << StartupPreferences{"1", "a", "0"} << QStringList{"b", "A", "a"}
                                                << true << 1 << false;
    QTest::newRow("empty preferences") << StartupPreferences{} << three << false << -1 << false;
    // "yes" and "true" are not "1", so both boxes stay unchecked, while the name still selects
    // index 0.
    QTest::newRow("flag other than 1") << StartupPreferences{"yes", "朝刊", "true"} << three << false << 0 << false;
  }

  // The popup and quit box must be enabled exactly when auto-run is checked, and the popup must
  // list the templates in the given order.
  void filling() {
    QFETCH(StartupPreferences, stored);
    QFETCH(QStringList, templates);
    QFETCH(bool, autoChecked);
    QFETCH(int, selected);
    QFETCH(bool, quitChecked);
    StartupSettingsSheet sheet;
    sheet.fill(stored, templates);
    QCOMPARE(sheet.autoRunCheck()->isChecked(), autoChecked);
    QCOMPARE(sheet.templatePopup()->isEnabled(), autoChecked);
    QCOMPARE(sheet.quitAfterRunCheck()->isEnabled(), autoChecked);
    QStringList rows;
    for (int i = 0; i < sheet.templatePopup()->count(); ++i) rows << sheet.templatePopup()->itemText(i);
    QCOMPARE(rows, templates);
    QCOMPARE(sheet.templatePopup()->currentIndex(), selected);
    QCOMPARE(sheet.quitAfterRunCheck()->isChecked(), quitChecked);
  }

  // chosenPreferences writes "1" or "0". Nothing selected gives an empty name, and auto-run off
  // stores "0", "", "0" whatever else is chosen.
  void storing_data() {
    QTest::addColumn<bool>("autoChecked");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("quitChecked");
    QTest::addColumn<StartupPreferences>("expected");
    QTest::newRow("on") << true << 1 << true << StartupPreferences{"1", "Weekly", "1"};
    QTest::newRow("on, no quit") << true << 2 << false << StartupPreferences{"1", "夕刊", "0"};
    QTest::newRow("on, nothing selected") << true << -1 << true << StartupPreferences{"1", "", "1"};
    QTest::newRow("off stores the defaults") << false << 1 << true << StartupPreferences{"0", "", "0"};
  }

  void storing() {
    QFETCH(bool, autoChecked);
    QFETCH(int, selected);
    QFETCH(bool, quitChecked);
    QFETCH(StartupPreferences, expected);
    // The sheet is made on the heap because storing closes and destroys it, and the QPointer turns
    // null when that happens.
    auto* sheet = new StartupSettingsSheet;
    QPointer<StartupSettingsSheet> alive(sheet);
    // Filling with empty preferences leaves auto-run unchecked, so the popup and quit box are
    // disabled until the next lines check it.
    sheet->fill(StartupPreferences{}, {"朝刊", "Weekly", "夕刊"});
    // The click below needs a shown widget.
    sheet->show();
    sheet->autoRunCheck()->setChecked(autoChecked);
    sheet->templatePopup()->setCurrentIndex(selected);
    sheet->quitAfterRunCheck()->setChecked(quitChecked);
    // The values read before the click must equal the ones the signal carries.
    QCOMPARE(sheet->chosenPreferences(), expected);
    QSignalSpy stored(sheet, &StartupSettingsSheet::preferencesStored);
    QTest::mouseClick(sheet->storeButton(), Qt::LeftButton);
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.first().first().value<StartupPreferences>(), expected);
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), testing::deadlineMs());  // closing destroys the sheet
  }

  // Unchecking auto-run only disables the two controls and keeps their values. Checking it again
  // brings back index 1 and the checked quit box.
  void uncheckingKeepsTheChoices() {
    StartupSettingsSheet sheet;
    sheet.fill(StartupPreferences{"1", "b", "1"}, {"a", "b"});
    sheet.autoRunCheck()->click();
    QVERIFY(!sheet.templatePopup()->isEnabled());
    QVERIFY(!sheet.quitAfterRunCheck()->isEnabled());
    QCOMPARE(sheet.templatePopup()->currentIndex(), 1);
    QVERIFY(sheet.quitAfterRunCheck()->isChecked());
    sheet.autoRunCheck()->click();
    QVERIFY(sheet.templatePopup()->isEnabled());
    QVERIFY(sheet.quitAfterRunCheck()->isEnabled());
    QCOMPARE(sheet.templatePopup()->currentIndex(), 1);
    QVERIFY(sheet.quitAfterRunCheck()->isChecked());
  }

  void onlyStoringClosesTheSheet() {
    StartupSettingsSheet sheet;
    sheet.show();
    // Waits until the sheet is exposed so the key events below reach a live window.
    QVERIFY(QTest::qWaitForWindowExposed(&sheet, plakato::testing::deadlineMs()));
    QSignalSpy stored(&sheet, &StartupSettingsSheet::preferencesStored);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QTest::keyClick(&sheet, Qt::Key_Return);
    QTest::keyClick(&sheet, Qt::Key_Enter);
    // The close request is refused too, so the sheet is still visible and nothing was stored.
    sheet.close();
    QVERIFY(sheet.isVisible());
    QCOMPARE(stored.count(), 0);
  }

  void menus() {
    MainMenuBar bar;
    const QList<QAction*> menus = bar.actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("ファイル"));
    QCOMPARE(menus[1]->text(), QStringLiteral("編集"));
    struct Item {
      const char* caption;  // "-" for a separator
      QKeySequence shortcut;
    };
    // Items are compared in order with the menu's actions. A "-" caption must be a separator, and
    // every other item must match text and shortcut and be enabled and visible.
    auto check = [](QMenu* menu, const QList<Item>& items) {
      const QList<QAction*> actions = menu->actions();
      QCOMPARE(actions.size(), items.size());
      for (int i = 0; i < items.size(); ++i) {
        if (QByteArray(items[i].caption) == "-") {
          QVERIFY(actions[i]->isSeparator());
          continue;
        }
        QCOMPARE(actions[i]->text(), QString::fromUtf8(items[i].caption));
        QCOMPARE(actions[i]->shortcut(), items[i].shortcut);
        QVERIFY(actions[i]->isEnabled());
        QVERIFY(actions[i]->isVisible());
      }
    };
    check(bar.fileMenu(), {{"Plakatoについて", {}}, {"起動時設定", {}}, {"終了", QKeySequence(QKeySequence::Quit)}});
    check(bar.editMenu(), {{"取り消す", QKeySequence(QKeySequence::Undo)},
                           {"-", {}},
                           {"カット", QKeySequence(QKeySequence::Cut)},
                           {"コピー", QKeySequence(QKeySequence::Copy)},
                           {"貼り付け", QKeySequence(QKeySequence::Paste)},
                           {"削除", {}},
                           {"-", {}},
                           {"すべてを選択", QKeySequence(QKeySequence::SelectAll)}});
    // These roles let Qt move the About and Quit items into the application menu on platforms that
    // have one.
    QCOMPARE(bar.aboutAction()->menuRole(), QAction::AboutRole);
    QCOMPARE(bar.quitAction()->menuRole(), QAction::QuitRole);
  }

  // Each edit command goes to the focused field. The bleed field starts out holding "3", as the
  // first comparison shows.
  void editCommandsActOnTheFocusedField() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, session, sources);
    MainWindow* window = app->mainWindow();
    window->activateWindow();
    QLineEdit* bleed = plakato::testing::MainWindowControls(window).bleedField;
    bleed->setFocus();
    // Focus arrives only after the window is activated, so the test waits for it before triggering
    // commands.
    QTRY_VERIFY_WITH_TIMEOUT(bleed->hasFocus(), testing::deadlineMs());
    MainMenuBar* bar = app->menuBar();
    bar->selectAllAction()->trigger();
    QCOMPARE(bleed->selectedText(), QStringLiteral("3"));
    // Cut empties the field and keeps "3" on the clipboard for the paste that follows.
    bar->cutAction()->trigger();
    QCOMPARE(bleed->text(), QString());
    bar->pasteAction()->trigger();
    QCOMPARE(bleed->text(), QStringLiteral("3"));
    bar->selectAllAction()->trigger();
    // Clearing removes the selection without the clipboard, and the undo afterwards brings "3"
    // back.
    bar->clearAction()->trigger();
    QCOMPARE(bleed->text(), QString());
    bar->undoAction()->trigger();
    QCOMPARE(bleed->text(), QStringLiteral("3"));
  }

  void quitClosesTheMainWindow() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, session, sources);
    QSignalSpy closed(app->mainWindow(), &MainWindow::closed);
    app->menuBar()->quitAction()->trigger();
    // A single quit must emit exactly one closed signal.
    QCOMPARE(closed.count(), 1);
  }

  void theAboutItemOpensTheAboutBox() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, session, sources);
    // Counting top-level widgets shows that the about command adds exactly one window.
    const int before = int(QApplication::topLevelWidgets().size());
    app->menuBar()->aboutAction()->trigger();
    QCOMPARE(int(QApplication::topLevelWidgets().size()), before + 1);
    AboutBox* box = AboutBox::current();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), box);
    box->closeButton()->click();
    // The box is deleted later, not at once, so deferred deletions are flushed before counting
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(int(QApplication::topLevelWidgets().size()), before);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void theCommandFillsAndStores() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, session, sources);
    addTemplates(app->workspace(), {"朝刊", "Weekly"});
    // Auto-run is off with "weekly" in lower case, which selects "Weekly" at index 1 because
    // matching ignores case.
    app->setPreferences(StartupPreferences{"0", "weekly", "1"});
    app->menuBar()->startupSettingsAction()->trigger();
    StartupSettingsSheet* sheet = app->startupSettingsSheet();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QVERIFY(!sheet->autoRunCheck()->isChecked());
    QVERIFY(!sheet->templatePopup()->isEnabled());
    QCOMPARE(sheet->templatePopup()->currentIndex(), 1);
    QVERIFY(sheet->quitAfterRunCheck()->isChecked());

    // Chosen again while shown: the same sheet, filled again; unstored changes are lost.
    sheet->autoRunCheck()->setChecked(true);
    sheet->templatePopup()->setCurrentIndex(0);
    // Showing the sheet while it is already open returns the same sheet and fills it again from
    // the stored preferences, which resets the unstored choices.
    app->showStartupSettings();
    QCOMPARE(app->startupSettingsSheet(), sheet);
    QVERIFY(!sheet->autoRunCheck()->isChecked());
    QCOMPARE(sheet->templatePopup()->currentIndex(), 1);

    sheet->autoRunCheck()->setChecked(true);
    sheet->templatePopup()->setCurrentIndex(0);
    sheet->quitAfterRunCheck()->setChecked(false);
    sheet->storeButton()->click();
    // Storing reaches the application's preferences at once, before the sheet is gone.
    QCOMPARE(app->preferences(), (StartupPreferences{"1", "朝刊", "0"}));
    // After storing, the application no longer holds the sheet, so the next command builds a new
    // one.
    QTRY_VERIFY_WITH_TIMEOUT(app->startupSettingsSheet() == nullptr, testing::deadlineMs());

    // The next command makes a new sheet from the stored values.
    StartupSettingsSheet* next = app->showStartupSettings();
    QVERIFY(next);
    QVERIFY(next->autoRunCheck()->isChecked());
    QCOMPARE(next->templatePopup()->currentText(), QStringLiteral("朝刊"));
    QVERIFY(!next->quitAfterRunCheck()->isChecked());
  }

  // Values stored through the sheet must survive closing the program and be read again by the next
  // start.
  void storedValuesReachTheFileAtClose() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    {
      auto app = startApplication({}, session, sources);
      // The name contains an ampersand and must come back from the file unchanged.
      addTemplates(app->workspace(), {"A & B"});
      StartupSettingsSheet* sheet = app->showStartupSettings();
      sheet->autoRunCheck()->setChecked(true);
      sheet->templatePopup()->setCurrentIndex(0);
      sheet->quitAfterRunCheck()->setChecked(true);
      sheet->storeButton()->click();
      app->close();
    }
    auto again = startApplication({}, session, sources);
    QCOMPARE(again->preferences(), (StartupPreferences{"1", "A & B", "1"}));
  }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(StartupSheetTest)
#include "tst_startupsheet.moc"

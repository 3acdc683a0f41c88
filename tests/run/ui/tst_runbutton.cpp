// The run button "貼込", the export switch and "PDF書出し" in the real main
// window, with a recording layout application: the one outcome message of
// each run, what reaches the layout application, blank pages that a run adds,
// and the switch, the button and the output settings sheet in step.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "engines/dispatcher.h"
#include "engines/ui/imposerun.h"
#include "run/ui/outputsettingssheet.h"
#include "support/fixtures.h"
#include "support/listmessages.h"
#include "templates/settingsfiles.h"
#include "run/ui/runwindow.h"

using namespace plakato;
using namespace plakato::testing;

class RunButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QVERIFY(!isImpositionRunning()); }

  // rows, application known, switch, noInddSave, failing call -> messages and calls
  void runMessages_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("applicationKnown");
    QTest::addColumn<bool>("exportOn");
    QTest::addColumn<QString>("noInddSave");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("operations");
    const QStringList imposed{"makeSinglePageDocument", "placePage", "placePage", "activateSelf"};
    QTest::newRow("empty list, no application") << 0 << false << true << "0" << "" << QStringList{"貼り込むファイルを登録してください"}
                                                << QStringList{};
    QTest::newRow("no application") << 2 << false << true << "0" << "" << QStringList{"InDesignを起動して下さい。"}
                                    << QStringList{};
    QTest::newRow("switch off") << 2 << true << false << "0" << "" << QStringList{"貼り込み完了しました。"} << imposed;
    QTest::newRow("switch off, failed")
        << 2 << true << false << "0" << "placePage" << QStringList{"貼り込みは失敗しました。"}
        << QStringList{"makeSinglePageDocument", "placePage", "activateSelf"};
    QTest::newRow("switch on, failed")
        << 2 << true << true << "0" << "makeSinglePageDocument" << QStringList{"貼り込みは失敗しました。"}
        << QStringList{"makeSinglePageDocument", "activateSelf"};
    QTest::newRow("export fails") << 2 << true << true << "0" << "exportPdf" << QStringList{"PDFの書出しに失敗しました。"}
                                  << imposed + QStringList{"exportPdf"};
    QTest::newRow("exported and saved")
        << 2 << true << true << "0" << "" << QStringList{"PDFの書出し、およびIndd書類の保存を完了しました。"}
        << imposed + QStringList{"exportPdf", "saveDocument"};
    QTest::newRow("save fails") << 2 << true << true << "0" << "saveDocument" << QStringList{"Inddの保存ができませんでした。"}
                                << imposed + QStringList{"exportPdf", "saveDocument"};
    QTest::newRow("no save") << 2 << true << true << "1" << "" << QStringList{"PDFの書出しを完了しました。"}
                             << imposed + QStringList{"exportPdf"};
    QTest::newRow("no save never set") << 2 << true << true << "" << "" << QStringList{"PDFの書出しを完了しました。"}
                                       << imposed + QStringList{"exportPdf"};
  }

  void runMessages() {
    QFETCH(int, rows);
    QFETCH(bool, applicationKnown);
    QFETCH(bool, exportOn);
    QFETCH(QString, noInddSave);
    QFETCH(QString, failing);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, operations);
    RunWindow w;
    w.addRows(rows);
    if (!applicationKnown) w.session.setApplicationName(QString());
    // The switch and the settings as a template load leaves them: no sheet.
    w.workspace.setOutputSettings(completeOutputSettings(noInddSave));
    {
      // The window's signals held back: the switch shows no sheet.
      const QSignalBlocker quiet(w.window.get());
      w.workspace.editSettings([exportOn](JobSettings& settings) { settings.exportPdf = exportOn; });
    }
    if (!failing.isEmpty()) w.layout.failOn(failing);

    w.c().runButton->click();

    QCOMPARE(w.dialogs->messages.mid(w.dialogs->messages.size() - 1), messages);
    // A failing script's own message is the layout application's: the
    // recording one shows none, so the outcome is the only message.
    QCOMPARE(w.dialogs->messages, messages);
    QCOMPARE(w.layout.operations(), operations);
    QCOMPARE(w.runControl->lastReport().message, messages.first());
    for (const RecordedCall& call : w.layout.callsOf("exportPdf") + w.layout.callsOf("saveDocument")) {
      QCOMPARE(call.arguments.first(), QStringLiteral("report-imposed"));
      QCOMPARE(call.arguments.mid(1), w.workspace.settings().outputSettings.toList());
    }
  }

  void aFailedImpositionShowsNoExportDialog() {
    RunWindow w;
    w.addRows(1);
    OutputSettings s = completeOutputSettings();
    s.askPdfFolder = QStringLiteral("1");
    s.askInddFolder = QStringLiteral("1");
    w.workspace.setOutputSettings(s);
    {
      // The window's signals held back: the switch shows no sheet.
      const QSignalBlocker quiet(w.window.get());
      w.workspace.editSettings([](JobSettings& settings) { settings.exportPdf = true; });
    }
    w.layout.failOn("makeSinglePageDocument");
    w.c().runButton->click();
    QVERIFY(w.dialogs->saveRequests.isEmpty());
    QCOMPARE(w.dialogs->messages, QStringList{"貼り込みは失敗しました。"});
  }

  void anUnusableNameIsRefusedBeforeTheExport() {
    RunWindow w;
    w.addRows(1);
    OutputSettings s = completeOutputSettings();
    s.nameParts.fill(kNoNamePart);
    w.workspace.setOutputSettings(s);
    {
      // The window's signals held back: the switch shows no sheet.
      const QSignalBlocker quiet(w.window.get());
      w.workspace.editSettings([](JobSettings& settings) { settings.exportPdf = true; });
    }
    w.c().runButton->click();
    QCOMPARE(w.dialogs->messages, QStringList{"PDFの書出しに失敗しました。\n保存名が正しくないため、書き出せません。"});
    QCOMPARE(w.layout.count("exportPdf"), 0);
    QCOMPARE(w.layout.count("saveDocument"), 0);
  }

  // The engines get the job as the controls hold it when the run starts; the
  // sheet count of whatever the preview last drew never reaches them.
  void theEnginesGetTheCurrentJobNotThePreviewsCount() {
    RunWindow w;
    w.addRows(3);
    w.workspace.sheet.totalSpread = 7;
    w.c().bleedField->setText(QStringLiteral("5"));
    w.c().runButton->click();
    const QList<RecordedCall> made = w.layout.callsOf("makeSinglePageDocument");
    QCOMPARE(made.size(), 1);
    QCOMPARE(made[0].arguments, (QStringList{"3", "210", "297", "5", "0", "0"}));
    QCOMPARE(w.layout.count("placePage"), 3);
  }

  void blankPagesAddedByARunStayInTheFileList() {
    RunWindow w;
    w.addRows(3);
    const EngineTable padding =
        replacingEngine(standardEngines(), EngineKind::SinglePages, [](EngineContext&) {
          return EngineResult{true, {FileListRow{QString(), kBlankPageName, QString(), QString()}}, QString()};
        });
    w.runControl->setEngines(&padding);
    w.c().runButton->click();
    const QList<FileListRow> rows = w.workspace.files().rows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.last().name, QStringLiteral("白ページ"));
    QCOMPARE(rows.last().number, QStringLiteral("4"));  // renumbered
    QVERIFY(rows.last().isBlank());
    QItemSelectionModel* selection = w.c().fileList->selectionModel();
    QCOMPARE(selection->selectedRows().size(), 1);
    QCOMPARE(selection->selectedRows().first().row(), 3);
    QCOMPARE(w.dialogs->messages, QStringList{"貼り込み完了しました。"});
  }

  // A saddle stitch of five rows: the question pads the list to eight on
  // Yes (the last blank row selected alone, the list renumbered); on No the
  // list, its selection and the layout application are left as they were and
  // the run is reported as failed.
  void aBookletRunPadsTheListOnlyWhenTheOperatorAgrees() {
    for (bool yes : {true, false}) {
      RunWindow w;
      w.addRows(5);
      w.c().modeTabs->setCurrentIndex(1);
      w.c().bookletKindPopup->setCurrentIndex(0);
      w.c().bookletBindingPopup->setCurrentIndex(0);
      QItemSelectionModel* selection = w.c().fileList->selectionModel();
      selection->select(w.c().fileList->model()->index(1, 0),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      w.dialogs->yesNoAnswers.enqueue(yes);
      w.c().runButton->click();
      QCOMPARE(w.dialogs->shown.value(0),
               QStringLiteral("question: ブックレットは4の倍数のページが必要です。\n白ページを追加しますか？"));
      const QList<FileListRow> rows = w.workspace.files().rows();
      const QModelIndexList selected = selection->selectedRows();
      QCOMPARE(selected.size(), 1);
      if (yes) {
        QCOMPARE(rows.size(), 8);
        for (int i = 5; i < 8; ++i) {
          QCOMPARE(rows[i].name, QStringLiteral("白ページ"));
          QVERIFY(rows[i].isBlank());
          QCOMPARE(rows[i].number, QString::number(i + 1));
        }
        QCOMPARE(selected.first().row(), 7);
        QCOMPARE(w.layout.operations().first(), QStringLiteral("makeSpreadDocument"));
        QCOMPARE(w.layout.count("placePage"), 5);
        QCOMPARE(w.dialogs->messages, QStringList{"貼り込み完了しました。"});
      } else {
        QCOMPARE(rows.size(), 5);
        QCOMPARE(selected.first().row(), 1);
        QCOMPARE(w.layout.operations(), QStringList{"activateSelf"});
        QCOMPARE(w.dialogs->messages, QStringList{"貼り込みは失敗しました。"});
      }
    }
  }

  // The blank pages the operator agreed to stay in the list however the run
  // then fails: the document refused, a page refused, or an error thrown in
  // the middle of the placements.
  void blankPagesAgreedToStayWhenTheRunFails() {
    struct Case {
      const char* name;
      std::function<void(RecordingLayout&)> fail;
      QString message;
    };
    const Case cases[] = {
        {"the document refused", [](RecordingLayout& l) { l.failOn("makeSpreadDocument"); }, "貼り込みは失敗しました。"},
        {"a placement refused", [](RecordingLayout& l) { l.failOn("placePage", 3); }, "貼り込みは失敗しました。"},
        {"an error thrown",
         [](RecordingLayout& l) {
           l.beforeAnswer = [](const RecordedCall& call) {
             if (call.operation == "placePage") throw std::runtime_error("out of memory");
           };
         },
         "貼り込みの途中でエラーが起きました。\nout of memory"},
    };
    for (const Case& c : cases) {
      RunWindow w;
      w.addRows(5);
      w.c().modeTabs->setCurrentIndex(1);
      c.fail(w.layout);
      w.dialogs->yesNoAnswers.enqueue(true);
      w.c().runButton->click();
      const QList<FileListRow> rows = w.workspace.files().rows();
      QVERIFY2(rows.size() == 8, c.name);
      for (int i = 5; i < 8; ++i) QVERIFY2(rows[i].isBlank() && rows[i].number == QString::number(i + 1), c.name);
      QCOMPARE(w.c().fileList->selectionModel()->selectedRows().first().row(), 7);
      QCOMPARE(w.dialogs->messages.last(), QStringLiteral("貼り込みは失敗しました。"));
      QVERIFY2(w.dialogs->messages.contains(c.message), c.name);
    }
  }

  void aPressWhileARunLastsIsIgnored() {
    RunWindow w;
    w.addRows(2);
    int nested = 0;
    w.layout.beforeAnswer = [&](const RecordedCall& call) {
      if (call.operation == "placePage" && nested++ == 0) w.c().runButton->click();
    };
    w.c().runButton->click();
    QCOMPARE(w.layout.count("makeSinglePageDocument"), 1);
    QCOMPARE(w.dialogs->messages, QStringList{"貼り込み完了しました。"});
  }

  // A press while documents are being added waits for them: the run starts
  // once every document given is listed (after a refused one's message), on
  // the whole list; a second press meanwhile asks for no second run.
  void aPressWhileDocumentsAreAddedRunsOnceTheyAreListed() {
    RunWindow w;
    w.addRows(1);
    FixtureDir dir;
    writeNumberedPdf(dir.path("big.pdf"), 3000);
    putFile(dir.path("notes.txt"), "not a page\n");
    w.window->addDocuments({dir.path("big.pdf"), dir.path("notes.txt")});
    w.c().runButton->click();
    w.c().runButton->click();
    QVERIFY(w.layout.calls.isEmpty());
    QVERIFY(waitForDocumentsAdded(w.workspace));
    QCOMPARE(w.layout.count("makeSinglePageDocument"), 1);
    QCOMPARE(w.layout.callsOf("makeSinglePageDocument").first().arguments.first(), QStringLiteral("3001"));
    QCOMPARE(w.layout.count("placePage"), 3001);
    QCOMPARE(w.dialogs->messages, (QStringList{unsupportedKindMessage("notes.txt"), "貼り込み完了しました。"}));
  }

  // ---------------------------------------------------------------------
  // The export switch, "PDF書出し" and the sheet

  void atStartTheSwitchIsOffAndTheButtonDisabled() {
    RunWindow w;
    QVERIFY(!w.c().exportPdfCheck->isChecked());
    QVERIFY(w.c().exportPdfCheck->isEnabled());
    QVERIFY(!w.c().exportSettingsButton->isEnabled());
    QVERIFY(w.c().runButton->isEnabled());
    QVERIFY(!OutputSettingsSheet::liveSheet(w.window.get()));
  }

  void switchingOnEnablesTheButtonAndShowsTheSheet() {
    RunWindow w;
    w.c().exportPdfCheck->click();
    QVERIFY(w.c().exportSettingsButton->isEnabled());
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->presetPopup()->count(), 4);  // three presets and the empty row
  }

  void storingTakesTheSettings() {
    RunWindow w;
    w.addRows(1);
    w.c().exportPdfCheck->click();
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QVERIFY(sheet);
    QCOMPARE(sheet->exampleName()->text().left(6), QStringLiteral("report"));
    sheet->presetPopup()->setCurrentIndex(1);
    w.dialogs->folderAnswers.enqueue(QStringLiteral("/chosen/pdf"));
    sheet->pdfFolderButton()->click();
    sheet->noInddSaveBox()->setChecked(true);
    sheet->storeButton()->click();
    flushDeletes();
    QVERIFY(!OutputSettingsSheet::liveSheet(w.window.get()));
    QCOMPARE(w.workspace.settings().outputSettings.presetName, QStringLiteral("[プレス品質]"));
    QCOMPARE(w.workspace.settings().outputSettings.pdfFolder, QStringLiteral("/chosen/pdf"));
    QCOMPARE(w.workspace.settings().outputSettings.noInddSave, QStringLiteral("1"));
    QVERIFY(w.c().exportPdfCheck->isChecked());
    QVERIFY(w.c().exportSettingsButton->isEnabled());
  }

  // settings before, cancel -> switch afterwards
  void cancelling_data() {
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("switchAfter");
    QTest::newRow("incomplete: the switch goes off") << false << false;
    QTest::newRow("complete: the switch stays on") << true << true;
  }

  void cancelling() {
    QFETCH(bool, complete);
    QFETCH(bool, switchAfter);
    RunWindow w;
    if (complete) w.workspace.setOutputSettings(completeOutputSettings());
    const OutputSettings before = w.workspace.settings().outputSettings;
    w.c().exportPdfCheck->click();
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QVERIFY(sheet);
    sheet->cancelButton()->click();
    flushDeletes();
    QVERIFY(!OutputSettingsSheet::liveSheet(w.window.get()));
    QCOMPARE(w.c().exportPdfCheck->isChecked(), switchAfter);
    QCOMPARE(w.c().exportSettingsButton->isEnabled(), switchAfter);
    QCOMPARE(w.workspace.settings().outputSettings, before);
    QVERIFY(w.dialogs->messages.isEmpty());
  }

  void switchingOffKeepsTheSettingsAndAnOpenSheet() {
    RunWindow w;
    w.workspace.setOutputSettings(completeOutputSettings());
    w.c().exportPdfCheck->click();
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QVERIFY(sheet);
    w.c().exportPdfCheck->setChecked(false);  // by code: the handler runs too
    QVERIFY(!w.c().exportSettingsButton->isEnabled());
    QCOMPARE(OutputSettingsSheet::liveSheet(w.window.get()), sheet);
    QCOMPARE(w.workspace.settings().outputSettings, completeOutputSettings());
  }

  void offAndOnAgainShowsTheKeptSettings() {
    RunWindow w;
    w.workspace.setOutputSettings(completeOutputSettings());
    w.c().exportPdfCheck->click();
    OutputSettingsSheet::liveSheet(w.window.get())->cancelButton()->click();
    flushDeletes();
    w.c().exportPdfCheck->click();  // off
    QVERIFY(!OutputSettingsSheet::liveSheet(w.window.get()));
    w.c().exportPdfCheck->click();  // on again
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QVERIFY(sheet);
    QCOMPARE(sheet->values(), completeOutputSettings());
  }

  void theButtonShowsTheSheetAndLeavesTheSwitch() {
    RunWindow w;
    w.workspace.setOutputSettings(completeOutputSettings());
    {
      // The window's signals held back: the switch shows no sheet.
      const QSignalBlocker quiet(w.window.get());
      w.workspace.editSettings([](JobSettings& settings) { settings.exportPdf = true; });
    }
    w.c().exportSettingsButton->setEnabled(true);
    w.c().exportSettingsButton->click();
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QVERIFY(sheet);
    QCOMPARE(sheet->values(), completeOutputSettings());
    QVERIFY(w.c().exportPdfCheck->isChecked());
    // Pressed again while it is open: the same sheet, no second one.
    w.c().exportSettingsButton->click();
    QCOMPARE(OutputSettingsSheet::liveSheet(w.window.get()), sheet);
    QCOMPARE(w.window->findChildren<OutputSettingsSheet*>().size(), 1);
  }

  // The template manager is connected where the program wires the window;
  // the button only asks for it.
  void theTemplateButtonAsksForTheTemplateManager() {
    RunWindow w;
    QSignalSpy asked(w.window.get(), &MainWindow::templateManagerRequested);
    w.c().templateButton->click();
    QCOMPARE(asked.count(), 1);
    QVERIFY(w.dialogs->shown.isEmpty());
    QVERIFY(!OutputSettingsSheet::liveSheet(w.window.get()));
  }
};

QTEST_MAIN(RunButtonTest)
#include "tst_runbutton.moc"

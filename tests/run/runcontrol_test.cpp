// One run of the job: the refusals that come before the imposition, the
// outcome after it (every row of the outcome table), the output name composed
// once after the imposition, and the names that are refused.

#include <gtest/gtest.h>

#include <QDateTime>
#include <new>
#include <stdexcept>

#include "common/memoryfailureseam.h"
#include "common/memoryreserve.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "run/outputname.h"
#include "pdfread/readingbudget.h"
#include "run/runcontrol.h"
#include "support/recordinglayout.h"
#include "support/recordingrunner.h"
#include "support/scripteddialogs.h"
#include "support/outputsettingsfixture.h"

using namespace plakato;
using plakato::testing::RecordingLayout;
using plakato::testing::RecordingRunner;
using plakato::testing::ScopedDialogs;

namespace {

const QString kApp = QStringLiteral("Adobe InDesign 2024");

QDateTime moment() { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); }

OutputSettings settingsWith(const QString& noInddSave) {
  return plakato::testing::outputSettingsForFolders(
      QStringLiteral("/out/pdf"), QStringLiteral("/out/indd"),
      {kFirstFileNamePart, QStringLiteral("_"), QStringLiteral("年月日")}, noInddSave);
}

Job jobWith(int rows, bool exportPdf, const OutputSettings& settings = settingsWith("0")) {
  Job job;
  job.settings.exportPdf = exportPdf;
  job.settings.outputSettings = settings;
  for (int i = 1; i <= rows; ++i) {
    job.rows << FileListRow{QString::number(i), QStringLiteral("report.pdf"), QString::number(i),
                            QStringLiteral("/src/report.pdf")};
  }
  return job;
}

RunSteps stepsImposing(bool result, int* calls = nullptr) {
  RunSteps steps;
  steps.impose = [result, calls](const Job&) {
    if (calls) ++*calls;
    return EngineResult::ran(result);
  };
  steps.now = [] { return moment(); };
  return steps;
}

}  // namespace

// switch, imposition, export, noInddSave, save -> message and the layout calls made.
struct OutcomeRow {
  const char* label;
  bool exportSwitch;
  bool imposed;
  bool exportSucceeds;
  const char* noInddSave;
  bool saveSucceeds;
  const char* message;
  QStringList operations;
};

void PrintTo(const OutcomeRow& row, std::ostream* os) { *os << row.label; }

class OutcomeTable : public ::testing::TestWithParam<OutcomeRow> {};

// The layout application failing the export and the save as the row says.
void failAsTheRowSays(RecordingLayout& layout, const OutcomeRow& row) {
  layout.failureReason = QStringLiteral("空き領域がありません。");
  if (!row.exportSucceeds) layout.failOn(QStringLiteral("exportPdf"));
  if (!row.saveSucceeds) layout.failOn(QStringLiteral("saveDocument"));
}

TEST_P(OutcomeTable, OneMessageAndOnlyTheCallsItNeeds) {
  const OutcomeRow& row = GetParam();
  ScopedDialogs dialogs;
  RecordingLayout layout;
  failAsTheRowSays(layout, row);
  Job job = jobWith(2, row.exportSwitch, settingsWith(QString::fromUtf8(row.noInddSave)));

  const RunReport report = runJob(job, kApp, layout, stepsImposing(row.imposed));

  EXPECT_TRUE(report.started);
  EXPECT_EQ(report.imposed, row.imposed);
  EXPECT_EQ(report.message, QString::fromUtf8(row.message));
  EXPECT_EQ(dialogs->messages, QStringList{QString::fromUtf8(row.message)});
  EXPECT_EQ(layout.operations(), row.operations);
  for (const auto& call : layout.calls) {
    // Export and save get the same name, composed after the imposition.
    EXPECT_EQ(call.arguments.value(0), QStringLiteral("report_20240506")) << call.toString().toStdString();
  }
}

// The pages the layout application left out while the run placed and
// exported follow the outcome, whatever it is, each with its reason; what
// was noted before the run is not the run's.
TEST_P(OutcomeTable, ThePagesLeftOutFollowTheOutcome) {
  const OutcomeRow& row = GetParam();
  ScopedDialogs dialogs;
  RecordingLayout layout;
  failAsTheRowSays(layout, row);
  layout.leftOut = {LeftOutPage{QStringLiteral("/src/earlier.pdf"), 1, QStringLiteral("前の実行の理由")}};
  const LeftOutPage placing{QStringLiteral("/src/report.pdf"), 2, QStringLiteral("そのページがありません（このファイルは 2 ページです）")};
  const LeftOutPage exporting{QStringLiteral("/src/photo.tif"), 1, QStringLiteral("画像が大きすぎて読み込めません")};
  RunSteps steps = stepsImposing(row.imposed);
  steps.impose = [&](const Job&) {
    layout.leftOut.append(placing);
    return EngineResult::ran(row.imposed);
  };
  layout.beforeAnswer = [&](const plakato::testing::RecordedCall& call) {
    if (call.operation == QLatin1String("exportPdf")) layout.leftOut.append(exporting);
  };

  const RunReport report = runJob(jobWith(2, row.exportSwitch, settingsWith(QString::fromUtf8(row.noInddSave))), kApp,
                                  layout, steps);

  const bool exported = row.operations.contains(QStringLiteral("exportPdf"));
  QString expected = QString::fromUtf8(row.message) + u'\n' + kLeftOutHeading +
                     QStringLiteral("\nreport.pdf の 2 ページ目：そのページがありません（このファイルは 2 ページです）");
  if (exported) expected += QStringLiteral("\nphoto.tif の 1 ページ目：画像が大きすぎて読み込めません");
  EXPECT_EQ(report.message, expected);
  EXPECT_EQ(dialogs->messages, QStringList{expected});
  EXPECT_EQ(report.leftOut, exported ? QList<LeftOutPage>({placing, exporting}) : QList<LeftOutPage>({placing}));
  EXPECT_TRUE(layout.leftOut.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, OutcomeTable,
    ::testing::Values(
        OutcomeRow{"off_imposed", false, true, true, "0", true, "貼り込み完了しました。", {}},
        OutcomeRow{"off_failed", false, false, true, "0", true, "貼り込みは失敗しました。", {}},
        OutcomeRow{"on_failed", true, false, true, "0", true, "貼り込みは失敗しました。", {}},
        OutcomeRow{"on_export_fails", true, true, false, "0", true, "PDFの書出しに失敗しました。\n空き領域がありません。",
                   {"exportPdf"}},
        OutcomeRow{"on_export_and_save", true, true, true, "0", true,
                   "PDFの書出し、およびIndd書類の保存を完了しました。", {"exportPdf", "saveDocument"}},
        OutcomeRow{"on_save_fails", true, true, true, "0", false, "Inddの保存ができませんでした。\n空き領域がありません。",
                   {"exportPdf", "saveDocument"}},
        OutcomeRow{"on_no_save", true, true, true, "1", true, "PDFの書出しを完了しました。", {"exportPdf"}},
        OutcomeRow{"on_no_save_never_set", true, true, true, "", true, "PDFの書出しを完了しました。",
                   {"exportPdf"}},
        OutcomeRow{"on_no_save_other_text", true, true, true, "true", true, "PDFの書出しを完了しました。",
                   {"exportPdf"}}),
    [](const ::testing::TestParamInfo<OutcomeRow>& info) { return std::string(info.param.label); });

// With the layout application known or not, with the export switch on or
// off: an empty list (from the run button, or the unattended run after every
// document handed over was refused) is refused before anything reaches the
// imposition or the layout application.
TEST(RunJob, AnEmptyListIsRefusedBeforeAnythingElse) {
  for (const QString& application : {QString(), kApp}) {
    for (bool exportPdf : {false, true}) {
      ScopedDialogs dialogs;
      RecordingLayout layout;
      int imposed = 0;
      const RunReport report = runJob(jobWith(0, exportPdf), application, layout, stepsImposing(true, &imposed));
      EXPECT_FALSE(report.started) << application.toStdString();
      EXPECT_FALSE(report.imposed);
      EXPECT_TRUE(report.outputName.isEmpty());
      EXPECT_EQ(report.message, QStringLiteral("貼り込むファイルを登録してください"));
      EXPECT_EQ(dialogs->messages, QStringList{"貼り込むファイルを登録してください"});
      EXPECT_EQ(imposed, 0);
      EXPECT_TRUE(layout.calls.isEmpty());
    }
  }
}

TEST(RunJob, NoKnownApplicationImposesNothing) {
  ScopedDialogs dialogs;
  RecordingLayout layout;
  int imposed = 0;
  Job job = jobWith(3, true);
  const RunReport report = runJob(job, QString(), layout, stepsImposing(true, &imposed));
  EXPECT_FALSE(report.started);
  EXPECT_EQ(dialogs->messages, QStringList{"InDesignを起動して下さい。"});
  EXPECT_EQ(imposed, 0);
  EXPECT_TRUE(layout.calls.isEmpty());
}

// The refusal of a run too large for the memory left says why and gives the
// figures: what the run needs, rounded up, against what is left of which
// bound, rounded down, and for a limit the limit and what the process holds
// of it; nothing when the run fits or nothing is known.
TEST(RunJob, TheMemoryRefusalGivesTheNeedAgainstWhatIsLeftOfWhichBound) {
  constexpr qint64 kMiB = qint64(1) << 20;
  constexpr qint64 kGiB = qint64(1) << 30;
  const std::nullopt_t none = std::nullopt;
  struct Case {
    const char* label;
    int pages;
    qint64 needed;
    // The address-space and data limits, what the process holds of each,
    // the machine's available memory, the control group's limit.
    MemoryFigures figures;
    const char* refusal;  // empty: the run fits
  };
  const QString head = QStringLiteral("メモリが足りないため、貼り込めません。\n");
  const Case cases[] = {
      // Two copies of a 50,000-page file listed: 1.5 GB held of 2.5.
      {"address space less what is held", 100000, qint64(2.4 * double(kGiB)),
       {qint64(2.5 * double(kGiB)), none, qint64(1.5 * double(kGiB)), 1300 * kMiB, 12 * kGiB},
       "100,000ページの貼り込みには2.4 GBほどのメモリが要りますが、"
       "このプログラムが使えるアドレス空間の残りは1 GBです（上限2.5 GBのうち1.5 GBを使用中）。"},
      {"room enough under the same limit", 50000, 1300 * kMiB,
       {qint64(2.5 * double(kGiB)), none, 1200 * kMiB, 1100 * kMiB, 12 * kGiB}, ""},
      {"data less the data segment", 40000, 1100 * kMiB, {none, 2 * kGiB, 1400 * kMiB, 1200 * kMiB, 12 * kGiB},
       "40,000ページの貼り込みには1.1 GBほどのメモリが要りますが、"
       "このプログラムが使えるデータ領域の残りは848 MBです（上限2 GBのうち1.2 GBを使用中）。"},
      // A container or a session limited by its control group: the
      // machine's available memory is not what the program may take.
      {"the control group less what it holds", 30000, 864 * kMiB,
       {none, none, 900 * kMiB, 800 * kMiB, 12 * kGiB, HeldLimit{2 * kGiB, 1536 * kMiB}},
       "30,000ページの貼り込みには864 MBほどのメモリが要りますが、"
       "このプログラムのコントロールグループ（cgroup）で使えるメモリの残りは512 MBです（上限2 GBのうち1.5 GBを使用中）。"},
      {"the machine's available memory", 30000, 864 * kMiB, {none, none, 900 * kMiB, 800 * kMiB, 700 * kMiB},
       "30,000ページの貼り込みには864 MBほどのメモリが要りますが、このコンピュータで使えるメモリの残りは700 MBです。"},
      {"four digits stand ungrouped", 50000, 1400 * kMiB, {none, none, 900 * kMiB, 800 * kMiB, 1000 * kMiB},
       "50,000ページの貼り込みには1.4 GBほどのメモリが要りますが、このコンピュータで使えるメモリの残りは1000 MBです。"},
      {"more held than the limit", 1000, 184 * kMiB, {1 * kGiB, none, 1200 * kMiB, 900 * kMiB, 12 * kGiB},
       "1000ページの貼り込みには184 MBほどのメモリが要りますが、"
       "このプログラムが使えるアドレス空間の残りは0 MBです（上限1 GBのうち1 GBを使用中）。"},
      {"exactly what is left", 20000, 628 * kMiB, {kGiB + 628 * kMiB, none, 1 * kGiB, 900 * kMiB, 12 * kGiB}, ""},
      {"a page more", 20001, 628 * kMiB + 24 * 1024, {kGiB + 628 * kMiB, none, 1 * kGiB, 900 * kMiB, 12 * kGiB},
       "20,001ページの貼り込みには629 MBほどのメモリが要りますが、"
       "このプログラムが使えるアドレス空間の残りは628 MBです（上限1.6 GBのうち1 GBを使用中）。"},
      {"room to spare", 100000, 3 * kGiB, {none, none, 2 * kGiB, 2 * kGiB, 24 * kGiB}, ""},
      {"nothing known", 100000, 3 * kGiB, {}, ""},
  };
  for (const Case& c : cases) {
    const QString refusal = *c.refusal ? head + QString::fromUtf8(c.refusal) : QString();
    EXPECT_EQ(memoryRefusal(c.pages, c.needed, memoryLeft(c.figures)), refusal) << c.label;
  }
}

// A job that needs more than what is left of the memory the process may
// have is refused before the imposition, with the refusal in one message;
// one that needs no more runs. What it needs is reckoned from the sources
// as the file list measured them, and the memory is asked once.
TEST(RunJob, AJobTooLargeForTheMemoryLeftIsRefusedBeforeItStarts) {
  Job job = jobWith(40, true);
  SourceCosts costs;
  costs[QStringLiteral("/src/report.pdf")].pdfObjects = 80;
  for (int page = 1; page <= 40; ++page) {
    costs[QStringLiteral("/src/report.pdf")].drawnPages << PageDrawingCost{page, 1000, 60000, 0};
  }
  const qint64 needed = runMemoryNeed(job, costs);
  // What the fields of the 40 pages ask for is most of it.
  ASSERT_GT(needed, runMemoryNeed(job, {}) * 2);
  const auto left = [](qint64 bytes) {
    return MemoryAllowance{bytes, MemoryAllowance::Bound::Machine, bytes, 0};
  };
  for (const qint64 bytes : {needed - 1, needed}) {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    int imposed = 0;
    RunSteps steps = stepsImposing(true, &imposed);
    steps.sourceCosts = costs;
    int asked = 0;
    steps.memory = [&] {
      ++asked;
      return left(bytes);
    };
    const RunReport report = runJob(job, kApp, layout, steps);
    EXPECT_EQ(asked, 1);
    if (bytes == needed) {
      EXPECT_TRUE(report.started);
      EXPECT_EQ(imposed, 1);
      continue;
    }
    const QString refusal = memoryRefusal(40, needed, left(bytes));
    ASSERT_FALSE(refusal.isEmpty());
    EXPECT_FALSE(report.started);
    EXPECT_EQ(report.message, refusal);
    EXPECT_EQ(dialogs->messages, QStringList{refusal});
    EXPECT_EQ(imposed, 0);
    EXPECT_TRUE(layout.calls.isEmpty());
  }
}

TEST(RunJob, TheNameIsComposedOnceAfterTheImpositionFromTheClockReadThen) {
  ScopedDialogs dialogs;
  RecordingLayout layout;
  QStringList order;
  OutputSettings s = settingsWith("1");
  s.nameParts[2] = QStringLiteral("年月日");
  s.nameParts[3] = QStringLiteral("時分秒");
  Job job = jobWith(1, true, s);
  RunSteps steps;
  steps.impose = [&order](const Job&) {
    order << "impose";
    // A padding engine adds a blank row at the end; the first row is unchanged.
    return EngineResult::ran(true, {FileListRow{QString(), kBlankPageName, QString(), QString()}});
  };
  // The run started before midnight and ended after it.
  steps.now = [&order] {
    order << "clock";
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0, 2));
  };
  const RunReport report = runJob(job, kApp, layout, steps);
  EXPECT_EQ(order, (QStringList{"impose", "clock"}));
  EXPECT_EQ(report.outputName, QStringLiteral("report_20240101000002"));
  ASSERT_EQ(layout.count("exportPdf"), 1);
  EXPECT_EQ(layout.callsOf("exportPdf")[0].arguments[0], report.outputName);
  // The whole output settings reach the export unchanged.
  EXPECT_EQ(layout.callsOf("exportPdf")[0].arguments.mid(1), s.toList());
}

// Names that cannot be a file inside the chosen folder never reach the export.
TEST(RunJob, AnUnusableNameIsRefusedAndTheExportCountsAsFailed) {
  struct Case {
    const char* label;
    std::array<const char*, 3> parts;  // the rest "なし"
  };
  const Case cases[] = {
      {"all parts none", {"なし", "なし", "なし"}},
      {"all parts empty", {"", "", ""}},
      {"a dot", {".", "なし", "なし"}},
      {"two dots in two parts", {".", ".", "なし"}},
      {"first file named with only an extension", {"先頭ファイル名", "なし", "なし"}},
  };
  for (const Case& c : cases) {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    OutputSettings s = settingsWith("0");
    s.nameParts.fill(kNoNamePart);
    for (int i = 0; i < 3; ++i) s.nameParts[size_t(i)] = QString::fromUtf8(c.parts[size_t(i)]);
    Job job = jobWith(1, true, s);
    job.rows[0].name = QStringLiteral(".pdf");
    const RunReport report = runJob(job, kApp, layout, stepsImposing(true));
    EXPECT_FALSE(isUsableOutputName(report.outputName)) << c.label;
    EXPECT_EQ(dialogs->messages, QStringList{"PDFの書出しに失敗しました。\n" + unusableOutputNameMessage()})
        << c.label;
    EXPECT_TRUE(layout.calls.isEmpty()) << c.label;
  }
}

TEST(RunJob, SeparatorsInPartsNeverLeaveTheFolder) {
  ScopedDialogs dialogs;
  RecordingLayout layout;
  OutputSettings s = settingsWith("1");
  s.nameParts.fill(kNoNamePart);
  s.nameParts[0] = QStringLiteral("../");
  s.nameParts[1] = QStringLiteral("etc/x");
  Job job = jobWith(1, true, s);
  const RunReport report = runJob(job, kApp, layout, stepsImposing(true));
  EXPECT_EQ(report.outputName, QStringLiteral(".._etc_x"));
  EXPECT_EQ(report.message, QStringLiteral("PDFの書出しを完了しました。"));
}

// The layout application's own dialogs: a cancelled save dialog fails its
// step without a message of its own, so the outcome is the only message.
// A cancelled dialog shows nothing of its own: the outcome message names it.
TEST(RunJob, CancelledSaveDialogsGiveOnlyTheOutcomeMessage) {
  struct Case {
    const char* label;
    const char* askPdf;
    const char* askIndd;
    int answeredDialogs;  // dialogs answered with a path before the one cancelled
    const char* message;
    int scriptsRun;       // export and save scripts that reached the application
  };
  const Case cases[] = {
      {"pdf dialog cancelled", "1", "0", 0, "PDFの書出しに失敗しました。\n保存先が選ばれませんでした。", 0},
      {"indd dialog cancelled", "0", "1", 0, "Inddの保存ができませんでした。\n保存先が選ばれませんでした。", 1},
      {"pdf chosen, indd cancelled", "1", "1", 1, "Inddの保存ができませんでした。\n保存先が選ばれませんでした。", 1},
  };
  for (const Case& c : cases) {
    ScopedDialogs dialogs;
    for (int i = 0; i < c.answeredDialogs; ++i) dialogs->fileAnswers.enqueue(QStringLiteral("/chosen/a.pdf"));
    LayoutSession session;
    auto runner = std::make_unique<RecordingRunner>();
    RecordingRunner* scripts = runner.get();
    session.setRunner(std::move(runner));
    session.setApplicationName(kApp);
    LayoutApplication layout(session);
    OutputSettings s = settingsWith("0");
    s.askPdfFolder = QString::fromLatin1(c.askPdf);
    s.askInddFolder = QString::fromLatin1(c.askIndd);
    Job job = jobWith(1, true, s);
    runJob(job, kApp, layout, stepsImposing(true));
    EXPECT_EQ(dialogs->messages, QStringList{QString::fromUtf8(c.message)}) << c.label;
    EXPECT_EQ(scripts->scripts.size(), c.scriptsRun) << c.label;
    // The dialog proposes the composed name with its extension.
    for (const SaveFileRequest& request : dialogs->saveRequests) {
      EXPECT_TRUE(request.suggestedName.startsWith(QStringLiteral("report_20240506."))) << c.label;
    }
  }
}

// An allocation that fails anywhere in the run (the engines, the export, the
// save), also one a library names in a failure of its own, or anything else
// a library throws, ends the run as failed with its reason in one message,
// in Japanese, never the program.
TEST(RunJob, SomethingThrownInTheRunFailsItWithItsReason) {
  const QString memory = QStringLiteral("メモリが足りないため、最後まで実行できませんでした。");
  enum Thrown { BadAlloc, NamedByALibrary, ALibrarysError };
  struct Case {
    const char* label;
    const char* throwingOperation;  // the layout call that throws; "impose": the imposition
    Thrown thrown;
    QString message;
  };
  const Case cases[] = {
      {"imposition", "impose", BadAlloc, QStringLiteral("貼り込みは失敗しました。\n") + memory},
      {"export", "exportPdf", BadAlloc, QStringLiteral("PDFの書出しに失敗しました。\n") + memory},
      {"save", "saveDocument", BadAlloc, QStringLiteral("Inddの保存ができませんでした。\n") + memory},
      {"a library's failure of memory in the export", "exportPdf", NamedByALibrary,
       QStringLiteral("PDFの書出しに失敗しました。\n") + memory},
      {"a library's error in the export", "exportPdf", ALibrarysError,
       QStringLiteral("PDFの書出しに失敗しました。\n予期しないエラーが起きたため、最後まで実行できませんでした"
                      "（unable to find trailer dictionary）。")},
  };
  for (const Case& c : cases) {
    ScopedDialogs dialogs;
    RecordingLayout layout;
    const QString operation = QString::fromLatin1(c.throwingOperation);
    const auto fail = [&c] {
      if (c.thrown == BadAlloc) throw std::bad_alloc();
      if (c.thrown == NamedByALibrary) throw std::runtime_error("object 5 0: error reading object: std::bad_alloc");
      throw std::runtime_error("unable to find trailer dictionary");
    };
    layout.beforeAnswer = [&](const plakato::testing::RecordedCall& call) {
      if (call.operation == operation) fail();
    };
    RunSteps steps = stepsImposing(true);
    if (operation == QLatin1String("impose")) steps.impose = [&](const Job&) -> EngineResult { fail(); return {}; };
    const RunReport report = runJob(jobWith(2, true), kApp, layout, steps);
    EXPECT_TRUE(report.started) << c.label;
    EXPECT_EQ(report.message, c.message) << c.label;
    EXPECT_EQ(dialogs->messages, QStringList{c.message}) << c.label;
  }
}

// Telling the outcome needs memory of its own: an export that ran out of
// memory (the test seam, at its first page), then a telling that runs short
// once more (the seam again, as memory still used up would), still tells
// the outcome, once, after the memory set aside for it is given back.
TEST(RunJob, TheOutcomeIsToldWhenTellingItRunsShortOnce) {
  ScopedDialogs dialogs;
  RecordingLayout layout;
  layout.beforeAnswer = [](const plakato::testing::RecordedCall& call) {
    if (call.operation == QLatin1String("exportPdf")) failIfMemoryRunsOutHere(MemoryFailurePoint::ExportPage, 1);
  };
  setExportMemoryFailurePage(1);
  ASSERT_TRUE(setMemoryReserveAside());
  const RunReport report = runJob(jobWith(3, true), kApp, layout, stepsImposing(true));
  const QString outcome = kExportFailedMessage + QLatin1Char('\n') + kRunOutOfMemoryReason;
  EXPECT_EQ(report.message, outcome);
  EXPECT_EQ(dialogs->messages, QStringList{outcome});
  EXPECT_FALSE(memoryReserveHeld());
  setExportMemoryFailurePage(std::nullopt);
}

TEST(ExportAndReport, TheSwitchOffNeverConsultsTheOutputSettings) {
  ScopedDialogs dialogs;
  RecordingLayout layout;
  // Output settings that would be refused, and an unusable name: not looked at.
  EXPECT_EQ(exportAndReport(true, false, OutputSettings{}, QString(), layout),
            QStringLiteral("貼り込み完了しました。"));
  EXPECT_TRUE(dialogs->messages.isEmpty());
  EXPECT_TRUE(layout.calls.isEmpty());
}

#pragma once
// Jobs, rows and a harness for running one engine against the recording
// layout and progress.

#include <QString>
#include <QStringList>
#include <functional>

#include "common/jobsettings.h"
#include "engines/engine.h"
#include "engines/placementoptions.h"
#include "support/recordinglayout.h"
#include "support/recordingprogress.h"
#include "support/scripteddialogs.h"

namespace plakato::testing {

inline FileListRow fileRow(const QString& name, int page) {
  return FileListRow{QString(), name, QString::number(page), QStringLiteral("/src/") + name};
}

inline FileListRow blankRow() {
  return FileListRow{QString(), kBlankPageName, QString(), QString()};
}

// A4 portrait, bleed on with 3 mm, the window's other defaults.
inline JobSettings a4Settings() {
  JobSettings s;
  s.paperSizeName = QStringLiteral("A4");
  s.pageHeightMm = QStringLiteral("297");
  s.pageWidthMm = QStringLiteral("210");
  s.bleed = Bleed::On;
  s.bleedMm = QStringLiteral("3");
  return s;
}

// n rows: a.pdf pages 1 … n.
inline QList<FileListRow> numberedRows(int n) {
  QList<FileListRow> rows;
  for (int i = 1; i <= n; ++i) rows << fileRow(QStringLiteral("a.pdf"), i);
  return rows;
}

// The arguments of a placement with the window's default options (no
// transparency, crop row 3, センター, scales 100, offsets 0, rotation 0).
inline QStringList defaultPlacement(const QString& target, const QString& file,
                                    const QString& sourcePage, const QStringList& edges,
                                    const QString& stroke, const QString& pageMode) {
  return QStringList{target, file, sourcePage, QStringLiteral("0"), QStringLiteral("3"),
                     QStringLiteral("1")} +
         edges +
         QStringList{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("0"),
                     QStringLiteral("0"), QStringLiteral("0"), stroke, pageMode};
}

// "0 / n", "1 / n", … "n / n"
inline QStringList countedLabels(int n) {
  QStringList labels;
  for (int k = 0; k <= n; ++k) labels << QStringLiteral("%1 / %2").arg(k).arg(n);
  return labels;
}

// One engine run with everything recorded.
struct EngineRun {
  Job job;
  RecordingLayout layout;
  RecordingProgress sink;
  Progress progress{sink};
  ScopedDialogs dialogs;

  EngineResult result;  // of the last run

  // Runs engine over job; true when it imposed.
  bool run(const EngineFunction& engine) {
    EngineContext context{job, layout, progress, {}};
    result = engine(context);
    // The rows recorded in the context come first, as the dispatcher hands them on.
    result.addedRows = context.addedRows + result.addedRows;
    return result.imposed;
  }
  // What the engine told: the dialogs it showed itself, then the refusal it
  // returned for the run to tell ("refusal: <text>").
  QStringList told() const {
    QStringList out = dialogs.dialogs.shown;
    if (!result.refusal.isEmpty()) out << QStringLiteral("refusal: ") + result.refusal;
    return out;
  }
  QStringList arguments(const QString& operation, int index = 0) const {
    const auto found = layout.callsOf(operation);
    return index < found.size() ? found[index].arguments : QStringList();
  }
};

// A change to the job's settings, and whether the run must refuse it.
struct NumberCase {
  const char* name;
  std::function<void(JobSettings&)> set;
  bool refused;
};

// Runs engine over two rows of A4 changed by c: refused with
// unusableNumberMessage() before any script (returned for the run to tell,
// not shown by the engine), or run through with `placements` pages placed and
// no message.
inline void expectRefusedFirst(const EngineFunction& engine, const NumberCase& c, int placements = 2) {
  EngineRun r;
  r.job.settings = a4Settings();
  c.set(r.job.settings);
  r.job.rows = numberedRows(2);
  EXPECT_EQ(r.run(engine), !c.refused) << c.name;
  if (c.refused) {
    EXPECT_TRUE(r.layout.calls.isEmpty()) << c.name;
    EXPECT_EQ(r.told(), QStringList{"refusal: " + unusableNumberMessage()}) << c.name;
  } else {
    EXPECT_EQ(r.layout.count("placePage"), placements) << c.name;
    EXPECT_TRUE(r.told().isEmpty()) << c.name;
  }
}

}  // namespace plakato::testing

// Readable failure output for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

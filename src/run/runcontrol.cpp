#include "run/runcontrol.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <new>

#include "common/dialogs.h"
#include "common/memoryfailure.h"
#include "common/memoryfailureseam.h"
#include "common/memoryreserve.h"
#include "common/numbers.h"
#include "common/termination.h"
#include "pdfread/readingbudget.h"
#include "run/outputname.h"

namespace plakato {

QString exportAndReport(bool imposed, bool exportPdf, const OutputSettings& settings,
                        const QString& outputName, LayoutScripts& layout) {
  if (!exportPdf) return imposed ? kImposedMessage : kImpositionFailedMessage;
  if (!imposed) return kImpositionFailedMessage;

  // A name that would not stay a file inside its folder is never handed on.
  if (!isUsableOutputName(outputName)) return withReason(kExportFailedMessage, unusableOutputNameMessage());
  try {
    if (!layout.exportPdf(outputName, settings)) return withReason(kExportFailedMessage, layout.lastFailureReason());
  } catch (const std::exception& e) {
    return withReason(kExportFailedMessage, thrownReason(e));
  }
  if (settings.noInddSave != QLatin1String("0")) return kExportedMessage;
  try {
    if (!layout.saveDocument(outputName, settings)) return withReason(kSaveFailedMessage, layout.lastFailureReason());
  } catch (const std::exception& e) {
    return withReason(kSaveFailedMessage, thrownReason(e));
  }
  return kExportedAndSavedMessage;
}

namespace {

// Tells a run's one message. Should memory run short while it is told (what
// a failed run held is let go by then, but the telling needs some of its
// own), the memory set aside for that (common/memoryreserve.h) is given back
// and the message told once more; what that throws goes on to the guard at
// the top of the program.
void tellOutcome(const QString& message) {
  try {
    failIfMemoryRunsOutHere(MemoryFailurePoint::Outcome);
    dialogs().message(message);
  } catch (const std::bad_alloc&) {
    releaseMemoryReserve();
    dialogs().message(message);
  }
}

}  // namespace

RunReport runJob(const Job& job, const QString& applicationName, LayoutScripts& layout,
                 const RunSteps& steps) {
  RunReport report;
  auto tell = [&report](const QString& message) {
    report.message = message;
    tellOutcome(message);
    return report;
  };

  if (job.rows.isEmpty()) return tell(kNoFilesMessage);
  if (applicationName.isEmpty()) return tell(kStartLayoutApplicationMessage);
  const QString tooLarge =
      memoryRefusal(job.rows.size(), runMemoryNeed(job, steps.sourceCosts, steps.readingHeld),
                    steps.memory ? steps.memory() : processMemoryAllowance());
  if (!tooLarge.isEmpty()) return tell(tooLarge);

  report.started = true;
  // What an earlier run left noted is not this run's.
  layout.takeLeftOutPages();
  QString outcome;
  try {
    const EngineResult imposition = steps.impose ? steps.impose(job) : EngineResult();
    report.imposed = imposition.imposed;

    // The name is composed once, after the imposition: its date and time are
    // those of the moment the imposition ended; its first file is the list's
    // first row.
    const QDateTime at = steps.now ? steps.now() : QDateTime::currentDateTime();
    report.outputName = composeOutputName(job.settings.outputSettings, job.rows, at);

    outcome = exportAndReport(report.imposed, job.settings.exportPdf, job.settings.outputSettings,
                              report.outputName, layout);
  } catch (const std::exception& e) {
    // Nothing thrown on the way (an allocation that failed, above all) ends
    // the program: the run fails with its reason, and what was imposed stays
    // open in the layout application, as after any failed export.
    outcome = withReason(report.imposed && job.settings.exportPdf ? kExportFailedMessage : kImpositionFailedMessage,
                         thrownReason(e));
  }
  // The pages the layout application left out, each with its reason, after
  // the outcome: the run went on without them.
  report.leftOut = layout.takeLeftOutPages();
  return tell(withLeftOutPages(outcome, report.leftOut));
}

namespace {

// An amount of memory as the messages give it: gigabytes to one decimal
// from 1 GB on, else whole megabytes; rounded up or down to that step; its
// digits grouped in threes.
QString memoryAmount(qint64 bytes, bool roundUp) {
  constexpr double kMegabyte = 1024.0 * 1024.0;
  constexpr double kGigabyte = 1024.0 * kMegabyte;
  // A limit given as 1.6 GB is a hair below it in whole bytes: it still
  // shows as 1.6.
  const auto rounded = [roundUp](double value) { return roundUp ? std::ceil(value - 1e-3) : std::floor(value + 1e-3); };
  const auto grouped = [](double value) { return groupedDecimal(formatNumber(value)); };
  if (double(bytes) >= kGigabyte) return grouped(rounded(double(bytes) / kGigabyte * 10) / 10) + QStringLiteral(" GB");
  return grouped(rounded(double(bytes) / kMegabyte)) + QStringLiteral(" MB");
}

}  // namespace

qint64 runMemoryNeed(const Job& job, const SourceCosts& costs,
                     const std::function<bool(const QString& path)>& readingHeld) {
  double need = double(job.rows.size()) * double(kRunBytesPerPlacedPage) - double(kRunBytesHeldFreeForARun);
  // The pages each source places, each once.
  QHash<QString, QSet<int>> placed;
  for (const FileListRow& row : job.rows) {
    if (!row.isBlank()) placed[row.path].insert(row.page.toInt());
  }
  // The PDFs' readings: once one is to be read again, reading it lets go of
  // another kept reading (the store keeps a bounded number of objects,
  // openedsources.h), which is read again in its turn: all are counted, by
  // the objects reached from their pages and the rest only listed, and the
  // marks qpdf parses with their object streams.
  double readings = 0;
  bool readAgain = false;
  bool systemFonts = false;
  // What is held a while, one at a time: a file's marks read whole, a page's
  // drawing, a picture's decode, the stream the writer holds.
  double mostRead = 0, mostDrawn = 0, mostDecoded = 0, mostWritten = 0;
  for (auto source = placed.cbegin(); source != placed.cend(); ++source) {
    const auto found = costs.constFind(source.key());
    if (found == costs.cend()) continue;
    const SourceCost& cost = *found;
    const double reached = double(std::clamp(cost.pdfObjectsReached, qint64(0), cost.pdfObjects));
    const double unreached = double(cost.pdfObjects) - reached;
    const double inStreams = double(std::max(cost.pdfObjectStreamMarkItems, qint64(0)));
    if (cost.pdfObjects > 0) {
      readings += reached * kRunBytesPerObjectReadAgain + unreached * kRunBytesPerObjectListed +
                  inStreams * kRunBytesPerMarkNumber;
      readAgain = readAgain || !(readingHeld && readingHeld(source.key()));
    }
    double numbers = 0;
    bool flattened = false;
    for (const PageDrawingCost& page : cost.drawnPages) {
      numbers += double(page.numbers);
      if (!source->contains(page.page)) continue;
      need += double(page.annotations) * double(kRunBytesPerDrawnAnnotation) +
              double(page.textBytes) * kRunBytesPerDrawnTextByte;
      systemFonts = systemFonts || page.systemFonts;
      flattened = flattened || page.printed > 0;
      mostDrawn = std::max(mostDrawn, double(page.points) * kRunBytesPerDrawnPoint);
    }
    // Once the export makes an object of its own in a file (it flattens a
    // page's annotations there), qpdf reads every object of it: the marks of
    // every page (but those of its object streams, parsed with its reading
    // already), and the objects no page reaches.
    if (flattened) {
      mostRead = std::max(mostRead, std::max(numbers - inStreams, 0.0) * kRunBytesPerMarkNumber);
      need += unreached * kRunBytesPerObjectParsed;
    }
    need += double(cost.pictureBytes) * kRunBytesPerPictureByte;
    mostDecoded = std::max(mostDecoded, double(cost.pictureDecodeBytes));
    mostWritten = std::max({mostWritten, double(cost.largestWrittenStream), double(cost.pictureBytes)});
  }
  if (readAgain) need += readings;
  if (systemFonts) need += double(kRunBytesForSystemFonts);
  need += mostRead + mostDrawn + mostDecoded + mostWritten * kRunBytesPerWrittenStreamByte;
  return qint64(std::clamp(need, 0.0, 9e18));
}

QString memoryRefusal(qsizetype pages, qint64 needed, const std::optional<MemoryAllowance>& allowance) {
  if (!allowance || needed <= allowance->bytes) return QString();
  const QString left = memoryAmount(allowance->bytes, false);
  // What the process held of a limit: rounded up, as what is left is down.
  const QString ofLimit = QStringLiteral("（上限%1のうち%2を使用中）")
                              .arg(memoryAmount(allowance->limit, false), memoryAmount(allowance->held, true));
  QString bound;
  switch (allowance->bound) {
    case MemoryAllowance::Bound::AddressSpace:
      bound = QStringLiteral("このプログラムが使えるアドレス空間の残りは%1です%2").arg(left, ofLimit);
      break;
    case MemoryAllowance::Bound::Data:
      bound = QStringLiteral("このプログラムが使えるデータ領域の残りは%1です%2").arg(left, ofLimit);
      break;
    case MemoryAllowance::Bound::ControlGroup:
      bound = QStringLiteral("このプログラムのコントロールグループ（cgroup）で使えるメモリの残りは%1です%2").arg(left, ofLimit);
      break;
    case MemoryAllowance::Bound::Machine: bound = QStringLiteral("このコンピュータで使えるメモリの残りは%1です").arg(left); break;
  }
  return QStringLiteral("メモリが足りないため、貼り込めません。\n%1ページの貼り込みには%2ほどのメモリが要りますが、%3。")
      .arg(groupedNumber(pages), memoryAmount(needed, true), bound);
}

QString thrownReason(const std::exception& thrown) {
  if (isMemoryFailure(thrown)) return kRunOutOfMemoryReason;
  // A stop for the program's end says so in Japanese itself; anything else a
  // library threw is named in its own words in brackets, as a system's text.
  if (dynamic_cast<const TerminationStop*>(&thrown)) return QString::fromUtf8(thrown.what());
  return kRunFailedUnexpectedlyReason.arg(QString::fromUtf8(thrown.what()));
}

}  // namespace plakato

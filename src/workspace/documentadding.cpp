#include "workspace/documentadding.h"

#include <QDir>
#include <QFileInfo>
#include <limits>
#include <optional>

#include "common/dialogs.h"
#include "common/nativepaths.h"
#include "common/numbers.h"
#include "common/regularfile.h"
#include "imageread/epsboxes.h"
#include "imageread/picturecost.h"
#include "indesign/layoutapplication.h"
#include "pdfread/contentkind.h"
#include "pdfread/pdfpagereader.h"
#include "workspace/filekind.h"
#include "workspace/filelistmodel.h"

namespace plakato {

PageCount StandardPageCounter::pdfPages(const QString& path) {
  QString refusal;
  SourceCost cost;
  const int pages = PdfPageReader(sources_).pageCount(path, &refusal, &cost);
  return PageCount(pages, refusal, cost);
}

// The reply's leading number is the count; an error text reads as 0 pages.
int StandardPageCounter::layoutDocumentPages(const QString& path) {
  if (!session_) return 0;
  const std::int64_t pages = readInteger(LayoutApplication(*session_).countDocumentPages(path));
  if (pages <= 0) return 0;
  return pages > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(pages);
}

namespace {

// The name as the list shows it (common/nativepaths.h: a name that is not
// UTF-8 read as Shift_JIS where it reads so).
QString bracketed(const QString& path) { return QStringLiteral("[") + readableFileName(path) + QStringLiteral("] "); }

// A document whose pages could not be counted would otherwise leave the list
// without a trace; the operator is told which file was not added.
void refuseUncounted(DocumentReading& reading, const QString& reason) {
  reading.pages = 0;
  reading.refusal =
      withReason(bracketed(reading.path) + QStringLiteral("ページを読み取れなかったため、リストに追加しませんでした。"), reason);
}

// Why a picture or an EPS (content: its kind) cannot be placed, as what it
// is made of shows before anything is decoded or converted: a picture whose
// decode would hold more than the decoders' limit (its header's size and
// samples), an EPS whose box Ghostscript cannot take or whose DOS-binary
// sections lie outside it. Empty when nothing does, and when the file cannot
// be read (the placing says why). Memory that runs short throws
// std::bad_alloc: the adder refuses the file for memory, not as one that
// can never be placed. What a picture costs a run goes to *cost: its file's
// bytes, which the export holds, and its decode.
QString onePageRefusal(const QString& path, ContentKind content, SourceCost* cost) {
  if (content != ContentKind::PostScript) {
    std::optional<imageread::PictureCost> measured;
    const QString refusal = imageread::pictureHeaderRefusal(path, imageread::kDecodeLimits, &measured);
    if (const std::optional<FileVersion> version = regularFileVersion(path)) cost->pictureBytes = version->size;
    if (measured) cost->pictureDecodeBytes = qint64(measured->heldBytes);
    return refusal;
  }
  // An EPS is read whole, as its conversion reads it.
  const std::optional<imageread::EpsReading> reading = imageread::readEpsFile(path);
  return reading ? reading->fault : QString();
}

}  // namespace

DocumentReading readDocumentForList(const QString& path, PageCounter& counter, LayoutDocumentCount layout) {
  DocumentReading reading;
  reading.path = path;

  // A FIFO, a device or a folder is never read: reading a FIFO would block
  // the program for good.
  if (isSpecialFile(path)) {
    reading.refusal = bracketed(path) + QStringLiteral("通常のファイルではないため、リストに追加しませんでした。");
    return reading;
  }

  const ContentKind content = documentKindOf(path);
  switch (fileKindOf(content, path)) {
    case FileKind::Pdf: {
      PageCount count = counter.pdfPages(path);
      if (count.pages <= 0) {
        refuseUncounted(reading, count.reason);
      } else {
        reading.pages = count.pages;
        reading.cost = std::move(count.cost);
      }
      break;
    }
    case FileKind::LayoutDocument:
      reading.layoutCountPending = true;
      if (layout == LayoutDocumentCount::Now) countLayoutDocument(reading, counter);
      break;
    case FileKind::OnePage:
      if (const QString refusal = onePageRefusal(path, content, &reading.cost); !refusal.isEmpty()) {
        reading.refusal = withReason(
            bracketed(path) + QStringLiteral("配置できないため、リストに追加しませんでした。"), refusal);
      } else {
        reading.pages = 1;
      }
      break;
    case FileKind::Unsupported:
      reading.refusal = bracketed(path) + QStringLiteral("このタイプのファイルには対応していません。");
      break;
  }
  return reading;
}

DocumentReading unreadDocument(const QString& path, const QString& reason) {
  DocumentReading reading;
  reading.path = path;
  refuseUncounted(reading, reason);
  return reading;
}

void countLayoutDocument(DocumentReading& reading, PageCounter& counter) {
  if (!reading.layoutCountPending) return;
  reading.layoutCountPending = false;
  const int pages = counter.layoutDocumentPages(reading.path);
  if (pages <= 0) {
    refuseUncounted(reading, QString());
  } else {
    reading.pages = pages;
  }
}

int listDocument(FileListModel& list, const DocumentReading& reading) {
  if (reading.pages <= 0) {
    if (!reading.refusal.isEmpty()) dialogs().message(reading.refusal);
    return 0;
  }

  // All rows of the document go in at once: a view lays itself out once, not
  // once per page. The running numbers are written now, so that renumbering
  // afterwards only touches the rows whose number changes.
  // The name shown is readable; the path keeps the file's true bytes in the
  // program's lossless form (common/nativepaths.h).
  const QFileInfo info(reading.path);
  const QString name = readableFileName(reading.path);
  const QString nativePath = QDir::toNativeSeparators(info.absoluteFilePath());
  const int pages = reading.pages;
  const int before = list.count();
  const int total = before + pages;
  QList<FileListRow> rows;
  rows.reserve(pages);
  for (int page = 1; page <= pages; ++page) {
    rows.append(
        FileListRow{FileListModel::runningNumber(before + page - 1, total), name, QString::number(page), nativePath});
  }
  list.append(std::move(rows));
  list.setSourceCost(nativePath, reading.cost);
  return pages;
}

int addDocumentToList(FileListModel& list, const QString& path, PageCounter& counter) {
  return listDocument(list, readDocumentForList(path, counter));
}

}  // namespace plakato

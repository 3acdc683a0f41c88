#include "workspace/documentadding.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/regularfile.h"
#include "indesign/layoutapplication.h"
#include "pdfread/pdfpagereader.h"
#include "workspace/filekind.h"
#include "workspace/filelistmodel.h"

namespace plakato {

PageCount StandardPageCounter::pdfPages(const QString& path) {
  QString refusal;
  const int pages = PdfPageReader().pageCount(path, &refusal);
  return PageCount(pages, refusal);
}

// The reply's leading number is the count; an error text reads as 0 pages.
int StandardPageCounter::layoutDocumentPages(const QString& path) {
  if (!session_) return 0;
  const std::int64_t pages = readInteger(LayoutApplication(*session_).countDocumentPages(path));
  if (pages <= 0) return 0;
  return pages > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(pages);
}

int addDocumentToList(FileListModel& list, const QString& path, PageCounter& counter) {
  const QFileInfo info(path);
  const QString name = info.fileName();

  // A FIFO, a device or a folder is never read: reading a FIFO would block
  // the program for good.
  if (isSpecialFile(path)) {
    dialogs().message(QStringLiteral("[") + name + QStringLiteral("] 通常のファイルではないため、リストに追加しませんでした。"));
    return 0;
  }

  int pages = 0;
  QString reason;
  switch (fileKindOf(path)) {
    case FileKind::Pdf: {
      const PageCount count = counter.pdfPages(path);
      pages = count.pages;
      reason = count.reason;
      break;
    }
    case FileKind::LayoutDocument:
      pages = counter.layoutDocumentPages(path);
      break;
    case FileKind::OnePage:
      pages = 1;
      break;
    case FileKind::Unsupported:
      dialogs().message(QStringLiteral("[") + name + QStringLiteral("] このタイプのファイルには対応していません。"));
      return 0;
  }
  if (pages <= 0) {
    // A document whose pages could not be counted would otherwise leave the
    // list without a trace; the operator is told which file was not added.
    dialogs().message(withReason(
        QStringLiteral("[") + name + QStringLiteral("] ページを読み取れなかったため、リストに追加しませんでした。"),
        reason));
    return 0;
  }

  // All rows of the document go in at once: a view lays itself out once, not
  // once per page. The running numbers are written now, so that renumbering
  // afterwards only touches the rows whose number changes.
  const QString nativePath = QDir::toNativeSeparators(info.absoluteFilePath());
  const int before = list.count();
  const int total = before + pages;
  QList<FileListRow> rows;
  rows.reserve(pages);
  for (int page = 1; page <= pages; ++page) {
    rows.append(
        FileListRow{FileListModel::runningNumber(before + page - 1, total), name, QString::number(page), nativePath});
  }
  list.append(std::move(rows));
  return pages;
}

}  // namespace plakato

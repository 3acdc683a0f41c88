#pragma once
// Adding a document to the file list: its kind decides how its pages are
// counted (filekind.h), and each page becomes one row at the end of the list.
// The operator is told about a document that cannot be listed.
//
// Adding is two steps: reading the document (its kind, its pages), which
// may run on a worker thread, and listing it (its rows, or the message that
// refuses it), which runs on the main thread, where the list's model lives.
// The program adds through DocumentAdder (documentadder.h), which reads off
// the main thread; addDocumentToList() does both steps at once.

#include <QString>
#include <utility>

#include "common/sourcecost.h"

namespace plakato {

class FileListModel;
class LayoutSession;
class OpenedSources;

// The pages of a document, and when there are none to list, why (Japanese;
// empty when whatever did the counting has told the operator already).
struct PageCount {
  PageCount(int pages = 0, QString reason = QString(), SourceCost cost = {})
      : pages(pages), reason(std::move(reason)), cost(std::move(cost)) {}
  int pages;
  QString reason;
  // What the document costs a run beyond its pages: a PDF's objects and
  // drawing (pdfread/pdfreading.h).
  SourceCost cost;
};

// Counts the pages of the documents the list takes.
class PageCounter {
 public:
  virtual ~PageCounter() = default;
  // The pages of a PDF (or AI) document by the one reading rule of
  // pdfread/pdfreading.h; 0 or less when they cannot be counted (damaged,
  // locked, missing, unreadable, beyond the program's limits). Called on the
  // adding thread (documentadder.h), one document at a time; what it asks
  // goes through dialogs(), which that thread hands to the main thread.
  virtual PageCount pdfPages(const QString& path) = 0;
  // The pages of a layout document, as the layout application reports them;
  // 0 or less when it cannot open the document or does not run. Called on
  // the main thread only: the layout application is talked to from there.
  virtual int layoutDocumentPages(const QString& path) = 0;
};

// The program's own counter: the PDF page reader, which keeps the PDFs it
// reads in sources (when given) for the run that places them, and for
// layout documents the layout application of session, which opens the
// document, reports its number of pages and closes it again. Without a
// session a layout document counts no pages.
class StandardPageCounter : public PageCounter {
 public:
  explicit StandardPageCounter(LayoutSession* session = nullptr, OpenedSources* sources = nullptr)
      : session_(session), sources_(sources) {}
  PageCount pdfPages(const QString& path) override;
  int layoutDocumentPages(const QString& path) override;

 private:
  LayoutSession* session_;
  OpenedSources* sources_;
};

// What reading a document for the list found.
struct DocumentReading {
  QString path;      // as given
  int pages = 0;     // the rows it adds; 0 when it is refused
  // The message that refuses the document, shown in place of its rows.
  QString refusal;
  // A layout document read off the main thread: its pages are still to be
  // counted, on the main thread (countLayoutDocument()).
  bool layoutCountPending = false;
  // What it costs a run beyond its pages, as its reading measured it: a
  // PDF's objects and drawing, a picture's bytes and decode.
  SourceCost cost;
};

// Where the pages of a layout document are counted.
enum class LayoutDocumentCount {
  Now,       // by the reading itself (on the main thread)
  Later,     // afterwards on the main thread: the reading runs on a worker
};

// Reads the document at path for the list: refuses what is not a regular
// file and the kinds the list does not take, counts the pages of the others
// with counter (a layout document's only with LayoutDocumentCount::Now).
// A picture or an EPS is one page, once what its header shows is within
// what a placing takes (a picture's decode within the decoders' limit, an
// EPS's box one Ghostscript takes: imageread/picturecost.h,
// imageread/epsboxes.h); only its header is read, and an EPS's text.
// Shows nothing itself; the counter's reader may ask (through dialogs()).
// Memory that runs short reading a picture's header or an EPS throws
// std::bad_alloc, which the adder turns into the memory reason
// (DocumentAdder::read()).
DocumentReading readDocumentForList(const QString& path, PageCounter& counter,
                                    LayoutDocumentCount layout = LayoutDocumentCount::Now);

// A document that could not be read at all, for the reason given: it is
// refused as one whose pages could not be counted, the reason on the
// message's second line.
DocumentReading unreadDocument(const QString& path, const QString& reason);

// Why a document was not read: the system would not start a thread to read
// it on (short of memory, or of threads).
inline const QString kNoReadingThreadReason =
    QStringLiteral("読み取りのためのスレッドを開始できませんでした（メモリが足りないか、スレッドの数が上限に達しています）");

// Why a document was not read: its reading threw something that is neither
// a failure of memory nor the program's end.
inline const QString kUnexpectedReadingFailureReason =
    QStringLiteral("予期しないエラーが起きたため、最後まで読めませんでした");

// Counts the pages of a layout document whose count reading left pending
// (on the main thread); nothing for any other reading.
void countLayoutDocument(DocumentReading& reading, PageCounter& counter);

// Lists what reading found: its rows at the end of list, with its cost
// (FileListModel::sourceCosts()), or its refusal in a message (dialogs()).
// Returns the number of rows added. The caller renumbers the list.
int listDocument(FileListModel& list, const DocumentReading& reading);

// Adds the document at path to list, one row per page, its pages counted by
// counter, at the end, in one step on the calling (main) thread: name,
// page number, the file's absolute native path, and the running number it
// takes in the longer list. Anything that is not a regular file (a FIFO, a
// device, a folder) is refused at once, unread, with
// "[name] 通常のファイルではないため、リストに追加しませんでした。". A kind
// the list does not take is refused with
// "[name] このタイプのファイルには対応していません。"; a PDF, AI or layout
// document whose pages cannot be counted adds no row and is named in
// "[name] ページを読み取れなかったため、リストに追加しませんでした。", shown
// after whatever the counting showed, with the counter's reason, if it gives
// one, on a second line. A picture or an EPS that its header shows cannot
// be placed is refused with
// "[name] 配置できないため、リストに追加しませんでした。" and the reason on a
// second line. Returns the number of rows added. The caller renumbers the
// list.
int addDocumentToList(FileListModel& list, const QString& path, PageCounter& counter);

}  // namespace plakato

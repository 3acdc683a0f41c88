#pragma once
// Adding a document to the file list: its kind decides how its pages are
// counted (filekind.h), and each page becomes one row at the end of the list.
// The operator is told about a document that cannot be listed.

#include <QString>
#include <utility>

namespace plakato {

class FileListModel;
class LayoutSession;

// The pages of a document, and when there are none to list, why (Japanese;
// empty when whatever did the counting has told the operator already).
struct PageCount {
  PageCount(int pages = 0, QString reason = QString()) : pages(pages), reason(std::move(reason)) {}
  int pages;
  QString reason;
};

// Counts the pages of the documents the list takes.
class PageCounter {
 public:
  virtual ~PageCounter() = default;
  // The pages of a PDF (or AI) document by the one reading rule of
  // pdfread/pdfreading.h; 0 or less when they cannot be counted (damaged,
  // locked, missing, unreadable, beyond the program's limits).
  virtual PageCount pdfPages(const QString& path) = 0;
  // The pages of a layout document, as the layout application reports them;
  // 0 or less when it cannot open the document or does not run.
  virtual int layoutDocumentPages(const QString& path) = 0;
};

// The program's own counter: the PDF page reader, and for layout documents
// the layout application of session, which opens the document, reports its
// number of pages and closes it again. Without a session a layout document
// counts no pages.
class StandardPageCounter : public PageCounter {
 public:
  explicit StandardPageCounter(LayoutSession* session = nullptr) : session_(session) {}
  PageCount pdfPages(const QString& path) override;
  int layoutDocumentPages(const QString& path) override;

 private:
  LayoutSession* session_;
};

// Adds the document at path to list, one row per page, its pages counted by
// counter, at the end: name,
// page number, the file's absolute native path, and the running number it
// takes in the longer list. Anything that is not a regular file (a FIFO, a
// device, a folder) is refused at once, unread, with
// "[name] 通常のファイルではないため、リストに追加しませんでした。". A kind
// the list does not take is refused with
// "[name] このタイプのファイルには対応していません。"; a PDF, AI or layout
// document whose pages cannot be counted adds no row and is named in
// "[name] ページを読み取れなかったため、リストに追加しませんでした。", shown
// after whatever the counting showed, with the counter's reason, if it gives
// one, on a second line. Returns the number of rows added. The caller
// renumbers the list.
int addDocumentToList(FileListModel& list, const QString& path, PageCounter& counter);

}  // namespace plakato

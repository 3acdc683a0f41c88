#pragma once
// Adding documents to the file list without holding the main thread.
//
// The documents given are read (their kind, their pages: documentadding.h)
// one after another, in the order given, on the reading thread of the
// program's opened sources (pdfread/openedsources.h), which keeps a
// readable PDF for the run that places it; each is then listed on the main
// thread, in the same order:
// its rows at the end of the list, or the message that refuses it. The
// worker touches no model and no window: it reads the file (qpdf and poppler
// with objects of its own, freed there too) and hands its reading over by a
// queued call. What the reading asks (the PDF reader's questions) is handed
// to the main thread and waited for, in its place among the messages: every
// message and question of the adding shows in the order it would have shown
// had the documents been added one by one on the main thread. A layout
// document's pages are counted on the main thread, where the layout
// application is talked to.

#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

#include "workspace/documentadding.h"

namespace plakato {

class FileListModel;
class OpenedSources;

class DocumentAdder : public QObject {
  Q_OBJECT

 public:
  // Lists into list, counting with counter on the reading thread of sources
  // (none owned; all outlive the adder). Made and used on the main thread.
  DocumentAdder(FileListModel& list, PageCounter& counter, OpenedSources& sources, QObject* parent = nullptr);
  // Stops (stop()) and waits for the document being read, if any, which
  // gives up at once when the program is ending: the reading ends before
  // anything it uses is gone.
  ~DocumentAdder() override;

  // Reads the documents at paths, in this order, after those given before.
  // Nothing once stopped.
  void add(const QStringList& paths);

  // True from add() until every document given is listed or refused.
  bool busy() const { return given_ > listed_; }
  // The documents given since the adder was last idle, and how many of them
  // are listed or refused.
  int given() const { return given_; }
  int listed() const { return listed_; }

  // Drops the documents not yet listed (the list they were meant for was
  // cleared): nothing more of them is listed or shown; a question of theirs
  // still waiting is answered as by its cancel button. The adder is then
  // idle and says so (finished()); documents given afterwards are read as
  // usual.
  void cancel();
  // The program is ending: cancel() without a word (no finished()), and no
  // document is taken any more. Returns at once; the document being read
  // finishes on the reading thread (or gives up, when the program's end was
  // asked for), which then shows and lists nothing.
  void stop();

 signals:
  // One document was listed (rows > 0) or refused after its message (0).
  void documentListed(int rows);
  // The documents given since the adder was last idle and how many of them
  // are listed or refused: after add() and after each document.
  void progressChanged(int listed, int given);
  // Every document given is listed or refused (or dropped by cancel()).
  void finished();

 private:
  struct Shared;
  class ForwardedDialogs;
  // What the worker hands to the main thread, in order.
  struct Handover {
    quint64 generation = 0;
    std::function<void()> ask;   // a question: asked here, answered to the worker
    DocumentReading reading;     // else a document read
  };

  void read(quint64 generation, const QString& path);
  void hand(Handover handover);
  void listHandedOver();
  void list(DocumentReading& reading);
  bool current(quint64 generation) const;
  void drop(bool tell);

  FileListModel& list_;
  PageCounter& counter_;
  OpenedSources& sources_;
  std::shared_ptr<Shared> shared_;
  std::deque<Handover> handedOver_;  // main thread only
  bool listing_ = false;             // listHandedOver() is under way
  bool stopped_ = false;
  int given_ = 0;
  int listed_ = 0;
};

}  // namespace plakato

#pragma once
// The streams the export makes in memory for a placed page (the appearances
// it draws for annotations that have none, the form their flattening makes),
// moved out of memory into one file of the export's work folder as soon as
// their page is done, and read back from there when the PDF is written. The
// output can only be written once every page is built, so without this an
// export held every page's drawing until its end: 1,000 pages each with a
// squiggle at the budget of a page held 4.3 MB a page, 4.3 GB in all.

#include <qpdf/QPDFObjectHandle.hh>

#include <QString>
#include <functional>
#include <memory>

namespace plakato::standin {

class SpilledStreams {
 public:
  // Streams shorter than this stay in memory: the file's bookkeeping for
  // each would cost about as much as the stream, and tens of thousands of
  // small appearances (a page of form fields) are what the check before a
  // run counts for (pdfread/readingbudget.h).
  static constexpr qint64 kLeastSpilledBytes = 16 * 1024;

  // folder gives the export's work folder, asked for at the first stream
  // moved; it throws ExportError when there is none.
  explicit SpilledStreams(std::function<QString()> folder);
  ~SpilledStreams();
  SpilledStreams(const SpilledStreams&) = delete;
  SpilledStreams& operator=(const SpilledStreams&) = delete;

  // Moves the data of stream into the file when the stream holds it in
  // memory (the export made it: it was not read from a file) and it is at least
  // kLeastSpilledBytes long; the stream keeps its dictionary and filters,
  // its data read back from the file whenever it is asked for (copied into
  // the output, written). Throws ExportError when the file cannot be
  // written (a full disk).
  void spill(QPDFObjectHandle stream);

  // Bytes moved so far.
  qint64 spilledBytes() const;

 private:
  class File;
  std::function<QString()> folder_;
  std::shared_ptr<File> file_;
};

}  // namespace plakato::standin

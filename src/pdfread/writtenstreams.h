#pragma once
// The largest stream the export's writer holds at once of what a PDF's
// pages bring into the output. qpdf's writer (QPDFWriter, qpdf 11) holds each
// stream it writes whole in memory while it writes it: a stream it copies as
// it is read from its file, one it compresses (a page's content, an
// uncompressed image) once compressed, its buffer growing as it goes. An
// allocation that fails there ends the program (the writer finishes its
// pipelines while the failure unwinds, which allocates again, and cannot pass
// the failure on), so the memory check before a run counts the largest of
// them (readingbudget.h: kRunBytesPerWrittenStreamByte) and the export looks
// once more before it writes (writtenStreamsFit).
//
// A stream's bytes are those qpdf reads of it: its /Length, which qpdf takes
// only when the stream ends there; where a reading met any damage (qpdf
// warned), qpdf may have found the stream's end itself, and the stream is
// counted as qpdf reads it, through a count that keeps nothing.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QtGlobal>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdfread/objgenhash.h"

namespace plakato {

// Measures the streams of one file.
class WrittenStreams {
 public:
  explicit WrittenStreams(QPDF& pdf) : pdf_(pdf) {}

  // The streams a placed page brings: its content (several content streams
  // are joined into one the writer compresses: their bytes together count
  // as one stream), its resources (its own or inherited) and its
  // transparency group, and whatever they hold.
  void measurePage(QPDFObjectHandle page);
  // The streams under object, itself included: every indirect object once,
  // never into a page or a node of the page tree (where the export's copy
  // stops). Looks at the request to end the program (TerminationStop).
  void measureUnder(QPDFObjectHandle object);

  // The bytes of the largest stream measured, 0 for none.
  qint64 largest() const { return largest_; }

 private:
  qint64 bytesOf(QPDFObjectHandle stream);
  void note(qint64 bytes) { largest_ = std::max(largest_, bytes); }

  QPDF& pdf_;
  std::unordered_set<QPDFObjGen, ObjGenHash> seen_;
  std::unordered_map<QPDFObjGen, qint64, ObjGenHash> bytes_;
  std::vector<QPDFObjectHandle> todo_;
  qint64 largest_ = 0;
};

// Whether what qpdf's writer holds of a stream of `bytes` bytes
// (kRunBytesPerWrittenStreamByte a byte), and `alsoHeld` bytes besides, fit
// in what is left of the memory the process may have
// (processMemoryAllowance(), memorylimits.h); true when nothing is known of
// it.
bool writtenStreamsFit(qint64 bytes, qint64 alsoHeld = 0);

}  // namespace plakato

#pragma once
// The PDFs the stand-in opens to count the pages of a file it places, kept
// for the export that follows, behind an interface like the export's own
// (exporter.h): the document model asks for a count and lets go; what is
// kept, and how a file is opened, is the export's.

#include <QString>
#include <memory>

#include "common/regularfile.h"

namespace plakato {
struct OpenedPdf;  // pdfread/openedpdf.h: kept out of the document model's headers, as qpdf's are
}

namespace plakato::standin {

class PlacedPdfs {
 public:
  virtual ~PlacedPdfs() = default;
  // The pages of the PDF (or PDF-compatible AI) file at path, which was at
  // version before it was opened, as the export reads them; -1 when the
  // export cannot read it. The file opened to count them is kept for the
  // export, in place of what was kept for path.
  virtual int countPages(const QString& path, const FileVersion& version) = 0;
  // The PDF kept for path, taken out, when the file is still the version it
  // was opened at; null otherwise (what was kept for an older version is let
  // go: the file is to be opened anew).
  virtual std::unique_ptr<OpenedPdf> take(const QString& path) = 0;
  // Lets every PDF kept go (taken apart aside, as by freeAside()).
  virtual void letGo() = 0;
  // Whether a PDF is kept for path.
  virtual bool holds(const QString& path) const = 0;
  // Takes what a finished export leaves apart (its object graphs, the PDFs
  // it took from here) on a thread of its own, one after another, not on the
  // caller's; the PDFs kept wait for it when they go.
  virtual void freeAside(std::shared_ptr<void> finished) = 0;
};

// The PDFs kept for the export that writes through qpdf (exporter.h).
std::unique_ptr<PlacedPdfs> makePlacedPdfs();

}  // namespace plakato::standin

#pragma once
// PDFs opened by the export's reader (qpdf) from their bytes in memory, and
// the ones the stand-in opened to count the pages of a file it places, kept
// for the export that follows: a run then reads, parses and walks each placed
// file once. qpdf's parse of a file's objects is most of the work a placed
// page costs.

#include <qpdf/QPDF.hh>

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "common/regularfile.h"

namespace plakato {

// Why a file could not be read: a Japanese text that names the file.
class PdfOpenError : public std::runtime_error {
 public:
  explicit PdfOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Files up to this size are read whole into memory with one read; larger ones
// (of big images, say) are read from the file as needed.
inline constexpr qint64 kWholeReadBytes = 512LL * 1024 * 1024;

// Opens the regular file at path with qpdf, its warnings suppressed, from the
// file's bytes read whole into memory, which the QPDF owns: qpdf then finds
// each object in memory instead of a seek and a read on the file per object,
// and nothing it reads changes when the file does. Throws PdfOpenError
// ("<path> を読めません：<reason>") when the file cannot be read, and what
// qpdf throws when it cannot open what was read.
std::unique_ptr<QPDF> openPdfInMemory(const QString& path);

// A PDF opened for placing: the version of its file read before it was
// opened, and the QPDF, whose page tree has been walked (pagetree.h) and
// found walkable.
struct OpenedPdf {
  FileVersion version;
  std::unique_ptr<QPDF> pdf;
};

// PDFs opened for placing, by absolute path, until an export takes them or
// they are let go.
class OpenedPdfs {
 public:
  // Keeps opened for path, in place of what was kept for it.
  void keep(const QString& path, OpenedPdf opened);
  // The PDF kept for path, taken out, when the file is still the version it
  // was opened at; nothing otherwise (what was kept for an older version is
  // let go, the file is to be opened anew).
  std::optional<OpenedPdf> take(const QString& path);
  // Lets every PDF kept go.
  void clear() { opened_.clear(); }
  bool holds(const QString& path) const { return opened_.count(path) > 0; }
  bool empty() const { return opened_.empty(); }

 private:
  std::map<QString, OpenedPdf> opened_;
};

}  // namespace plakato

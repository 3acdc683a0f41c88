#pragma once
// A PDF opened by the export's reader (qpdf), the one way the program opens a
// PDF with it: for the file list's count, the preview's check before it draws
// a page, the stand-in's count when it places a file and the export. qpdf
// reads the file itself, through a small window of ours (pdffileinput.h): a
// placed file costs the objects qpdf parses of it, not its bytes, from
// placing until the export that takes it over.

#include <qpdf/QPDF.hh>

#include <QString>
#include <memory>
#include <stdexcept>

#include "common/regularfile.h"
#include "pdfread/objectnesting.h"

namespace plakato {

class PdfFileInput;

// Why a file could not be read: a Japanese text that names the file.
class PdfOpenError : public std::runtime_error {
 public:
  explicit PdfOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A PDF opened with qpdf: the version of its file it reads, the input it
// reads it through, the QPDF, and what has been measured of how its objects
// nest (objectnesting.h), kept with it so that nothing is measured twice.
struct OpenedPdf {
  FileVersion version;
  std::shared_ptr<PdfFileInput> input;
  std::unique_ptr<QPDF> pdf;
  std::unique_ptr<ObjectNesting> nesting = std::make_unique<ObjectNesting>();

  // Whether a read found the file changed since it was opened: what qpdf
  // read of it then is not to be trusted.
  bool changed() const;
};

// Opens the regular file at path with qpdf, its warnings suppressed, reading
// from the file as qpdf needs it. Throws PdfOpenError
// ("<path> を読めません：<reason>") when the file cannot be read, and what
// qpdf throws when it cannot open what it reads.
OpenedPdf openPdf(const QString& path);

// Whether qpdf met an allocation failure while it read and, as it does with
// any failure to read an object or a stream's data, warned and read on (the
// object as null): what it read then is not the file's. Looks at the
// warnings given since it was last asked; qpdf still counts that it warned
// (QPDF::numWarnings()).
bool memoryRanShort(QPDF& pdf);

// Pipes a stream's data into pipeline as far as qpdf decodes it at level
// (its warnings kept or suppressed): a failure of memory and the stop go
// on; any other failure of qpdf's ends the data where it came, as qpdf's
// own reading of a damaged stream does. The stop is looked at once more
// afterwards: qpdf may have turned it into a failure of its own.
void pipeAsFarAsItDecodes(QPDFObjectHandle stream, Pipeline& pipeline, qpdf_stream_decode_level_e level,
                          bool suppressWarnings);

}  // namespace plakato

#pragma once
// A PDF page as the export prints it, for the file preview: where the
// export draws a page's form fields or marks itself (an annotation that
// prints without an appearance, every field of a form that asks for new
// appearances: appearances/pageappearances.h), the preview's reader draws
// the page with those drawings, made by the same code, in place of the
// file's own page, which poppler would lay out otherwise than the export
// prints it (and ask about fonts the export has). A page with nothing to
// draw is drawn as the file holds it, at no cost but a look at its
// annotations.
//
// The page to draw is made on the reader's thread from the file it opened
// with qpdf: the file read by the one reading rule (pdfread/pdfreading.h),
// as the export reads it, within the reading's budget; a page the export
// would refuse for what its annotations cost (pdfread/pagerefusals.h) is
// drawn as the file holds it. Its appearances are drawn, the system fonts
// of their text made whole (appearances/embeddedfonts.h), and the page
// alone is written to memory, its annotations with their new appearances
// and no form beside them (so that the reader lays nothing out again).

#include <functional>

#include "pdfread/pdfpagereader.h"

namespace plakato::diagrams {

// The replacement the preview's reader draws pages with
// (PdfPageReader::setPageReplacement()). givenUp (cheap, asked often on the
// reader's thread) gives the making of the page up: the page is then drawn
// as the file holds it, which the reader, given up too, does not. The
// reading of the file by the rule looks only at the request to end the
// program.
PdfPageReader::PageReplacement pagesAsExported(std::function<bool()> givenUp);

}  // namespace plakato::diagrams

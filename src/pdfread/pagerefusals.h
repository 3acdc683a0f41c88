#pragma once
// The reasons a page is refused for what it costs (readingbudget.h) or for
// what it is, in the words both the reading of a file (pdfreading.h) and the
// export's placing of a page give them, and the count they are judged by.

#include <QString>

#include <qpdf/QPDFObjectHandle.hh>

namespace plakato {

// The number of annotations a page's /Annots lists: the length of the list,
// not what it lists (no annotation is read).
int listedAnnotations(QPDFObjectHandle page);

// A page object read as something other than a page dictionary (read: what
// qpdf read it as).
QString brokenPageObjectReason(QPDFObjectHandle read);

// A page whose /Annots lists more than kMostAnnotationsOnAPage (listed).
QString tooManyAnnotationsReason(int listed);

// A page whose joined content streams pass kMostDecodedContentBytes.
QString contentTooLargeReason();

}  // namespace plakato

#pragma once
// The form fields of a PDF as the preview's reader (poppler) builds them
// when it draws a page with fields: it follows the fields' /Kids by
// recursion, copying the list of fields above for every field it makes, so
// a field under a kid shared by two parents is made twice, and it looks an
// inherited value up by recursion along /Parent. A file whose fields nest
// thousands deep keeps it busy for minutes; shared kids make the work grow
// exponentially. This looks at the same fields without recursion and says
// whether that work stays small.

#include <qpdf/QPDF.hh>

#include <QString>
#include <vector>

namespace plakato {

// The deepest field tree read, and the most work (fields made, each counted
// with the levels above it) a file's form fields may ask of the reader.
inline constexpr int kDeepestFieldTree = 256;
inline constexpr long long kMostFormFieldWork = 2'000'000;

// A reason (Japanese) when the form fields of pdf (those of the catalog's
// /AcroForm and the widget annotations its pages list: for each page, the
// value of its /Annots, as the page tree's walk lists the pages: pagetree.h)
// nest deeper than kDeepestFieldTree or would take the reader more than
// kMostFormFieldWork; empty when they do not.
QString formFieldProblem(QPDF& pdf, const std::vector<QPDFObjectHandle>& pageAnnotations);

}  // namespace plakato

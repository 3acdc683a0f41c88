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
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace plakato {

// The deepest field tree read, and the most work (fields made, each counted
// with the levels above it) a file's form fields may ask of the reader.
inline constexpr int kDeepestFieldTree = 256;
inline constexpr long long kMostFormFieldWork = 2'000'000;

// The form fields of pdf walked as the reader makes them: those of the
// catalog's /AcroForm, then the widget annotations its pages list (for each
// page, the value of its /Annots, as the page tree's walk lists the pages:
// pagetree.h), the work counted over both. A reason (Japanese) when they
// nest deeper than kDeepestFieldTree or would take the reader more than
// kMostFormFieldWork; empty when they do not. Between the two steps, what
// the first read of pdf (the form's fields and their kids, which the pages'
// widgets mostly are) can be asked, so that what reads those again takes
// them from pdf, where they are read already.
class FormFieldWalk {
 public:
  explicit FormFieldWalk(QPDF& pdf);
  ~FormFieldWalk();

  // The reason for the form's fields (empty when there is none): walked
  // the first time it is asked for.
  QString formProblem();
  // Whether the walk of the form's fields read `object` (when it has been
  // walked).
  bool read(QPDFObjGen object) const { return read_.count(object) > 0; }
  // The reason for the form's fields and then for the widgets of
  // `pageAnnotations` (an /Annots value a page).
  QString problem(const std::vector<QPDFObjectHandle>& pageAnnotations);

 private:
  class Walk;
  QPDF& pdf_;
  std::unique_ptr<Walk> walk_;
  std::optional<QString> formProblem_;
  std::set<QPDFObjGen> read_;
};

}  // namespace plakato

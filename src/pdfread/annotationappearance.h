#pragma once
// Whether an annotation prints, and the appearance the readers print it
// with: the rule the export flattens printed annotations by, draws those
// without an appearance by (appearances/annotations.h), and by which the
// reading counts what that drawing would cost (pagerefusals.h), and the
// entries a form field inherits, which both read.

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

namespace plakato {

// Whether an annotation prints: the print flag set, neither hidden nor
// invisible (one kept off the screen, NoView, prints).
bool prints(QPDFObjectHandle annotation);

// The normal appearance a reader draws for an annotation: /AP /N when it is
// a stream, else the stream /N holds for the annotation's state (/AS). A
// broken entry (no stream there, or one whose /BBox is no rectangle with an
// area) counts as none: the result is null.
QPDFObjectHandle normalAppearance(QPDFObjectHandle annotation);

// A form field's entry, its own or inherited along /Parent: null when none
// has it. The look-up ends at a loop of parents and after the deepest field
// tree the reading allows (formfields.h: kDeepestFieldTree).
QPDFObjectHandle inheritedFieldValue(QPDFObjectHandle field, const char* key);
// Such an entry where it is an integer (/Ff, /MaxLen, /Q, /TI); nothing where
// none is.
std::optional<long long> inheritedFieldInteger(QPDFObjectHandle field, const char* key);

}  // namespace plakato

#pragma once
// What prints of a placed page's annotations, flattened by the export itself
// into one Form XObject that stands apart from the page's own content: an
// error in the content (a string left open where a damaged stream ends)
// cannot reach it, and the page's content passes on as it is.
//
// It does what qpdf's print flattening did
// (QPDFPageDocumentHelper::flattenAnnotations), in time linear in the number
// of annotations: qpdf looked up a name for each annotation among every name
// of the page's resources (30,000 annotations took 419 s); the form here
// names its appearances from a counter in resources of its own.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "appearances/drawing.h"

namespace plakato::standin {

// A form of `pdf` that draws every annotation of `page` that prints (the
// print flag set, neither hidden nor invisible; one kept off the screen
// prints) and has a normal appearance (appearance::normalAppearance: for a
// check box or a radio button the one its state selects), in the page's
// user space, clipped to its MediaBox; null when none does. Each appearance
// is laid onto its annotation as the PDF reference lays it: its /BBox,
// transformed by its /Matrix, fitted to the annotation's /Rect. On a turned
// page (/Rotate) an annotation with the NoRotate flag is turned back about
// its rectangle's top-left corner, so that it prints upright. A widget's
// appearance is given what its resources lack from its field's /DR (else the
// form's). The appearances are named /A1, /A2 … in the form's own resources,
// in the order of /Annots. `checkPoint` is looked at for each annotation
// (the export's look at the request to end the program, which throws to
// give up).
QPDFObjectHandle printedAnnotations(QPDF& pdf, QPDFPageObjectHelper page,
                                    const appearance::CheckPoint& checkPoint = {});

}  // namespace plakato::standin

#pragma once
// Appearances for what prints of a placed page but comes without one. qpdf's
// flattening draws an annotation only from its stored normal appearance,
// while the readers draw the common kinds from their own entries when they
// have none; the export draws them here first, as the PDF reference
// describes them and poppler and Ghostscript print them. The source file on
// the disk is never changed: only its copy in memory.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace plakato::standin {

// Gives each annotation of `page` that prints (the print flag set, neither
// hidden nor invisible) and has no normal appearance one drawn from its own
// geometry and colours: squares and circles, lines (with their leader lines
// and line endings), polygons, polylines, ink, the four text markups
// (highlight, underline, strike-out, squiggly) and the border of a link.
// The annotation's /Rect becomes the box of what is drawn (a line's ending or
// a highlight's rounded ends may reach beyond it, as the readers draw them).
// Anything else is left as it is.
void drawMissingAppearances(QPDF& pdf, QPDFPageObjectHelper page);

// Starts a new normal appearance for a text or choice field whose appearance
// the export makes (it has none, or the form asks for new ones): the field's
// background and border as its /MK gives them (/BG, /BC, with the width and
// style of /BS or /Border), turned as /MK /R says, and an empty marked
// section for the value, which qpdf's appearance generation then fills. The
// old appearance's resources are kept for the value's font.
void startFieldAppearance(QPDF& pdf, QPDFAnnotationObjectHelper widget);

}  // namespace plakato::standin

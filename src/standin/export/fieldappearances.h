#pragma once
// Appearances the export makes for form fields (widget annotations) that
// print without one, as the PDF reference describes them and poppler and
// Ghostscript print them. A field's entries are read where it has them or
// inherits them (/FT, /Ff, /V, /DA, /DR along /Parent), then from the form
// (/AcroForm /DA and /DR), so a widget in a file without a form is drawn from
// its own /DA and /DR.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

#include "standin/export/appearancedrawing.h"

namespace plakato::standin {

// Starts a new normal appearance for a text or choice field whose appearance
// the export makes (it has none, or the form asks for new ones): the field's
// background and border as its /MK gives them (/BG, /BC, with the width and
// style of /BS or /Border), turned as /MK /R says, and an empty marked
// section for the value, which qpdf's appearance generation then fills. The
// old appearance's resources are kept for the value's font.
void startFieldAppearance(QPDF& pdf, QPDFAnnotationObjectHelper widget);

// The appearance of a button widget, laid out upright in the field's box
// and turned as /MK /R says: its background (/MK /BG) and border (/MK /BC,
// width and style from /BS or /Border, one point where neither says; a
// square for every kind, as Ghostscript prints them), and
//   - for a push button its caption (/MK /CA) in the font, size and colour of
//     its /DA, centred (size 0: as large as the box takes);
//   - for a check box or radio button that is on, its glyph (/MK /CA, by
//     default a check mark or a dot) in ZapfDingbats, in the colour and size
//     of its /DA (size 0: fitted to the box), centred. It is on when its
//     state (/AS) is not /Off; without a state, when the field's value (/V)
//     is a name other than /Off (for a radio button, one of the widget's own
//     states).
// `form` is the file's /AcroForm (null when it has none). Nothing for a
// widget of another kind or without a rectangle.
std::optional<appearance::Drawing> drawButton(QPDFObjectHandle widget, QPDFObjectHandle form);

}  // namespace plakato::standin

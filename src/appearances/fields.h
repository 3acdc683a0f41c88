#pragma once
// Appearances the export makes for form fields (widget annotations) that
// print without one, as the PDF reference describes them and poppler and
// Ghostscript print them. A field's entries are read where it has them or
// inherits them (/FT, /Ff, /V, /DA, /DR along /Parent), then from the form
// (/AcroForm /DA and /DR), so a widget in a file without a form is drawn from
// its own /DA and /DR.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

#include "appearances/drawing.h"
#include "appearances/text.h"

namespace plakato::appearance {

// Starts a new normal appearance for a text or choice field whose appearance
// the export makes (it has none, or the form asks for new ones): the field's
// background and border as its /MK gives them (/BG, /BC, with the width and
// style of /BS or /Border), turned as /MK /R says, and an empty marked
// section for the value, which qpdf's appearance generation then fills (or
// setFieldValue()). The old appearance's resources are kept for the value's
// font; where neither they, the field's /DR nor the form's hold the font the
// field's /DA names, the standard font its name stands for is added to them
// (text.h: standardFontFor), so that the appearance holds the font
// it names.
void startFieldAppearance(QPDF& pdf, QPDFAnnotationObjectHelper widget);

// Sets the value of a text or choice field whose appearance
// startFieldAppearance() started, where qpdf's generation cannot: a value
// (or a list box's option) with characters beyond ASCII, which qpdf writes
// as "?" where its font's encoding lacks them, a value in a composite font,
// whose codes qpdf does not know, or a value whose /DA names no font, which
// qpdf would show in none (here Helvetica). It is laid out as qpdf lays it out
// (each line one point in from the left, the lines centred up and down; a
// list box's rows from the one before the value, the value on grey), in the
// font of its /DA where that has the characters, else the standard font of
// its family, else a font of the system (text.h), in a new
// appearance stream. False, with nothing changed, where qpdf sets it.
bool setFieldValue(QPDF& pdf, QPDFAnnotationObjectHelper widget, QPDFFormFieldObjectHelper field,
                   appearance::TextPlace place);

// The appearance of a button widget, laid out upright in the field's box
// and turned as /MK /R says: its background (/MK /BG) and border (/MK /BC,
// width and style from /BS or /Border, one point where neither says; a
// square for every kind, as Ghostscript prints them), and
//   - for a push button its caption (/MK /CA) in the font, size and colour of
//     its /DA, centred (size 0: as large as the box takes), its characters
//     in a font that has them (text.h: FontChain); a font that no
//     resource holds as a simple font is the standard font its name stands
//     for (text.h: standardFontFor), Helvetica where it names none;
//   - for a check box or radio button that is on, its glyph (/MK /CA, by
//     default a check mark or a dot) in ZapfDingbats, in the colour and size
//     of its /DA (size 0: fitted to the box), centred. It is on when its
//     state (/AS) is not /Off; without a state, when the field's value (/V)
//     is a name other than /Off (for a radio button, one of the widget's own
//     states).
// `form` is the file's /AcroForm (null when it has none). Nothing for a
// widget of another kind or without a rectangle.
std::optional<appearance::Drawing> drawButton(QPDFObjectHandle widget, QPDFObjectHandle form,
                                              appearance::TextPlace place);

// The background (/MK /BG) and border (/MK /BC, width and style from /BS or
// /Border) of a widget of any kind (a signature field, a field without a
// type, a text or choice field left without an appearance), laid out
// upright in the field's box and turned as /MK /R says, as both readers
// print a field without an appearance. Nothing without a rectangle; an
// empty drawing where neither paints.
std::optional<appearance::Drawing> drawFieldBox(QPDFObjectHandle widget);

}  // namespace plakato::appearance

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

// Makes the normal appearance of a text or choice field, as the readers
// make one for a field without an appearance (or for every field where the
// form asks for new ones: /NeedAppearances), laid out as poppler's
// AnnotAppearanceBuilder lays a field's value out: the field's background
// and border as its /MK gives them (/BG, /BC, with the width and style of
// /BS or /Border), turned as /MK /R says, and its value in the font, size
// and colour of its /DA (its entries read on the widget or inherited along
// /Parent, then from the form; a font that no resource holds as a simple font is
// the standard font its name stands for), each character in a font that has
// it (text.h: FontChain), at the size its /DA gives (12 points where it
// gives none, as Ghostscript prints such a field; "0 Tf" fits it to its box,
// below), inside the border that /BS or /Border gives (none without either)
// and no less than the one /MK /BC draws, aligned as /Q says (the field's,
// else the form's: 0 two points in from the left, 1 centred, 2 two points in
// from the right):
//   - a single-line value centred up and down (its baseline 0.4 of the size
//     below the middle), its line ends as blanks; size 0: as large as the
//     box takes (its height inside the border, and its width less two
//     points each side), in whole points;
//   - a multi-line value (/Ff bit 13) wrapped inside the border and two
//     points each side by the Japanese line breaking rules (wrappedLines),
//     from the top (its first baseline three points and a size below the
//     box's top), one size between lines, as many lines as the box shows;
//     size 0: the largest of 20 down to 2 points at which the last line
//     ends a third of the size above the bottom, else 1;
//   - a comb field (/Ff bit 25 with /MaxLen, not multi-line): /MaxLen cells
//     across the box inside the border, one character (with its marks) in
//     each, centred in it, the first cell as /Q says; no more characters
//     than cells; size 0: the cell's width or the box's height, in whole
//     points; cells narrower than a point drawn empty;
//   - a password field (/Ff bit 14): a star for each character;
//   - a combo box: its value as a single line (an option's shown text where
//     the value is its export value);
//   - a list box: its options (/Opt, [export shown] pairs by what they
//     show) from its top index /TI, one row every 1.1 times the size from
//     the top, as many as the box shows (worked out at once, however tall
//     the box), an option the value (/V, a text or an array of them)
//     chooses white on a black bar across the box inside the border; size
//     0: the box's height inside the border, or the widest option in its
//     width less two points each side, in whole points.
// A text that no box could show is cut by the appearance's box (its
// /BBox), and laid out no further than the box shows it: no more lines than
// it shows, no more characters on a line than mostCharactersAcross() (text.h)
// its width, no more than 30 marks on a character (the rest noted as left
// out). The work looks at the place's check point for every line, row,
// option, cell and character. False, with nothing changed, where the widget
// has no rectangle.
bool drawFieldValue(QPDF& pdf, QPDFAnnotationObjectHelper widget, TextPlace place);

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
std::optional<Drawing> drawButton(QPDFObjectHandle widget, QPDFObjectHandle form, TextPlace place);

// The background (/MK /BG) and border (/MK /BC, width and style from /BS or
// /Border) of a widget of any kind (a signature field, a field without a
// type, a text or choice field left without an appearance), laid out
// upright in the field's box and turned as /MK /R says, as both readers
// print a field without an appearance. Nothing without a rectangle; an
// empty drawing where neither paints.
std::optional<Drawing> drawFieldBox(QPDFObjectHandle widget);

}  // namespace plakato::appearance

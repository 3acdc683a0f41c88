#pragma once
// The program's fonts. Sizes are in pixels: the windows are laid out at a
// fixed size, so a 12-point design size is 12 pixels here whatever the
// screen's resolution. Japanese text uses IPAGothic (fonts-ipafont-gothic),
// Latin text DejaVu Sans (fonts-dejavu-core); where they are missing, the
// system's sans-serif font.

#include <QFont>

class QWidget;

namespace plakato {

QFont uiFont(int pixelSize = 12, bool bold = false);

// Makes every caption under root readable in full: a label, check box, radio
// button or push button whose caption is wider than the room its fixed
// geometry leaves is given a smaller font, one pixel at a time, down to
// minimumPixelSize. Geometry is never changed. Returns how many were shrunk.
int fitCaptionsToWidth(QWidget* root, int minimumPixelSize = 9);

// The room a caption needs in its control, in pixels (text, and the
// indicator or icon where there is one).
int captionWidthNeeded(const QWidget* control);
// The room the control's geometry leaves for its caption.
int captionWidthAvailable(const QWidget* control);

}  // namespace plakato

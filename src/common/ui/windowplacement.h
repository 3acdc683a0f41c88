#pragma once
// Where a window of the program opens: over the window it belongs to, not
// where a window manager (or, without one, the screen's top-left corner)
// would put it.

class QWidget;

namespace plakato {

// Moves window so that it lies centred over `over`, kept within the
// available area of over's screen.
void placeOver(QWidget* window, const QWidget* over);

// The same, done once, the first time window is shown (over as it then
// lies). For windows shown from several places.
void placeOverWhenFirstShown(QWidget* window, const QWidget* over);

}  // namespace plakato

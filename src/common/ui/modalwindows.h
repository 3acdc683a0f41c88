#pragma once
// An application-modal window (a message box, a question, a file dialog, the
// progress window of a run) takes every input of the program, so it must
// never lie under another window of the program: the operator would see a
// window that takes no input and nothing that says why. A window manager
// keeps a dialog above the window it belongs to; without one, and against a
// window that raises itself (the stand-in's document window, which every
// script of a run brings forward), only raising the dialog again does.
//
// keepModalWindowsInFront() watches every top-level window of the program:
// - an application-modal window is raised and activated once it is on
//   screen;
// - when another window (not a popup, a menu or a tool tip) is shown or
//   raised while application-modal windows are on screen, they are raised
//   again over it, in the order they were shown, and the newest is
//   activated.
// Window-modal sheets are left to their window: they block only it.

namespace plakato {

// Installs the watch on the application (a QApplication must exist), once;
// later calls do nothing.
void keepModalWindowsInFront();

}  // namespace plakato

#pragma once
// A QGuiApplication for tests of code that draws with Qt (QPdfWriter, fonts).

namespace plakato::testing {

// Creates the process's QGuiApplication once, if there is no Qt application
// yet. Tests run with QT_QPA_PLATFORM=offscreen.
void ensureGuiApplication();

}  // namespace plakato::testing

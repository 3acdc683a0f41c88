/*
 * Creates one offscreen QGuiApplication for the whole test process, unless a Qt application
 * already exists.
 */
#include "support/guiapplication.h"

#include <QGuiApplication>

namespace plakato::testing {

void ensureGuiApplication() {
  if (QCoreApplication::instance()) return;
  // Static, because QGuiApplication keeps argc and argv for its whole lifetime.
  static int argc = 1;
  static char name[] = "plakato-tests";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

}  // namespace plakato::testing

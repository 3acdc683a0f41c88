#include "app/guardedapplication.h"

namespace plakato {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& thrown) {
    escaped(&thrown);
  } catch (...) {
    escaped(nullptr);
  }
  return true;
}

void GuardedApplication::escaped(const std::exception* thrown) {
  // The handler ends the program; what fails again meanwhile (a message
  // that cannot be shown, a list that cannot be written, on its way) is
  // part of that ending.
  if (!escapeHandler_ || handling_.exchange(true)) return;
  try {
    escapeHandler_(thrown);
  } catch (...) {
  }
  handling_.store(false);
}

}  // namespace plakato

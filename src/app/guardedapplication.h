#pragma once
// The program's Qt application object, with the guard at the top of every
// slot and timer: whatever work the event loop starts (a press, the launch
// timer and the unattended run behind it, a document handed over, a queued
// call) runs inside its notify(), and an exception that escapes that work
// stops there. Qt's event loop cannot pass an exception on (it would end the
// program with std::terminate, an abort with nothing said and the documents
// lost); the guard hands it to the escape handler, which ends the program in
// order (runUntilQuit() installs Application::endAfterFailure(): the
// documents kept, the reason told, status 1).

#include <QApplication>
#include <atomic>
#include <exception>
#include <functional>

namespace plakato {

class GuardedApplication : public QApplication {
  Q_OBJECT
 public:
  GuardedApplication(int& argc, char** argv);

  // Called with what escaped (the exception; null for one that is no
  // std::exception) while it is caught: on the thread it escaped on, in
  // place of the event that raised it, which counts as handled. An
  // exception that escapes the handler itself, or the work it starts, while
  // it runs is dropped. None: the exception is dropped and the event loop
  // goes on.
  using EscapeHandler = std::function<void(const std::exception* escaped)>;
  void setEscapeHandler(EscapeHandler handler) { escapeHandler_ = std::move(handler); }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void escaped(const std::exception* escaped);

  EscapeHandler escapeHandler_;
  std::atomic<bool> handling_{false};  // the handler runs
};

}  // namespace plakato

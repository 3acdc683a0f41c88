#pragma once
// Turns SIGTERM and SIGINT into an orderly close: the signal handler only
// writes a byte to a pipe; the event loop then emits terminationRequested(),
// and the program closes its main window as if the operator had, so the lists
// and the preferences are written before it ends. The handler also marks the
// request (common/termination.h), so that a run waiting on a child process
// (a Ghostscript conversion) gives up at once and the event loop gets to run.

#include <QObject>

class QSocketNotifier;

namespace plakato {

class TerminationWatcher : public QObject {
  Q_OBJECT
 public:
  explicit TerminationWatcher(QObject* parent = nullptr);
  ~TerminationWatcher() override;
  bool installed() const { return notifier_ != nullptr; }

 signals:
  void terminationRequested();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace plakato

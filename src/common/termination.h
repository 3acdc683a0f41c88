#pragma once
// A request to end the program (SIGTERM, SIGINT, and the program's own end
// once its event loop has returned), visible to work that holds
// the main thread while the event loop is not running: a wait on a child
// process (Ghostscript), the engines' placing, the export's loops and its
// writing. Such work looks at it often (a cheap check) and gives up at once,
// as a failure with its reason, so that the program can close in order
// without waiting for it.

#include <stdexcept>

namespace plakato {

// Marks the request. Safe to call from a signal handler.
void noteTerminationRequest();
// True once a request was noted.
bool terminationRequested();
// Forgets the request (tests).
void clearTerminationRequest();

// Work given up because the program is ending. what() is the reason in
// Japanese (UTF-8): "プログラムが終了するため、途中で止めました".
class TerminationStop : public std::runtime_error {
 public:
  TerminationStop();
};

// The check point of long work: throws TerminationStop once a request was
// noted. As cheap as terminationRequested(), so loops call it every turn.
inline void stopIfTerminationRequested() {
  if (terminationRequested()) throw TerminationStop();
}

// The program ends as soon as the run under way is over (the unattended run
// that quits afterwards). Work whose end would only free memory may leave
// that to the exit while this is on. Off unless set.
void setProgramEndsWithRun(bool ends);
bool programEndsWithRun();

}  // namespace plakato

#pragma once
// A request to end the program (SIGTERM, SIGINT), visible to work that waits
// on something outside the program, such as a child process, while the event
// loop is not running. Such waits look at it often and give up at once, so
// that the program can close in order without waiting for them.

namespace plakato {

// Marks the request. Safe to call from a signal handler.
void noteTerminationRequest();
// True once a request was noted.
bool terminationRequested();
// Forgets the request (tests).
void clearTerminationRequest();

// The program ends as soon as the run under way is over (the unattended run
// that quits afterwards). Work whose end would only free memory may leave
// that to the exit while this is on. Off unless set.
void setProgramEndsWithRun(bool ends);
bool programEndsWithRun();

}  // namespace plakato

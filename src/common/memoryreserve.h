#pragma once
// Memory set aside for what the program must still do once memory has run
// out: tell the outcome of the run that ran short, keep the documents that
// exist nowhere else, write its lists and end in order. Under an
// address-space limit (ulimit -v, prlimit --as) the C library's allocator
// gives nothing more once the limit is reached, and telling a message, or
// keeping a document a piece at a time, needs a little: without room for it
// the failure could not even be told.
//
// The reserve is a range of address space of its own, mapped at start and
// never touched: it costs the machine nothing, and counts against the
// process's limits as what the process holds (the memory check before a
// run counts it too). It is given back to the system
// - by the C++ allocation that fails first (the new-handler installed with
//   it): the reserve is released, and that allocation still fails, so that
//   the work that ran short ends there and the room is left to its failure;
// - by the code that tells or keeps something after a failure of memory
//   that did not come through the C++ allocator (Qt's containers allocate
//   with the C library's and throw std::bad_alloc themselves), before it
//   tries once more;
// and set aside again after a run once there is room (setMemoryReserveAside).

#include <cstddef>

namespace plakato {

// What is set aside: some messages, a kept document written a piece at a
// time, the lists and the preferences, the event loop's own needs.
inline constexpr std::size_t kMemoryReserveBytes = std::size_t(64) << 20;

// Sets the reserve aside when it is not held, and installs the new-handler
// that releases it. False when the system gave no room for it (nothing is
// held then; a later call tries again).
bool setMemoryReserveAside(std::size_t bytes = kMemoryReserveBytes);

// Gives the reserve back to the system; true when it was held. Safe on any
// thread, and from the new-handler.
bool releaseMemoryReserve();

// Whether the reserve is held now.
bool memoryReserveHeld();

}  // namespace plakato

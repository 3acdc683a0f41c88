#pragma once
// A machine short of memory, for one piece of work: it runs in a child
// process whose address space may grow only a little beyond what it holds
// when the work starts (RLIMIT_AS), so that an allocation past that fails
// (std::bad_alloc, a null from malloc) as it would on a full machine, while
// the test process and the machine are untouched.

#include <QtGlobal>
#include <functional>

namespace plakato::testing {

// Runs work in a forked child whose address space may grow by at most
// headroom bytes. Returns what the work returned (0 to 255), or -1 when the
// child ended otherwise: a crash, an abort, an exception that escaped.
int runWithMemoryHeadroom(qint64 headroom, const std::function<int()>& work);

}  // namespace plakato::testing

#pragma once
// The one place the C++ tests take their deadlines from: how long a test
// waits for what it waits for before it calls it lost. A deadline is never
// what a test decides by, only the limit of a wait for a condition (a
// signal, a state, a file) should it never come: a hang guard. Each is
// generous, and multiplied by PLAKATO_TEST_DEADLINE_FACTOR (a positive
// number, 1 unless set), which the end-to-end scripts multiply their own
// deadlines by too (tests/support/endtoend.sh), for a machine slower or
// busier still.
//
//   QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), deadlineMs());
//   ASSERT_TRUE(waitUntil([&] { return renderer.idle(); }));

#include <functional>

namespace plakato::testing {

// The wait for something that is to come, on a machine with every
// processor taken by other work: a minute.
inline constexpr int kWaitMs = 60000;

// PLAKATO_TEST_DEADLINE_FACTOR, read once; 1 when it is not set or not a
// positive number.
double deadlineFactor();

// ms times the factor, at least 1.
int deadlineMs(int ms = kWaitMs);

// Looks at done() until it holds, turning the event loop in between (where
// there is an application; else sleeping a moment): false once
// deadlineMs(ms) has passed first.
bool waitUntil(const std::function<bool()>& done, int ms = kWaitMs);

}  // namespace plakato::testing

/*
 * Makes std::bad_alloc happen at chosen points so tests can watch recovery. A page number, set
 * from the environment or by a test, fails the export once at that page. That failure then arms
 * one failure each for the next Outcome and the next Keeping. The state is three atomics shared by
 * all threads, and setting the page clears all of them.
 */
#include "common/memoryfailureseam.h"

#include <atomic>
#include <new>

#include "common/environment.h"

namespace plakato {

namespace {

std::atomic<int> failingPage{0};  // 0: off
std::atomic<bool> outcomeFails{false};
std::atomic<bool> keepingFails{false};

}  // namespace

void readMemoryFailureSwitch() { setExportMemoryFailurePage(exportMemoryFailurePage()); }

void setExportMemoryFailurePage(std::optional<int> page) {
  // Zero, a negative page or nothing all switch the seam off: page -3 stores 0.
  failingPage.store(page && *page > 0 ? *page : 0);
  outcomeFails.store(false);
  keepingFails.store(false);
}

void failIfMemoryRunsOutHere(MemoryFailurePoint point, int page) {
  switch (point) {
    case MemoryFailurePoint::ExportPage: {
      int expected = page;
      // The compare-exchange clears the page, so only one of several threads reaching it at once
      // throws. Any later call for that page finds 0.
      if (page <= 0 || failingPage.load() != page || !failingPage.compare_exchange_strong(expected, 0)) return;
      outcomeFails.store(true);
      keepingFails.store(true);
      throw std::bad_alloc();
    }
    case MemoryFailurePoint::Outcome:
      if (outcomeFails.load() && outcomeFails.exchange(false)) throw std::bad_alloc();
      return;
    case MemoryFailurePoint::Keeping:
      if (keepingFails.load() && keepingFails.exchange(false)) throw std::bad_alloc();
      return;
  }
}

}  // namespace plakato

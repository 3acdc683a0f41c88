#pragma once
// A test seam: memory that runs out where a test wants it, in the build that
// is shipped, so that what the program does after memory ran out can be
// seen end to end without taking the machine's memory.
//
// With PLAKATO_EXPORT_MEMORY_FAILURE=<page> (read once at start:
// readMemoryFailureSwitch(), environment.h) the stand-in's export runs out
// of memory as it comes to that output page (std::bad_alloc, as an
// allocation that failed), and from then on the next telling of a run's
// outcome and the next keeping of a document fail once each the same way,
// as they would while the memory is still used up: the program must let go
// of what the failed run held and try again. Off, each point below is one
// load of an atomic flag.

#include <optional>

namespace plakato {

enum class MemoryFailurePoint {
  ExportPage,  // the export coming to an output page (page: its number, from 1)
  Outcome,     // a run's outcome about to be told
  Keeping,     // a document about to be kept, or saved
};

// Takes the page of PLAKATO_EXPORT_MEMORY_FAILURE as the seam's (the
// program's start does it once).
void readMemoryFailureSwitch();
// The export's page the seam fails at; nothing: the seam is off (the
// default). Tests set it directly.
void setExportMemoryFailurePage(std::optional<int> page);

// Throws std::bad_alloc when the seam makes memory run out here now: at
// the export's page of the seam (once), then at the next Outcome and the
// next Keeping once each.
void failIfMemoryRunsOutHere(MemoryFailurePoint point, int page = 0);

}  // namespace plakato

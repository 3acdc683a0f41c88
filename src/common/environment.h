#pragma once
// The switches by which the program is automated and tested, read from the
// process environment.

#include <QString>
#include <optional>

namespace plakato {

enum class ScriptRunnerKind {
  StandIn,    // "standin": the in-process stand-in page-layout application
  Osascript,  // "osascript": macOS, through the osascript program
  None,       // "none": no page-layout application is running
};

// PLAKATO_NONINTERACTIVE=1: nothing waits for a person.
bool nonInteractive();

// PLAKATO_SCRIPT_RUNNER: "standin" (the default on Linux), "osascript" (the
// default on macOS) or "none". Any other value falls back to the default.
ScriptRunnerKind scriptRunnerKind();

// The settings folder: <generic data location>/Velmora/doririvazi. Follows
// XDG_DATA_HOME. Not created here.
QString settingsFolder();

// PLAKATO_RUN_TIMING=1: the unattended run writes its own time (from the
// launch timer's firing to the end of its job), and the address space and
// data the program holds as its job begins, on standard error, for the
// benchmarks.
bool runTiming();

// PLAKATO_EXPORT_MEMORY_FAILURE=<page>, a test seam: the stand-in's export
// runs out of memory at that output page (from 1), and the telling of the
// run's outcome and the keeping of a document after it fail once each as
// memory still short would (common/memoryfailureseam.h). Nothing when unset
// or not a page number. Read once, at start.
std::optional<int> exportMemoryFailurePage();

// PLAKATO_BOX_TRACE=1, a test seam: each message box on screen, once it
// waits for its answer, is also told on standard error as "box: <text>"
// (app/widgetdialogs.h), so that an end-to-end test sees a box wait
// without a display to look at (the offscreen platform).
bool boxTrace();

// PLAKATO_UNATTENDED_HOLD=<file>, a test seam: the unattended run, once it
// is due (every document of the launch listed, the launch timer run out),
// waits until that file exists, and says so once on standard error
// ("unattended run: held until <file> exists"): a test changes what the
// run will find between the adding and the placing, in that order. Empty
// when unset: the run is never held.
QString unattendedRunHold();

// PLAKATO_UPDATE_URL: the update server's base address, empty when unset
// (no update check is made then).
QString updateUrl();

// PLAKATO_UPDATE_CA_FILE: a PEM file of certificate authorities trusted for the
// update server beside the system's own (a private update server); empty when
// unset.
QString updateCaFile();

}  // namespace plakato

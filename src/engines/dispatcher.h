#pragma once
// The single entry of an imposition run: resets the progress, chooses one
// engine from the mode controls, runs it and always closes the run.

#include "engines/engine.h"
#include "engines/enginetable.h"

namespace plakato {

// One run over engines (standardEngines() unless given):
//  1. shows the progress and resets it (busy bar, empty label);
//  2. chooses the engine (chooseEngine) and runs the function of its record;
//  3. whatever happened in 2 (success, failure, no engine, an engine not
//     available, an exception), brings this application to the front
//     (layout.activateSelf()) and hides the progress;
//  4. then tells, through plakato::dialogs(), why the run stopped: the
//     engine is not available (no record or an empty function), an error was
//     thrown, the engine refused the job (its result's refusal), or no engine
//     was chosen for a reason the job gives (refusalWithoutEngine(), also
//     the result's refusal);
//  5. returns the engine's result; not imposed when no engine ran or it
//     threw, with the rows it had recorded as added (EngineContext) before
//     the rows it returned, also when it threw.
// It shows no outcome message: the caller reports success or failure, and
// appends the rows the engine added to its file list.
EngineResult impose(const Job& job, LayoutScripts& layout, ProgressSink& progress);
EngineResult impose(const Job& job, LayoutScripts& layout, ProgressSink& progress,
                    const EngineTable& engines);

// "「<mode>」の面付けは、このバージョンではまだ使えません。"
QString unavailableEngineMessage(EngineKind kind);
// "貼り込みの途中でエラーが起きました。" and the error's text on a second line
// (the first line alone when the error has no text).
QString unexpectedErrorMessage(const QString& detail);
// The second line for an allocation that failed while an engine ran.
inline const QString kImpositionOutOfMemoryReason =
    QStringLiteral("メモリが足りないため、貼り込みを続けられませんでした。");

}  // namespace plakato

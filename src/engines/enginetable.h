#pragma once
// The table of engine kinds: one record per kind, with its identifier, its
// caption, the function that imposes it and the sheet diagram of it.

#include "engines/engine.h"

namespace plakato {

// Every kind but None, in the order of EngineKind. The kinds this build does
// not carry yet have no function: choosing one fails the run with
// unavailableEngineMessage() (dispatcher.h).
const EngineTable& standardEngines();

// The record of kind in table, or nullptr when it has none.
const EngineRecord* findEngine(const EngineTable& table, EngineKind kind);

// The table with kind's function replaced by function (a record is added
// when the table has none for kind).
EngineTable replacingEngine(EngineTable table, EngineKind kind, EngineFunction function);

// The sheet diagram the preview shows for the job: the one the record of the
// engine it chooses names (standardEngines()), so the preview draws what the
// run makes. A job of the 多丁付 tab that chooses none (a template can leave
// neither side, or no order, on) still shows the multi-up diagram (with no
// side, only its ground: the run refuses such a job); any other job that
// chooses none shows the neutral picture (SheetDiagram::None).
SheetDiagram sheetDiagramOf(const JobSettings& settings);

}  // namespace plakato

#pragma once
// The table of engine kinds: one record per kind, with its identifier, its
// caption and the function that imposes it.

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

}  // namespace plakato

#pragma once
// The page-layout application's dictionary as the stand-in knows it.

#include <QString>
#include <optional>
#include <vector>

#include "standin/script/scriptsyntax.h"

namespace plakato::standin::script {

// Every term whose first word is `word` (lower case).
const std::vector<const Term*>& termsStartingWith(const QString& word);

// The property whose canonical name (lower-case words, one blank between)
// is given, as record labels carry it.
std::optional<Prop> propertyByCanonicalName(const QString& canonical);

// The display name of a constant from its canonical name (for messages and
// results); the canonical name itself when it is not a dictionary term.
QString constantDisplayName(const QString& canonical);

}  // namespace plakato::standin::script

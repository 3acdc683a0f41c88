#pragma once
// The fixed scratch folder the fuzz target works in: its sources, and the
// only folder its scripts may write to.

#include <QString>

namespace plakato::fuzz {

inline QString scratchFolder() { return QStringLiteral("/tmp/plakato-fuzz"); }
inline QString sourcePdf() { return scratchFolder() + QStringLiteral("/source.pdf"); }
inline QString sourceImage() { return scratchFolder() + QStringLiteral("/photo.png"); }
inline QString savedDocument() { return scratchFolder() + QStringLiteral("/saved.indd"); }
inline QString outputFolder() { return scratchFolder() + QStringLiteral("/out"); }

}  // namespace plakato::fuzz

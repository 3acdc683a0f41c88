#pragma once
// File names made from texts the program does not control (a document's
// name, the parts of an output name): never a path, never a character that
// a file name of the program's folders may not hold.

#include <QString>

namespace plakato {

// The characters refused in names, in the order they are tested:
// \ / : * ? " < > |.
inline const QString kRefusedNameCharacters = QStringLiteral("\\/:*?\"<>|");

bool isRefusedNameCharacter(QChar c);

// Replaces by "_" every path separator ("/", "\"), every character of
// kRefusedNameCharacters and every control character.
QString makeNameSafe(const QString& name);

}  // namespace plakato

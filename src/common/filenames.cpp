/*
 * Replaces each refused or control character of a name with "_", one for one.
 */
#include "common/filenames.h"

namespace plakato {

bool isRefusedNameCharacter(QChar c) { return kRefusedNameCharacters.contains(c); }

QString makeNameSafe(const QString& name) {
  QString safe = name;
  for (QChar& c : safe) {
    if (isRefusedNameCharacter(c) || c.category() == QChar::Other_Control) c = QLatin1Char('_');
  }
  return safe;
}

}  // namespace plakato

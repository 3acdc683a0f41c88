/*
 * Turns the reply to the preset query into popup rows, and looks up a stored preset among those
 * rows.
 */
#include "run/presetlist.h"

namespace plakato {

QStringList presetRows(const QString& reply) {
  QString cleaned = reply;
  cleaned.remove(QStringLiteral("..."));
  QStringList fields = cleaned.split(QLatin1Char('\r'));
  fields.removeFirst();  // split always gives at least one field
  return fields;
}

int presetRowFor(const QStringList& rows, const QString& storedPreset) {
  int found = -1;
  for (int i = 0; i < rows.size(); ++i) {
    // There is no break, so the last equal row wins. For example, rows "A", "b", "a" with stored
    // "a" give 2.
    if (rows[i].compare(storedPreset, Qt::CaseInsensitive) == 0) found = i;
  }
  return found;
}

}  // namespace plakato

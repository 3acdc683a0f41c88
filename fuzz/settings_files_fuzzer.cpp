// Fuzz target: arbitrary bytes read as each of the three settings files (the
// start-up preferences, the paper sizes, the templates). Whatever a reader
// takes from them must be written and read back as the same values, as the
// close does with what the start read; bytes a reader refuses must be
// refused by the others too (they share one reader of the files' XML).

#include <cstddef>
#include <cstdint>

#include "common/preferencesfile.h"
#include "templates/papersizelist.h"
#include "templates/templatelist.h"

using namespace plakato;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  const std::optional<QList<PaperSize>> sizes = parsePaperSizeList(bytes);
  const std::optional<QList<Template>> templates = parseTemplateList(bytes);
  const PreferencesReading preferences = readPreferences(bytes);
  if (sizes.has_value() != templates.has_value() || sizes.has_value() != preferences.wellFormed) {
    __builtin_trap();
  }
  if (!sizes) return 0;

  // Read, write, read back: the same lists.
  if (parsePaperSizeList(paperSizeListBytes(*sizes)) != sizes) __builtin_trap();
  if (parseTemplateList(templateListBytes(*templates)) != templates) __builtin_trap();
  const PreferencesReading again = readPreferences(preferencesBytes(preferences.values));
  if (!again.wellFormed || again.values != preferences.values) __builtin_trap();
  return 0;
}

/*
 * Reads a loaded template's stored texts. Index texts are narrowed to int, the multi-up order
 * label is built from flag columns, and the output settings block is copied out of its run of
 * columns.
 */
#include "run/templatevalues.h"

#include <limits>

#include "common/numbers.h"

namespace plakato {

int templateIndex(const QString& text) {
  const std::int64_t value = readInteger(text);
  // A value past the int range becomes -1 instead of wrapping. For example, "3000000000" gives -1,
  // not a negative index.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return -1;
  return int(value);
}

QString multiUpOrderLabelFor(const Template& t) {
  using namespace templatecolumn;
  // A column is on only when its text is exactly "1". The side word is chosen first, but it is
  // dropped when none of the four order columns is on.
  const auto on = [&t](int column) { return templateFlagOn(t.columns[size_t(column)]); };
  const QString side = on(MultiUpOneSided) ? QStringLiteral("片面") : QStringLiteral("両面");
  if (on(FlowVertical)) return QStringLiteral("垂直展開") + side;
  if (on(FlowHorizontal)) return QStringLiteral("水平展開") + side;
  if (on(CutAndStack)) return QStringLiteral("串刺し") + side;
  if (on(StepRepeat)) return QStringLiteral("リピート") + side;
  return QString();
}

OutputSettings templateOutputSettings(const Template& t) {
  QStringList fields;
  // Columns are read in order from OutputSettingsFirst, so fromList receives the sixteen settings
  // in column order 41 to 56.
  for (int k = 0; k < OutputSettings::kFieldCount; ++k) {
    fields << t.columns[size_t(templatecolumn::OutputSettingsFirst + k)];
  }
  return OutputSettings::fromList(fields);
}

}  // namespace plakato

/*
 * Converts between a Template's columns and JobSettings by walking the binding table in column
 * order.
 */
#include "templates/templateconversion.h"

namespace plakato {

JobSettings jobSettingsFromTemplate(const Template& t, const JobSettings& current) {
  JobSettings s = current;
  for (const SettingBinding& b : settingBindings()) {
    if (b.column == kNoColumn) continue;
    const QString& text = t.columns[size_t(b.column)];
    if (b.form == StoredForm::Opposite) {
      // The Opposite row loads column 38 turned over, "1" becoming "0" and anything else "1",
      // after the one-sided button's row has read it.
      b.load(s, templateFlagOn(text) ? QStringLiteral("0") : QStringLiteral("1"));
    } else {
      b.load(s, text);
    }
  }
  return s;
}

Template templateFromJob(const QString& name, const JobSettings& settings) {
  Template t;
  t.columns[templatecolumn::Name] = name;
  for (const SettingBinding& b : settingBindings()) {
    // Opposite rows store nothing, so column 38 keeps the one-sided flag.
    if (b.column != kNoColumn && b.form != StoredForm::Opposite) t.columns[size_t(b.column)] = b.store(settings);
  }
  return t;
}

}  // namespace plakato

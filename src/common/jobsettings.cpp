#include "common/jobsettings.h"

namespace plakato {

QStringList OutputSettings::toList() const {
  QStringList list{presetName, pdfFolder, askPdfFolder, inddFolder, askInddFolder, noInddSave};
  for (const QString& part : nameParts) list << part;
  return list;
}

OutputSettings OutputSettings::fromList(const QStringList& fields) {
  auto at = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
  OutputSettings s;
  s.presetName = at(0);
  s.pdfFolder = at(1);
  s.askPdfFolder = at(2);
  s.inddFolder = at(3);
  s.askInddFolder = at(4);
  s.noInddSave = at(5);
  for (int i = 0; i < 10; ++i) s.nameParts[size_t(i)] = at(6 + i);
  return s;
}

bool OutputSettings::isEmpty() const {
  for (const QString& f : toList()) {
    if (!f.isEmpty()) return false;
  }
  return true;
}

}  // namespace plakato

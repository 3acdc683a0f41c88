#pragma once
// Output settings that pass every test of the output settings sheet: preset
// "[プレス品質]", fixed folders (no dialogs), the given save-name parts and
// "なし" for the rest.

#include <QStringList>

#include "common/jobsettings.h"

namespace plakato::testing {

inline OutputSettings outputSettingsForFolders(const QString& pdfFolder, const QString& inddFolder,
                                               const QStringList& nameParts,
                                               const QString& noInddSave = QStringLiteral("0")) {
  OutputSettings s;
  s.presetName = QStringLiteral("[プレス品質]");
  s.pdfFolder = pdfFolder;
  s.askPdfFolder = QStringLiteral("0");
  s.inddFolder = inddFolder;
  s.askInddFolder = QStringLiteral("0");
  s.noInddSave = noInddSave;
  s.nameParts.fill(QStringLiteral("なし"));
  for (qsizetype i = 0; i < nameParts.size() && i < qsizetype(s.nameParts.size()); ++i) {
    s.nameParts[size_t(i)] = nameParts[i];
  }
  return s;
}

}  // namespace plakato::testing

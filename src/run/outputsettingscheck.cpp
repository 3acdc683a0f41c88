/*
 * Checks a set of output settings in a fixed order and returns the message of the first check that
 * fails, or nothing when all pass. A folder counts as missing only when its own "ask" flag is off,
 * and a name part counts only when it adds real text.
 */
#include "run/outputsettingscheck.h"

#include "run/outputname.h"

namespace plakato {

namespace {

bool on(const QString& flag) { return flag == QLatin1String("1"); }

// A part that adds nothing a person would call a name.
bool isEmptyNamePart(const QString& part) {
  // Only a lone space counts as empty. Two spaces, or a space next to other text, make the part
  // count as a name.
  return part.isEmpty() || part == kNoNamePart || part == QStringLiteral(" ") ||
         part == QStringLiteral("\u3000");
}

}  // namespace

std::optional<QString> outputSettingsProblem(const OutputSettings& s) {
  if (s.presetName.isEmpty()) return QStringLiteral("PDF書出しプリセットを選択してください。");
  if (!on(s.askPdfFolder) && s.pdfFolder.isEmpty())
    return QStringLiteral("PDF保存場所を設定してください。");
  if (!on(s.askInddFolder) && s.inddFolder.isEmpty() && !on(s.noInddSave))
    return QStringLiteral("InDD保存場所を設定してください。");
  bool anyName = false;
  for (const QString& part : s.nameParts) anyName = anyName || !isEmptyNamePart(part);
  if (!anyName) return QStringLiteral("保存名を正しく設定してください。");
  return std::nullopt;
}

}  // namespace plakato

#pragma once
// The completeness test of the output settings: what "設定" demands before it
// stores the sheet, and what "キャンセル" checks silently.

#include <QString>
#include <optional>

#include "common/jobsettings.h"

namespace plakato {

// The four steps in order; the first that fails gives its message:
//   no preset                                         "PDF書出しプリセットを選択してください。"
//   no PDF folder and the PDF folder is not asked for "PDF保存場所を設定してください。"
//   no document folder, not asked for, and saved      "InDD保存場所を設定してください。"
//   every name part empty, "なし", " " or "　"          "保存名を正しく設定してください。"
// A flag counts as on exactly when it is "1". Nothing when all four pass.
std::optional<QString> outputSettingsProblem(const OutputSettings& settings);

inline bool outputSettingsComplete(const OutputSettings& settings) {
  return !outputSettingsProblem(settings).has_value();
}

}  // namespace plakato

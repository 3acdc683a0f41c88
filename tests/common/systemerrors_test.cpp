// The system's reason for a failed file operation, told in Japanese with the
// system's own words beside it.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "common/systemerrors.h"

using namespace plakato;

namespace {

QString systemText(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

}  // namespace

// error number -> our wording
TEST(JapaneseSystemError, KnownErrorsInOurWordsWithTheSystemsBeside) {
  const std::pair<int, const char*> cases[] = {
      {ENOSPC, "ディスクの空き領域がありません"},
      {EACCES, "アクセス権がありません"},
      {ENOENT, "そのファイルまたはフォルダがありません"},
      {EROFS, "読み出し専用のディスクです"},
      {EFBIG, "ファイルが大きすぎます"},
      {ENAMETOOLONG, "ファイル名が長すぎます"},
  };
  for (const auto& [number, japanese] : cases) {
    EXPECT_EQ(japaneseSystemError(systemText(number)),
              QString::fromUtf8(japanese) + QStringLiteral("（") + systemText(number) + QStringLiteral("）"))
        << number;
  }
}

TEST(JapaneseSystemError, OtherTextsStayAsTheyAre) {
  for (const QString& text : {QStringLiteral("the file changed while read"), QStringLiteral("空き領域がありません"),
                              QString(), systemText(EPIPE)}) {
    EXPECT_EQ(japaneseSystemError(text), text.trimmed()) << text.toStdString();
  }
}

// The system's reason for a failed file operation, told in Japanese with the
// system's own words beside it; one wording whatever gave the system's text.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QScopeGuard>
#include <QTranslator>
#include <cerrno>
#include <cstring>

#include "common/systemerrors.h"
#include "support/guiapplication.h"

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

// With Qt's Japanese translations installed (as the program installs them)
// Qt words a full disk "デバイスに空き容量がありません": the reason shown is
// the program's one wording all the same, the system's English beside it,
// as the docs give it; so for the other texts Qt translates.
TEST(JapaneseSystemError, QtsTranslatedTextsReadAsTheSystemsOwn) {
  plakato::testing::ensureGuiApplication();
  QTranslator translator;
  if (!translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    GTEST_SKIP() << "qtbase_ja.qm is not installed";
  }
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  const auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
  ASSERT_EQ(qt_error_string(ENOSPC), QStringLiteral("デバイスに空き容量がありません"));

  // A full disk as a file shows it.
  QFile full(QStringLiteral("/dev/full"));
  ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  EXPECT_EQ(full.write(QByteArray(4096, 'x')), -1);
  EXPECT_EQ(japaneseSystemError(full.errorString()),
            QStringLiteral("ディスクの空き領域がありません（No space left on device）"));

  const std::pair<int, const char*> cases[] = {
      {ENOSPC, "ディスクの空き領域がありません（No space left on device）"},
      {EACCES, "アクセス権がありません（Permission denied）"},
      {ENOENT, "そのファイルまたはフォルダがありません（No such file or directory）"},
      {EMFILE, "開いているファイルが多すぎます（Too many open files）"},
  };
  for (const auto& [number, shown] : cases) {
    EXPECT_EQ(japaneseSystemError(qt_error_string(number)), QString::fromUtf8(shown)) << number;
    EXPECT_TRUE(isSystemErrorText(qt_error_string(number))) << number;
  }
}

// The texts a decoder may end its words with (ImageMagick appends the
// text of whatever error number was last set) are known as the system's;
// words of its own are not.
TEST(SystemErrorText, TellsTheSystemsTextsFromOthers) {
  for (const int number : {ENOENT, EINVAL, ENOSPC, EIO, EAGAIN}) {
    EXPECT_TRUE(isSystemErrorText(systemText(number))) << number;
    EXPECT_TRUE(isSystemErrorText(QString::fromUtf8(strerrordesc_np(number)))) << number;
  }
  for (const char* text : {"CRC error", "unexpected end-of-file", "improper image header", "", "Success"}) {
    EXPECT_FALSE(isSystemErrorText(QString::fromUtf8(text))) << text;
  }
}

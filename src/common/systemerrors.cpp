#include "common/systemerrors.h"

#include <QSet>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace plakato {

namespace {

// The error numbers a file written or read in a folder meets, in our words.
const std::vector<std::pair<int, QString>>& wordings() {
  static const std::vector<std::pair<int, QString>> table = {
      {ENOSPC, QStringLiteral("ディスクの空き領域がありません")},
      {EDQUOT, QStringLiteral("ディスクの使用量の上限を超えています")},
      {EACCES, QStringLiteral("アクセス権がありません")},
      {EPERM, QStringLiteral("この操作は許可されていません")},
      {ENOENT, QStringLiteral("そのファイルまたはフォルダがありません")},
      {EROFS, QStringLiteral("読み出し専用のディスクです")},
      {EISDIR, QStringLiteral("フォルダです")},
      {ENOTDIR, QStringLiteral("パスの途中がフォルダではありません")},
      {ENAMETOOLONG, QStringLiteral("ファイル名が長すぎます")},
      {EIO, QStringLiteral("入出力エラーが起きました")},
      {EEXIST, QStringLiteral("同じ名前のファイルがすでにあります")},
      {EMFILE, QStringLiteral("開いているファイルが多すぎます")},
      {ENFILE, QStringLiteral("システム全体で開いているファイルが多すぎます")},
      {EFBIG, QStringLiteral("ファイルが大きすぎます")},
      {ENOMEM, QStringLiteral("メモリが足りません")},
      {ELOOP, QStringLiteral("シンボリックリンクが多すぎます")},
      {EBUSY, QStringLiteral("使用中です")},
      {ETXTBSY, QStringLiteral("使用中のファイルです")},
      {EXDEV, QStringLiteral("別のディスクへは移せません")},
  };
  return table;
}

// The C library's text for an error number in English, whatever the
// locale; empty for a number it has none for.
QString englishText(int number) {
  const char* text = strerrordesc_np(number);
  return text ? QString::fromUtf8(text) : QString();
}

// Whether text is the system's for error number: the C library's in
// English or in the locale, or Qt's, which Qt's Japanese translation turns
// into Japanese for some ("デバイスに空き容量がありません"). Looked up at each
// call: the locale and Qt's translation are set at start-up.
bool saysError(const QString& text, int number) {
  const QString english = englishText(number);
  if (english.isEmpty()) return false;
  return text.compare(english, Qt::CaseInsensitive) == 0 ||
         text.compare(QString::fromLocal8Bit(std::strerror(number)), Qt::CaseInsensitive) == 0 ||
         text.compare(qt_error_string(number), Qt::CaseInsensitive) == 0;
}

// The highest error number the C library names.
constexpr int kLastErrorNumber = 133;

}  // namespace

QString japaneseSystemError(const QString& systemText) {
  const QString text = systemText.trimmed();
  for (const auto& [number, japanese] : wordings()) {
    if (saysError(text, number)) return japanese + QStringLiteral("（") + englishText(number) + QStringLiteral("）");
  }
  return text;
}

bool isSystemErrorText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  // Built once, at the first call (the locale and Qt's translation are set
  // at start-up, before any text is told apart), in lower case: every
  // number's English text, the locale's and Qt's.
  static const QSet<QString> texts = [] {
    QSet<QString> all;
    for (int number = 1; number <= kLastErrorNumber; ++number) {
      const QString english = englishText(number);
      if (english.isEmpty()) continue;
      all << english.toLower() << QString::fromLocal8Bit(std::strerror(number)).toLower()
          << qt_error_string(number).toLower();
    }
    return all;
  }();
  return texts.contains(trimmed.toLower());
}

}  // namespace plakato

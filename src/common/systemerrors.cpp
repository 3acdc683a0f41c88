#include "common/systemerrors.h"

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

}  // namespace

QString japaneseSystemError(const QString& systemText) {
  const QString text = systemText.trimmed();
  for (const auto& [number, japanese] : wordings()) {
    // Qt's file classes give the C library's text for the error number.
    if (text.compare(QString::fromLocal8Bit(std::strerror(number)), Qt::CaseInsensitive) == 0) {
      return japanese + QStringLiteral("（") + text + QStringLiteral("）");
    }
  }
  return text;
}

}  // namespace plakato

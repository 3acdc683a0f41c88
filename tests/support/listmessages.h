#pragma once
// The file list's messages about documents it does not take, as the operator
// reads them, for the tests that add documents.

#include <QString>

namespace plakato::testing {

// A kind the list does not take.
inline QString unsupportedKindMessage(const QString& name) {
  return QStringLiteral("[") + name + QStringLiteral("] このタイプのファイルには対応していません。");
}

// A document whose pages could not be counted (the reason, if any, follows
// on a second line).
inline QString notAddedMessage(const QString& name) {
  return QStringLiteral("[") + name + QStringLiteral("] ページを読み取れなかったため、リストに追加しませんでした。");
}

// A picture or an EPS that what it is made of shows cannot be placed (the
// reason follows on a second line).
inline QString notPlaceableMessage(const QString& name) {
  return QStringLiteral("[") + name + QStringLiteral("] 配置できないため、リストに追加しませんでした。");
}

}  // namespace plakato::testing

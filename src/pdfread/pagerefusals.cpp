#include "pdfread/pagerefusals.h"

#include "common/numbers.h"
#include "pdfread/readingbudget.h"

namespace plakato {

int listedAnnotations(QPDFObjectHandle page) {
  QPDFObjectHandle annotations = page.getKey("/Annots");
  return annotations.isArray() ? annotations.getArrayNItems() : 0;
}

QString brokenPageObjectReason(QPDFObjectHandle read) {
  return QStringLiteral("ページのオブジェクトが壊れています（%1 として読めます）")
      .arg(QString::fromLatin1(read.getTypeName()));
}

QString tooManyAnnotationsReason(int listed) {
  return QStringLiteral("注釈が多すぎます（%1 個あり、1 ページに %2 個までです）").arg(groupedNumber(listed), groupedNumber(kMostAnnotationsOnAPage));
}

QString contentTooLargeReason() {
  return QStringLiteral("ページの内容が大きすぎます（展開すると %1 MB を超えます）").arg(groupedNumber(kMostDecodedContentBytes >> 20));
}

}  // namespace plakato

// What the export leaves out of the text it draws is named after the run's
// outcome by field and by code point: a character no font has only by its
// number (a message box would show it as an empty box; in a field's name,
// numbers one after another apart by 、), a field's page once
// with its fields under it, and the fields beyond what the message shows
// counted.

#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "common/leftoutpages.h"
#include "standin/export/exportdocuments.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"

using namespace plakato;
using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::pdfTextString;

namespace {

// Characters of the last private use plane, which no font of the system has.
QString noFont(char32_t first, int count) {
  std::u32string characters;
  for (int i = 0; i < count; ++i) characters += char32_t(first + char32_t(i));
  return QString::fromStdU32String(characters);
}

}  // namespace

TEST(LeftOutText, AFormOf24FieldsIsNamedByFieldAndCodePoint) {
  FixtureDir dir;
  const QString path = dir.path(QStringLiteral("form24.pdf"));
  // 24 text fields without appearances, 10 points apart: the first named
  // in characters no font has, with seven of them in its value; the others
  // each with one beside Latin, which prints.
  plakato::testing::AnnotatedPage page;
  for (int i = 0; i < 24; ++i) {
    const std::string name = i == 0 ? pdfTextString(noFont(0x10FFF0, 2))
                                    : "(f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ")";
    const QString value = i == 0 ? QStringLiteral("ab") + noFont(0x10FFF0, 7) : QStringLiteral("ok ") + noFont(0x10FFFD, 1);
    page.annotations.push_back("/Subtype /Widget /F 4 /FT /Tx /T " + name + " /Rect [20 " + std::to_string(20 + 10 * i) +
                               " 280 " + std::to_string(28 + 10 * i) + "] /DA (/Helv 6 Tf 0 g) /V " + pdfTextString(value));
  }
  page.form = "/DA (/Helv 0 Tf 0 g)";
  plakato::testing::writeAnnotatedPage(path, page);

  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(graphicFrame(1, edges(10, 10, 200, 200), path, 1, PdfCrop::Media));
  QString error;
  QList<LeftOutPage> leftOut;
  ASSERT_TRUE(exportDocument(document, dir.path(QStringLiteral("out.pdf")), kPresetHighQuality, &error, &leftOut))
      << error.toStdString();
  ASSERT_EQ(leftOut.size(), 24);

  const QString text = leftOutPagesText(leftOut);
  QStringList expected{kLeftOutPartsHeading, QStringLiteral("form24.pdf の 1 ページ目："),
                       QStringLiteral("　フィールド「U+10FFF0、U+10FFF1」：U+10FFF0、U+10FFF1、U+10FFF2、U+10FFF3、U+10FFF4、…"
                                      "（どのフォントにもありません）")};
  for (int i = 1; i < kMostLeftOutLines - 1; ++i) {
    expected << QStringLiteral("　フィールド「f%1」：U+10FFFD（どのフォントにもありません）").arg(i, 2, 10, QLatin1Char('0'));
  }
  expected << QStringLiteral("ほか %1 件").arg(24 - (kMostLeftOutLines - 1));
  EXPECT_EQ(text, expected.join(u'\n'));
  // Not one of the characters no font has is quoted.
  for (const QString& c : {noFont(0x10FFF0, 1), noFont(0x10FFF1, 1), noFont(0x10FFFD, 1)}) {
    EXPECT_FALSE(text.contains(c)) << text.toStdString();
  }
}

#include <gtest/gtest.h>

#include <QDomDocument>

#include "common/xmltext.h"

using namespace plakato;

TEST(EscapeXmlAttribute, ValuesReadBackUnchanged) {
  const QString values[] = {
      QStringLiteral("plain"), QStringLiteral("A & B"), QStringLiteral("<tag>"),
      QStringLiteral("say \"hi\""), QStringLiteral("line\nbreak\r\tand tab"),
      QStringLiteral("&amp; literally"), QStringLiteral("日本語テンプレート"), QString()};
  for (const QString& v : values) {
    const QString xml = QStringLiteral("<r a=\"") + escapeXmlAttribute(v) + QStringLiteral("\"/>");
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(xml)) << xml.toStdString();
    EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("a")), v) << xml.toStdString();
  }
}

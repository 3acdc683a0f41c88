#include <gtest/gtest.h>

#include <QStringList>

#include "common/xmltext.h"
#include "support/qtprinters.h"

using namespace plakato;

namespace {

// One group of one entry whose attribute a holds value.
QByteArray oneEntry(const QString& value) {
  SettingsXmlWriter xml;
  xml.declaration();
  xml.start("r");
  xml.start("g");
  xml.empty("e", {{"a", value}}, SettingsXmlWriter::EmptyEnd::Tight);
  xml.end("g");
  xml.end("r");
  return xml.take();
}

// What the reader reports, as one text per event: "[" a group starts, "]" it
// ends, and each entry's attribute a.
QStringList events(const QByteArray& bytes, SettingsXmlError* error = nullptr) {
  QStringList seen;
  SettingsXmlVisitor visitor;
  visitor.groupStart = [&] { seen << QStringLiteral("["); };
  visitor.entry = [&](const QXmlStreamAttributes& a) { seen << a.value(QLatin1String("a")).toString(); };
  visitor.groupEnd = [&] { seen << QStringLiteral("]"); };
  if (!readSettingsXml(bytes, visitor, error)) seen << QStringLiteral("error");
  return seen;
}

QByteArray nested(int levels) {
  return QByteArray("<?xml version=\"1.0\"?>") + QByteArray("<e>").repeated(levels) +
         QByteArray("</e>").repeated(levels);
}

}  // namespace

TEST(SettingsXml, ValuesReadBackUnchanged) {
  const QString values[] = {
      QStringLiteral("plain"), QStringLiteral("A & B"), QStringLiteral("<tag>"),
      QStringLiteral("say \"hi\""), QStringLiteral("line\nbreak\r\tand tab"),
      QStringLiteral("&amp; literally"), QStringLiteral("日本語テンプレート"),
      QStringLiteral("𠮷 outside the basic plane"), QString()};
  for (const QString& v : values) {
    const QByteArray text = oneEntry(v);
    EXPECT_EQ(events(text), QStringList({QStringLiteral("["), v, QStringLiteral("]")})) << text.toStdString();
  }
  // The escapes, byte for byte, and the rest as UTF-8.
  EXPECT_TRUE(oneEntry(QStringLiteral("a&b<c>d\"e\tf\ng\rh")).contains("a=\"a&amp;b&lt;c&gt;d&quot;e&#9;f&#10;g&#13;h\""));
  EXPECT_TRUE(oneEntry(QStringLiteral("名刺")).contains("a=\"\xe5\x90\x8d\xe5\x88\xba\""));
}

TEST(SettingsXml, WritesOneElementPerLineInTheLayoutAsked) {
  SettingsXmlWriter xml;
  xml.declaration();
  xml.start("root");
  xml.start("group", {{"name", u"G"}}, " \t");
  xml.empty("item", {{"x", u"1"}, {"y", u""}}, SettingsXmlWriter::EmptyEnd::Spaced, " \t\t");
  xml.append("    ");
  xml.empty("item", {{"x", u"2"}}, SettingsXmlWriter::EmptyEnd::Tight);
  xml.end("group", " \t");
  xml.end("root");
  xml.lineEnd();
  EXPECT_EQ(xml.take(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<root>\n"
            " \t<group name=\"G\">\n"
            " \t\t<item x=\"1\" y=\"\" />    \n"
            "<item x=\"2\"/>\n"
            " \t</group>\n"
            "</root>\n");
}

// A writer with a sink hands its text on a piece at a time, between
// elements, and the pieces make the same text as a writer that keeps it.
TEST(SettingsXml, AWriterWithASinkHandsTheSameTextOnInPieces) {
  const auto write = [](SettingsXmlWriter& xml) {
    xml.declaration();
    xml.start("r");
    for (int i = 0; i < 60'000; ++i) {
      xml.empty("item", {{"value", QStringLiteral("値 %1 & <%2>").arg(i).arg(i % 7)}},
                SettingsXmlWriter::EmptyEnd::Spaced);
    }
    xml.end("r");
  };
  SettingsXmlWriter kept;
  write(kept);
  const QByteArray whole = kept.take();
  ASSERT_GT(whole.size(), 2 * 1024 * 1024);

  QList<QByteArray> pieces;
  SettingsXmlWriter streamed([&pieces](QByteArrayView piece) {
    pieces << piece.toByteArray();
    return true;
  });
  write(streamed);
  EXPECT_TRUE(streamed.finish());
  EXPECT_GT(pieces.size(), 1);
  EXPECT_EQ(pieces.join(), whole);
  for (const QByteArray& piece : pieces) EXPECT_TRUE(piece.startsWith('<') || piece.startsWith('\n'));

  // A sink that fails once makes the whole write fail, and is not asked again.
  int asked = 0;
  SettingsXmlWriter failing([&asked](QByteArrayView) {
    ++asked;
    return false;
  });
  write(failing);
  EXPECT_FALSE(failing.finish());
  EXPECT_EQ(asked, 1);
}

TEST(SettingsXml, ReadsGroupsAndEntriesByPosition) {
  struct Case {
    const char* what;
    QByteArray xml;
    QStringList events;
  };
  const Case cases[] = {
      {"groups and entries in document order, names not looked at",
       "<r><g><e a=\"1\"/><x a=\"2\"/></g><h/><g><e a=\"3\"/></g></r>",
       {"[", "1", "2", "]", "[", "]", "[", "3", "]"}},
      {"elements inside an entry are not read",
       "<r><g><e a=\"1\"><e a=\"inner\"/></e><e a=\"2\">text</e></g></r>", {"[", "1", "2", "]"}},
      {"text, comments, processing instructions and a DTD are no positions",
       "<?xml version=\"1.0\"?><!DOCTYPE r><!-- c --><r>t<?pi?><g>u<!-- d --><e a=\"&amp;&#x3042;\"/></g></r>",
       {"[", "&あ", "]"}},
      {"a document element alone", "<r/>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(events(c.xml), c.events);
  }
}

TEST(SettingsXml, UnreadableTextIsReportedWithWhereItStopped) {
  struct Case {
    const char* what;
    QByteArray xml;
    qint64 line;
  };
  const Case cases[] = {
      {"empty", "", 1},
      {"cut short", "<r>\n<g>\n<e a=\"1\"/>", 3},
      {"bare ampersand", "<r>\n<g><e a=\"A & B\"/></g></r>", 2},
      {"five levels, one more than the format has", "<r><g><e><x>\n<y/></x></e></g></r>", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsXmlError error;
    EXPECT_EQ(events(c.xml, &error).last(), QStringLiteral("error"));
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_EQ(error.line, c.line);
    EXPECT_TRUE(error.description().contains(QStringLiteral("(line %1, column ").arg(c.line)))
        << error.description().toStdString();
  }
}

TEST(SettingsXml, DeepNestingIsRefusedAtOnce) {
  // Four levels are what a settings file may have; the fifth is refused as
  // soon as it opens, whatever follows.
  EXPECT_EQ(events(nested(4)), QStringList({"[", "", "]"}));
  for (int levels : {5, 10'000, 1'000'000}) {
    SCOPED_TRACE(levels);
    SettingsXmlError error;
    EXPECT_EQ(events(nested(levels), &error), QStringList({"[", "", "error"}));
    EXPECT_TRUE(error.message.contains(QLatin1String("nested deeper"))) << error.message.toStdString();
    EXPECT_EQ(error.line, 1);
    EXPECT_EQ(error.column, 21 + 5 * 3);  // just after the fifth start tag: nothing further was read
  }
}

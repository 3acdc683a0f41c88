/*
 * Tests for reading and writing the template list file in a settings folder that each test gets to
 * itself, with the messages the code shows collected in `dialogs->messages` instead of being
 * shown. `readTemplateList` returns a `TemplateListLoad`, which holds the templates, whether the
 * default file was written, whether the file was unreadable, where an unreadable file was kept,
 * and an access mode. A later `writeTemplateList` call is given that access mode. The tests cover
 * the default file written when none exists and the line layout of a written list. They also cover
 * reading items by position alone, values that must be escaped, a corrupt file kept aside, and
 * saves that fail and leave the old file as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/environment.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/unwritablefolder.h"
#include "templates/settingsfiles.h"
#include "templates/templatelist.h"

using namespace plakato;
using namespace plakato::testing;

namespace plakato {
// Readable failure output: the non-empty columns.
void PrintTo(const Template& t, std::ostream* os) {
  *os << "{";
  // Only non-empty columns are printed, each with its index, so a failure on a 57-column template
  // stays readable; gtest finds this overload by argument lookup in namespace `plakato`.
  for (int k = 0; k < Template::kColumnCount; ++k) {
    if (!t.columns[size_t(k)].isEmpty()) *os << k << ":\"" << t.columns[size_t(k)].toStdString() << "\" ";
  }
  *os << "}";
}
}  // namespace plakato

namespace {

// The default template list as first shipped, spelled out by hand: column 41
// without the blank after the point, four blanks after columns 47 to 55.
const QByteArray kDefaultTemplateList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<pdf-plakato>\n"
    "<Coefficient name=\"Template\">\n"
    "<Item name=\"Name\" value=\"\" />\n"
    "<Item name=\"TextField1\" value=\"\" />\n"
    "<Item name=\"TextField2\" value=\"\" />\n"
    "<Item name=\"TextField3\" value=\"\" />\n"
    "<Item name=\"TextField4\" value=\"\" />\n"
    "<Item name=\"TextField5\" value=\"\" />\n"
    "<Item name=\"TextField6\" value=\"\" />\n"
    "<Item name=\"TextField7\" value=\"\" />\n"
    "<Item name=\"TextField8\" value=\"\" />\n"
    "<Item name=\"TextField9\" value=\"\" />\n"
    "<Item name=\"TextField10\" value=\"\" />\n"
    "<Item name=\"TextField11\" value=\"\" />\n"
    "<Item name=\"TextField12\" value=\"\" />\n"
    "<Item name=\"PopupMenu1\" value=\"\" />\n"
    "<Item name=\"PopupMenu2\" value=\"\" />\n"
    "<Item name=\"PopupMenu3\" value=\"\" />\n"
    "<Item name=\"PopupMenu4\" value=\"\" />\n"
    "<Item name=\"PopupMenu5\" value=\"\" />\n"
    "<Item name=\"PopupMenu6\" value=\"\" />\n"
    "<Item name=\"RadioButton1\" value=\"\" />\n"
    "<Item name=\"RadioButton2\" value=\"\" />\n"
    "<Item name=\"RadioButton3\" value=\"\" />\n"
    "<Item name=\"RadioButton4\" value=\"\" />\n"
    "<Item name=\"RadioButton5\" value=\"\" />\n"
    "<Item name=\"TabPanel1\" value=\"\" />\n"
    "<Item name=\"CheckBox1\" value=\"\" />\n"
    "<Item name=\"BevelButton11\" value=\"\" />\n"
    "<Item name=\"BevelButton12\" value=\"\" />\n"
    "<Item name=\"BevelButton13\" value=\"\" />\n"
    "<Item name=\"BevelButton15\" value=\"\" />\n"
    "<Item name=\"BevelButton16\" value=\"\" />\n"
    "<Item name=\"BevelButton17\" value=\"\" />\n"
    "<Item name=\"BevelButton18\" value=\"\" />\n"
    "<Item name=\"RadioButton6\" value=\"\" />\n"
    "<Item name=\"RadioButton7\" value=\"\" />\n"
    "<Item name=\"PopupMenu7\" value=\"\" />\n"
    "<Item name=\"PopupMenu8\" value=\"\" />\n"
    "<Item name=\"TextField13\" value=\"\" />\n"
    "<Item name=\"RadioButton8\" value=\"\" />\n"
    "<Item name=\"CheckBox3\" value=\"\" />\n"
    "<Item name=\"CheckBox5\" value=\"\" />\n"
    "<Item name=\"Window6.PopupMenu1\" value=\"\" />\n"
    "<Item name=\"Window6.TextField1\" value=\"\" />\n"
    "<Item name=\"Window6.CheckBox1\" value=\"\" />\n"
    "<Item name=\"Window6.TextField2\" value=\"\" />\n"
    "<Item name=\"Window6.CheckBox2\" value=\"\" />\n"
    "<Item name=\"Window6.CheckBox3\" value=\"\" />\n"
    "<Item name=\"Window6.ComboBox1(0)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(1)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(2)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(3)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(4)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(5)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(6)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(7)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(8)\" value=\"\" />    \n"
    "<Item name=\"Window6.ComboBox1(9)\" value=\"\" />\n"
    "</Coefficient>\n"
    "</pdf-plakato>";

// A template whose every column holds its own text, so a shift shows.
Template numbered(const QString& prefix) {
  // Each column k holds the prefix followed by k, for example "a0" to "a56" for the prefix "a", so
  // a value read into the wrong column shows up as a mismatch.
  Template t;
  for (int k = 0; k < Template::kColumnCount; ++k) t.columns[size_t(k)] = prefix + QString::number(k);
  return t;
}

Template withColumns(std::initializer_list<const char*> values) {
  // Values fill the columns from column 0 in the order given; later columns stay empty.
  Template t;
  int k = 0;
  for (const char* v : values) t.columns[size_t(k++)] = QString::fromUtf8(v);
  return t;
}

QByteArray wrap(const QByteArray& body) {
  // Only the XML declaration is added, and a line end follows it; the body supplies the root
  // element itself.
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body;
}

// A template element with items named and valued as given.
QByteArray element(const char* tag, int count, const char* itemTag = "Item", int firstValue = 0) {
  // Every item is named "x" and carries the value "v" plus a running number, so the reader has to
  // place values without looking at item names.
  QByteArray xml = QByteArray("<") + tag + " name=\"" + tag + "\">";
  for (int k = 0; k < count; ++k) {
    xml += QByteArray("<") + itemTag + " name=\"x\" value=\"v" + QByteArray::number(firstValue + k) + "\"/>";
  }
  return xml + "</" + tag + ">";
}

Template valuesFrom(int count, int firstValue = 0) {
  // This is what reading `element(tag, count)` should give, capped at the column count: a count of
  // 60 gives "v0" to "v56".
  Template t;
  for (int k = 0; k < count && k < Template::kColumnCount; ++k) {
    t.columns[size_t(k)] = QStringLiteral("v%1").arg(firstValue + k);
  }
  return t;
}

// The fixture members are built before each test body runs, so every test starts with its own
// settings folder and an empty message list.
class TemplateListFile : public ::testing::Test {
 protected:
  IsolatedSettings settings;
  ScopedDialogs dialogs;
};

}  // namespace

TEST_F(TemplateListFile, MissingFileWritesTheDefaultFileAndStartsEmpty) {
  // The settings folder does not exist yet, so the read has to create both the folder and the
  // file.
  ASSERT_FALSE(QFileInfo::exists(settingsFolder()));
  const TemplateListLoad load = readTemplateList();

  // The written file must match the hand-spelled constant byte for byte, including the missing
  // blank in column 41's item name and the trailing blanks after items 47 to 55.
  EXPECT_EQ(fileBytes(templateListPath()), kDefaultTemplateList);
  EXPECT_EQ(defaultTemplateFileBytes(), kDefaultTemplateList);
  // That makes 62 lines: the declaration, the root start tag, the Coefficient start tag, 57 items,
  // the Coefficient end tag and the root end tag, which is 1+1+1+57+1+1.
  EXPECT_EQ(kDefaultTemplateList.count('\n'), 61);  // 62 lines, no line end after the last
  EXPECT_TRUE(load.templates.isEmpty());
  EXPECT_TRUE(load.defaultFileWritten);
  EXPECT_FALSE(load.unreadable);
  EXPECT_EQ(load.access, ListFileAccess::Replace);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('|').toStdString();
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("tmplist.xml")});

  // A start that follows without a close in between reads one empty template.
  const TemplateListLoad next = readTemplateList();
  // The second read finds the default file, which has one Coefficient whose 57 values are all
  // empty, so the list holds one template of empty columns and nothing new is written.
  EXPECT_FALSE(next.defaultFileWritten);
  EXPECT_EQ(next.templates, QList<Template>{Template{}});
}

TEST_F(TemplateListFile, WritesFiftySevenItemsPerTemplateWithTheColumnNames) {
  const QList<Template> templates = {numbered(QStringLiteral("a")), numbered(QStringLiteral("b"))};
  ASSERT_TRUE(writeTemplateList(templates, ListFileAccess::Replace));
  const QList<QByteArray> lines = fileBytes(templateListPath()).split('\n');
  // The count is 121: two opening lines, 59 lines per template (start tag, 57 items, end tag) and
  // the root end tag; with no line end after the last line, the split gives exactly this many
  // parts.
  ASSERT_EQ(lines.size(), 2 + 2 * 59 + 1);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  EXPECT_EQ(lines[1], "<pdf-plakato>");
  for (int t = 0; t < 2; ++t) {
    const int first = 2 + t * 59;
    EXPECT_EQ(lines[first], "<Coefficient name=\"Template\">");
    for (int k = 0; k < Template::kColumnCount; ++k) {
      const QByteArray expected = "<Item name=\"" + templateItemNames()[size_t(k)].toUtf8() + "\" value=\"" +
                                  (t == 0 ? "a" : "b") + QByteArray::number(k) + "\" />";
      EXPECT_EQ(lines[first + 1 + k], expected) << "template " << t << " column " << k;
    }
    // The 57 items take lines first+1 to first+57, so the end tag comes on line first+58.
    EXPECT_EQ(lines[first + 58], "</Coefficient>");
  }
  EXPECT_EQ(lines.last(), "</pdf-plakato>");
  EXPECT_EQ(lines[2 + 1 + 41], "<Item name=\"Window6. PopupMenu1\" value=\"a41\" />");
}

TEST_F(TemplateListFile, TemplatesAreReadByPosition) {
  struct Case {
    const char* what;
    QByteArray file;
    QList<Template> templates;
  };
  Template reversed;
  // The file lists items from 56 down to 0, each with its own name as its value, so position k
  // reads the name of item 56-k; if the reader matched by name, every column would hold its own
  // name instead.
  for (int k = 0; k < Template::kColumnCount; ++k) reversed.columns[size_t(k)] = templateItemNames()[size_t(56 - k)];
  QByteArray reversedXml = "<pdf-plakato><Coefficient name=\"Template\">";
  for (int k = 56; k >= 0; --k) {
    const QByteArray name = templateItemNames()[size_t(k)].toUtf8();
    reversedXml += "<Item name=\"" + name + "\" value=\"" + name + "\"/>";
  }
  reversedXml += "</Coefficient></pdf-plakato>";

  // In "a template without items", a self-closing Coefficient still counts as a template and gives
  // one of empty columns ahead of the next one.
  const Case cases[] = {
      {"fewer than 57 items leave the other columns empty",
       wrap("<pdf-plakato>" + element("Coefficient", 5) + "</pdf-plakato>"), {valuesFrom(5)}},
      {"items after the 57th are ignored",
       wrap("<pdf-plakato>" + element("Coefficient", 60) + "</pdf-plakato>"), {valuesFrom(57)}},
      {"other element names and name attributes are not looked at",
       wrap("<root>" + element("Job", 3, "Value") + "</root>"),
       {valuesFrom(3)}},
      {"items in another order land in the columns of their positions", wrap(reversedXml), {reversed}},
      {"a template without items is a template of empty columns",
       wrap("<pdf-plakato><Coefficient name=\"Template\"/>" + element("Coefficient", 2) + "</pdf-plakato>"),
       {Template{}, valuesFrom(2)}},
      {"an item without value gives an empty column",
       wrap("<r><c><Item value=\"a\"/><Item name=\"b\"/><Item value=\"c\"/></c></r>"),
       {withColumns({"a", "", "c"})}},
      {"comments, processing instructions and text are not positions",
       wrap("<r><!-- start -->text<c>lead<!-- c --><Item value=\"a\"/><?pi x?>mid<Item value=\"b\">inner</Item>"
            "</c>tail</r>"),
       {withColumns({"a", "b"})}},
      {"elements inside an item are not read",
       wrap("<r><c><Item value=\"a\"><Item value=\"deep\"/></Item><Item value=\"b\"/></c></r>"),
       {withColumns({"a", "b"})}},
      {"two templates of the same name stay two rows in file order",
       wrap("<r><c><Item value=\"same\"/><Item value=\"1\"/></c><c><Item value=\"same\"/><Item value=\"2\"/></c></r>"),
       {withColumns({"same", "1"}), withColumns({"same", "2"})}},
      {"an empty root is an empty list", wrap("<pdf-plakato>\n</pdf-plakato>"), {}},
      {"references in values are resolved",
       wrap("<r><c><Item value=\"A&amp;B &lt;x&gt; &quot;q&quot; &#x3042;&#9;\"/></c></r>"),
       {withColumns({"A&B <x> \"q\" あ\t"})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the same file and clears the earlier messages, so the no-message check
    // applies to this case alone.
    putFile(templateListPath(), c.file);
    dialogs->messages.clear();
    const TemplateListLoad load = readTemplateList();
    EXPECT_FALSE(load.defaultFileWritten);
    EXPECT_FALSE(load.unreadable);
    EXPECT_EQ(load.templates, c.templates);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('|').toStdString();
  }
}

TEST_F(TemplateListFile, HostileValuesRoundTripWithoutShiftingColumns) {
  const QString hostile[] = {
      QStringLiteral("say \"hi\""),
      QStringLiteral("<Item name=\"x\" value=\"y\" />"),
      QStringLiteral("a > b"),
      QStringLiteral("A & B"),
      QStringLiteral("&amp;"),
      QStringLiteral("&lt;"),
      QStringLiteral("&#38;&#x26;"),
      QStringLiteral("line\nfeed"),
      QStringLiteral("carriage\rreturn"),
      QStringLiteral("both\r\n"),
      QStringLiteral("tab\there\t"),
      QStringLiteral("  blanks  "),
      QStringLiteral("日本語の名称未設定"),
      QStringLiteral("/Users/someone/出力 & PDF/\"x\"/"),
      QStringLiteral("</Coefficient><Coefficient name=\"Template\">"),
      QStringLiteral("]]> <!-- --> <?pi?> %1"),
      QString(),
  };
  QList<Template> templates;
  for (const QString& value : hostile) {
    // The value in the name, in a middle column, in a folder column and in the
    // last column; every other column its own number, so a shift shows.
    Template t = numbered(QStringLiteral("c"));
    // The hostile value goes into the name column, a popup column, a folder column and the last
    // column.
    for (int k : {0, 13, 42, 56}) t.columns[size_t(k)] = value;
    templates << t;
  }
  Template everyColumn;
  // There are 17 hostile values spread over 57 columns by k % 17, so column 17 holds the first
  // value again and every value, the null string included, appears in several positions.
  for (int k = 0; k < Template::kColumnCount; ++k) everyColumn.columns[size_t(k)] = hostile[k % std::size(hostile)];
  templates << everyColumn;

  // There are 18 templates in all, so the file must hold 2 + 18 * 59 = 1064 line ends; values with
  // line feeds or carriage returns must therefore not add raw line breaks to the file.
  ASSERT_TRUE(writeTemplateList(templates, ListFileAccess::Replace));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('|').toStdString();
  const TemplateListLoad load = readTemplateList();
  EXPECT_EQ(load.templates.size(), templates.size());
  EXPECT_EQ(load.templates, templates);
  EXPECT_TRUE(dialogs->messages.isEmpty());
  // Each template is also compared on its own, so a failure names the template that shifted as
  // well as failing the whole-list comparison.
  for (qsizetype i = 0; i < std::min(load.templates.size(), templates.size()); ++i) {
    EXPECT_EQ(load.templates[i], templates[i]) << "template " << i;
  }
  // One element per line whatever the values hold.
  EXPECT_EQ(fileBytes(templateListPath()).count('\n'), 2 + templates.size() * 59);
}

TEST_F(TemplateListFile, AnEmptyListIsWrittenAsAnEmptyRootAndReadsBackEmpty) {
  ASSERT_TRUE(writeTemplateList({}, ListFileAccess::Replace));
  // An empty list is written as the declaration plus the root start and end tags, with no line end
  // after the last one.
  EXPECT_EQ(fileBytes(templateListPath()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n</pdf-plakato>");
  const TemplateListLoad load = readTemplateList();
  EXPECT_TRUE(load.templates.isEmpty());
  EXPECT_FALSE(load.defaultFileWritten);
  EXPECT_FALSE(load.unreadable);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(TemplateListFile, ACorruptFileIsKeptAsideWithItsBytesAndReported) {
  // A real list with its last 40 bytes cut off, so its end tags are missing.
  QByteArray truncated = templateListBytes({numbered(QStringLiteral("keep"))});
  truncated.chop(40);
  // The cases are an empty file, the cut list, a raw ampersand, an unescaped quote inside an
  // attribute, and a short run of raw bytes; each of them must be refused as a whole, with no
  // templates read.
  const QByteArray cases[] = {
      QByteArray(),
      truncated,
      wrap("<pdf-plakato><Coefficient><Item name=\"Name\" value=\"A & B\" /></Coefficient></pdf-plakato>"),
      wrap("<pdf-plakato><Coefficient><Item name=\"Name\" value=\"say \"hi\"\" /></Coefficient></pdf-plakato>"),
      QByteArray("\xff\xfe\x00<", 4),
  };
  for (const QByteArray& original : cases) {
    SCOPED_TRACE(original.left(60).toStdString());
    // Removing the folder for each case keeps copies kept by earlier cases out of this one.
    QDir(settingsFolder()).removeRecursively();
    putFile(templateListPath(), original);
    dialogs->messages.clear();

    const TemplateListLoad load = readTemplateList();
    EXPECT_TRUE(load.unreadable);
    EXPECT_FALSE(load.defaultFileWritten);
    EXPECT_TRUE(load.templates.isEmpty());
    EXPECT_EQ(load.access, ListFileAccess::Replace);
    // The unreadable file is kept under a name starting "tmplist.unreadable-" and holds the
    // original bytes unchanged.
    ASSERT_FALSE(load.unreadableKeptAs.isEmpty());
    EXPECT_TRUE(QFileInfo(load.unreadableKeptAs).fileName().startsWith(QLatin1String("tmplist.unreadable-")));
    EXPECT_EQ(fileBytes(load.unreadableKeptAs), original);
    EXPECT_FALSE(QFileInfo::exists(templateListPath()));  // nothing written in its place at start

    // There is exactly one message with two lines: the XML error first, then the kept copy's path
    // in native separators so the operator can find it.
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QStringList lines = dialogs->messages[0].split('\n');
    ASSERT_EQ(lines.size(), 2) << dialogs->messages[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("XML error: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QDir::toNativeSeparators(load.unreadableKeptAs))) << lines[1].toStdString();

    // The close writes the list of this run; the kept file stays as it was.
    const QList<Template> now = {numbered(QStringLiteral("new"))};
    // With the Replace access from the load, the save creates a new list beside the kept copy and
    // leaves the copy alone.
    ASSERT_TRUE(writeTemplateList(now, load.access));
    EXPECT_EQ(fileBytes(load.unreadableKeptAs), original);
    EXPECT_EQ(readTemplateList().templates, now);
  }
}

TEST_F(TemplateListFile, AnUnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  const QByteArray original = "<pdf-plakato><Coefficient><Item value=\"only copy\"";
  putFile(templateListPath(), original);
  TemplateListLoad load;
  {
    // The test is skipped where the folder cannot be made unwritable, since the keeping aside has
    // to fail for this case to happen.
    UnwritableFolder locked(settingsFolder());
    if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    load = readTemplateList();
  }
  EXPECT_TRUE(load.unreadable);
  // When the unreadable file cannot be moved aside, the load reports `KeepUnreadableFile` and no
  // kept path, and this is the only copy of the data.
  EXPECT_EQ(load.access, ListFileAccess::KeepUnreadableFile);
  EXPECT_TRUE(load.unreadableKeptAs.isEmpty());
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("XML error: ")));

  dialogs->messages.clear();
  // A save made with that access mode returns false and reports a save error, and the original
  // bytes stay in place.
  EXPECT_FALSE(writeTemplateList({numbered(QStringLiteral("x"))}, load.access));
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("Save error: "))) << dialogs->messages[0].toStdString();
  EXPECT_EQ(fileBytes(templateListPath()), original);
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("tmplist.xml")});
}

TEST_F(TemplateListFile, AFailedSaveIsReportedAndTheOldFileIsUntouched) {
  const QByteArray old = templateListBytes({numbered(QStringLiteral("old"))});
  putFile(templateListPath(), old);
  bool written = true;
  {
    UnwritableFolder locked(settingsFolder());
    if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    // With the folder unwritable, a Replace save has to fail instead of writing part of a file.
    written = writeTemplateList({numbered(QStringLiteral("new"))}, ListFileAccess::Replace);
  }
  EXPECT_FALSE(written);
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("Save error: "))) << dialogs->messages[0].toStdString();
  // The message carries a reason after the "Save error: " prefix, not the prefix alone.
  EXPECT_GT(dialogs->messages[0].size(), QStringLiteral("Save error: ").size());
  EXPECT_EQ(fileBytes(templateListPath()), old);
  // No temporary or partial file is left beside the list.
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("tmplist.xml")});
}

// A list the next start would refuse as too large is not written at all: the
// previous file stays and the operator is told the limit.
TEST_F(TemplateListFile, AListLargerThanTheNextStartReadsKeepsTheOldFile) {
  const QByteArray old = templateListBytes({numbered(QStringLiteral("old"))});
  putFile(templateListPath(), old);
  // 52 templates each hold 5 * 1024 * 1024 one-byte characters in column 42, which is 272,629,760
  // bytes, above the 268,435,456 bytes in 256 MB even before the rest of the file.
  const QString folder(5 * 1024 * 1024, QLatin1Char('a'));  // shared by every template
  QList<Template> templates;
  for (int i = 0; i < 52; ++i) {
    Template t = numbered(QString::number(i));
    t.columns[42] = folder;
    templates << t;
  }
  EXPECT_FALSE(writeTemplateList(templates, ListFileAccess::Replace));
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("Save error: "))) << dialogs->messages[0].toStdString();
  EXPECT_TRUE(dialogs->messages[0].contains(QLatin1String("256 MB"))) << dialogs->messages[0].toStdString();
  EXPECT_EQ(fileBytes(templateListPath()), old);
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("tmplist.xml")});
}

TEST_F(TemplateListFile, AValueXmlCannotCarryKeepsTheOldFileAndNamesTheTemplate) {
  const QByteArray old = templateListBytes({numbered(QStringLiteral("old"))});
  putFile(templateListPath(), old);
  Template bad = numbered(QStringLiteral("bad"));
  bad.columns[0] = QStringLiteral("悪い名前");
  // A character below 0x20 other than tab, line feed and carriage return cannot be written in XML
  // 1.0, even as a character reference.
  bad.columns[42] = QStringLiteral("/folder\x01");
  EXPECT_FALSE(writeTemplateList({numbered(QStringLiteral("ok")), bad}, ListFileAccess::Replace));
  ASSERT_EQ(dialogs->messages.size(), 1);
  const QStringList lines = dialogs->messages[0].split('\n');
  ASSERT_EQ(lines.size(), 2) << dialogs->messages[0].toStdString();
  EXPECT_TRUE(lines[0].startsWith(QLatin1String("XML error: ")));
  // The second line names the template by its 1-based position in the list and its name; the bad
  // template is second after "ok".
  EXPECT_TRUE(lines[1].contains(QStringLiteral("2行目「悪い名前」"))) << lines[1].toStdString();
  EXPECT_EQ(fileBytes(templateListPath()), old);
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("tmplist.xml")});  // nothing left behind
}

TEST_F(TemplateListFile, MissingFoldersAreCreatedByTheWriter) {
  ASSERT_FALSE(QFileInfo::exists(settingsFolder()));
  // The settings folder is missing, so the writer has to create it before the list can be read
  // back.
  ASSERT_TRUE(writeTemplateList({numbered(QStringLiteral("t"))}, ListFileAccess::Replace));
  EXPECT_EQ(readTemplateList().templates, QList<Template>{numbered(QStringLiteral("t"))});
}

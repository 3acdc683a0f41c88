/*
 * Tests how the paper size list is read at start and written at close. The read either writes the
 * default file when none is there, reads entries from a file by position, or moves an unreadable
 * file aside (or keeps it when it cannot be moved). The write's exact output, round trips and
 * refusals are checked too. Each test gets a fresh IsolatedSettings and ScopedDialogs; the first
 * test asserts that the settings folder does not exist yet, and dialogs->messages collects what
 * would be shown. The access value from a read is handed back to the writer, as at a start
 * followed by a close.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/environment.h"
#include "support/fixtures.h"
#include "support/scripteddialogs.h"
#include "support/unwritablefolder.h"
#include "templates/papersizelist.h"
#include "templates/settingsfiles.h"

using namespace plakato;
using namespace plakato::testing;

namespace plakato {
// gtest finds this through argument-dependent lookup in namespace plakato, so a failed EXPECT_EQ
// on sizes prints the name, height, width and mark rather than raw bytes.
void PrintTo(const PaperSize& s, std::ostream* os) {
  *os << "{\"" << s.name.toStdString() << "\" \"" << s.height.toStdString() << "\" \""
      << s.width.toStdString() << "\" " << (s.isDefault ? "default" : "-") << "}";
}
}  // namespace plakato

namespace {

// The default size list as first shipped, spelled out by hand.
const QByteArray kDefaultSizeList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<pdf-plakato>\n"
    " \t<Coefficient name=\"PaperSize\">\n"
    " \t\t<Item name=\"A6\" height=\"148\" width=\"105\" />\n"
    " \t\t<Item name=\"A5\" height=\"210\" width=\"148\" />\n"
    " \t\t<Item name=\"A4\" height=\"297\" width=\"210\" />\n"
    " \t\t<Item name=\"A3\" height=\"420\" width=\"297\" />\n"
    " \t\t<Item name=\"B6\" height=\"182\" width=\"128\" />\n"
    " \t\t<Item name=\"B5\" height=\"257\" width=\"182\" />\n"
    " \t\t<Item name=\"B4\" height=\"364\" width=\"257\" />\n"
    " \t\t<Item name=\"B3\" height=\"515\" width=\"364\" />\n"
    " \t\t<Item name=\"名刺\" height=\"91\" width=\"55\" />\n"
    " \t\t<Item name=\"はがき\" height=\"148\" width=\"100\" />\n"
    " \t\t<Item name=\"菊四\" height=\"469\" width=\"318\" />\n"
    " \t\t<Item name=\"A判4裁\" height=\"440\" width=\"312\" />\n"
    " \t\t<Item name=\"サイズ編集…\" height=\"\" width=\"\" />\n"
    " \t</Coefficient>\n"
    "</pdf-plakato>";

// The names in this file are UTF-8 literals, so each field goes through fromUtf8. Entries are
// unmarked unless isDefault is given.
PaperSize size(const char* name, const char* height, const char* width, bool isDefault = false) {
  return PaperSize{QString::fromUtf8(name), QString::fromUtf8(height), QString::fromUtf8(width), isDefault};
}

// The thirteen entries of kDefaultSizeList in its order, none marked; the last has an empty height
// and width.
QList<PaperSize> expectedBuiltIn() {
  return {size("A6", "148", "105"),  size("A5", "210", "148"),   size("A4", "297", "210"),
          size("A3", "420", "297"),  size("B6", "182", "128"),   size("B5", "257", "182"),
          size("B4", "364", "257"),  size("B3", "515", "364"),   size("名刺", "91", "55"),
          size("はがき", "148", "100"), size("菊四", "469", "318"), size("A判4裁", "440", "312"),
          size("サイズ編集…", "", "")};
}

// Adds only the XML declaration. The element names in the bodies are free, since the tests below
// show that entries are taken by position, not by name.
QByteArray wrap(const char* body) {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body;
}

// Both members are built before each test and destroyed after it, so no settings or messages carry
// over between tests.
class PaperSizeListFile : public ::testing::Test {
 protected:
  IsolatedSettings settings;
  ScopedDialogs dialogs;
};

}  // namespace

TEST_F(PaperSizeListFile, MissingFileWritesTheDefaultFileAndKeepsTheBuiltInSizes) {
  ASSERT_FALSE(QFileInfo::exists(settingsFolder()));
  const PaperSizeListLoad load = readPaperSizeList();

  EXPECT_EQ(fileBytes(paperSizeListPath()), kDefaultSizeList);
  // Pins the constant itself, so that an edit to kDefaultSizeList cannot silently change both
  // sides of the comparison above.
  EXPECT_EQ(kDefaultSizeList.size(), 757);
  EXPECT_EQ(defaultPaperSizeFileBytes(), kDefaultSizeList);
  EXPECT_EQ(load.source, PaperSizeSource::BuiltIn);
  EXPECT_EQ(load.sizes, expectedBuiltIn());
  EXPECT_EQ(load.selectedIndex, 0);
  // Replace lets the writer overwrite the file at close.
  EXPECT_EQ(load.access, ListFileAccess::Replace);
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('|').toStdString();
  // Only the list file exists afterwards, so no temporary or leftover file is made.
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("sizelist.xml")});
}

TEST_F(PaperSizeListFile, BuiltInSizesAreTheDefaultFilesEntriesAndMarkNothing) {
  EXPECT_EQ(builtInPaperSizes(), expectedBuiltIn());
  // The built-in list equals the default file parsed, so the two sources cannot drift apart.
  EXPECT_EQ(parsePaperSizeList(defaultPaperSizeFileBytes()), std::optional<QList<PaperSize>>(expectedBuiltIn()));
  for (const PaperSize& s : builtInPaperSizes()) EXPECT_FALSE(s.isDefault) << s.name.toStdString();
  // With no entry marked, the starting index is 0.
  EXPECT_EQ(startingPaperSizeIndex(builtInPaperSizes()), 0);
}

TEST_F(PaperSizeListFile, ClosingAfterAFirstStartWritesEveryRowWithDefaultZero) {
  const PaperSizeListLoad load = readPaperSizeList();
  ASSERT_TRUE(writePaperSizeList(load.sizes, load.access));
  const QByteArray written = fileBytes(paperSizeListPath());
  // Unlike the default file, the writer indents nothing, gives every Item a default attribute ("0"
  // when unmarked), closes it with "/>", and ends with no newline after the root.
  EXPECT_EQ(written,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<pdf-plakato>\n"
            "<Coefficient name=\"PaperSize\">\n"
            "<Item name=\"A6\" height=\"148\" width=\"105\" default=\"0\"/>\n"
            "<Item name=\"A5\" height=\"210\" width=\"148\" default=\"0\"/>\n"
            "<Item name=\"A4\" height=\"297\" width=\"210\" default=\"0\"/>\n"
            "<Item name=\"A3\" height=\"420\" width=\"297\" default=\"0\"/>\n"
            "<Item name=\"B6\" height=\"182\" width=\"128\" default=\"0\"/>\n"
            "<Item name=\"B5\" height=\"257\" width=\"182\" default=\"0\"/>\n"
            "<Item name=\"B4\" height=\"364\" width=\"257\" default=\"0\"/>\n"
            "<Item name=\"B3\" height=\"515\" width=\"364\" default=\"0\"/>\n"
            "<Item name=\"名刺\" height=\"91\" width=\"55\" default=\"0\"/>\n"
            "<Item name=\"はがき\" height=\"148\" width=\"100\" default=\"0\"/>\n"
            "<Item name=\"菊四\" height=\"469\" width=\"318\" default=\"0\"/>\n"
            "<Item name=\"A判4裁\" height=\"440\" width=\"312\" default=\"0\"/>\n"
            "<Item name=\"サイズ編集…\" height=\"\" width=\"\" default=\"0\"/>\n"
            "</Coefficient>\n"
            "</pdf-plakato>");
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PaperSizeListFile, TheDefaultFileReadsBackAsThirteenUnmarkedEntries) {
  putFile(paperSizeListPath(), kDefaultSizeList);
  const PaperSizeListLoad load = readPaperSizeList();
  EXPECT_EQ(load.source, PaperSizeSource::File);
  EXPECT_EQ(load.sizes, expectedBuiltIn());
  EXPECT_EQ(load.selectedIndex, 0);
  EXPECT_TRUE(dialogs->messages.isEmpty());
  // The file is left byte for byte as it was, though it lacks the writer's default attributes.
  EXPECT_EQ(fileBytes(paperSizeListPath()), kDefaultSizeList);  // reading never rewrites
}

// The entries are the children of the root's children; the attributes name, height, width and
// default are read. The selected index is the last marked entry, 0 when none is marked and -1 when
// the list is empty. In the first case, entries 0 and 2 are marked, so 2 is selected.
TEST_F(PaperSizeListFile, EntriesAreReadByPosition) {
  struct Case {
    const char* what;
    QByteArray file;
    QList<PaperSize> sizes;
    int selected;
  };
  const Case cases[] = {
      {"two marked entries: both keep the mark, the later is selected",
       wrap("<pdf-plakato><Coefficient name=\"PaperSize\">"
            "<Item name=\"A\" height=\"1\" width=\"2\" default=\"1\"/>"
            "<Item name=\"B\" height=\"3\" width=\"4\" default=\"0\"/>"
            "<Item name=\"C\" height=\"5\" width=\"6\" default=\"1\"/>"
            "<Item name=\"D\" height=\"7\" width=\"8\"/>"
            "</Coefficient></pdf-plakato>"),
       {size("A", "1", "2", true), size("B", "3", "4"), size("C", "5", "6", true), size("D", "7", "8")},
       2},
      {"only the exact text 1 marks an entry",
       wrap("<r><g><i name=\"a\" default=\"true\"/><i name=\"b\" default=\"01\"/>"
            "<i name=\"c\" default=\" 1\"/><i name=\"d\" default=\"1 \"/><i name=\"e\" default=\"\"/></g></r>"),
       {size("a", "", ""), size("b", "", ""), size("c", "", ""), size("d", "", ""), size("e", "", "")},
       0},
      {"missing attributes read as empty, extra ones are ignored",
       wrap("<r><g><i width=\"5\" colour=\"red\"/><i name=\"x\" height=\"7\"/></g></r>"),
       {size("", "", "5"), size("x", "7", "")},
       0},
      {"several groups with any names form one list in document order",
       wrap("<root><Coefficient name=\"PaperSize\"><Item name=\"1\"/></Coefficient>"
            "<Other name=\"X\"><Size name=\"2\"/><Size name=\"3\" default=\"1\"/></Other>"
            "<Coefficient><Item name=\"4\"/></Coefficient></root>"),
       {size("1", "", ""), size("2", "", ""), size("3", "", "", true), size("4", "", "")},
       2},
      {"comments, processing instructions and text are not entries",
       wrap("<r><!-- sizes --><g>text<?pi x?><i name=\"a\"/><!-- c -->more<i name=\"b\"/></g>tail</r>"),
       {size("a", "", ""), size("b", "", "")},
       0},
      {"elements below an entry are not read",
       wrap("<r><g><i name=\"a\"><i name=\"inner\" default=\"1\"/></i></g></r>"),
       {size("a", "", "")},
       0},
      {"a group without entries gives nothing",
       wrap("<r><g/><g><i name=\"a\"/></g><g></g></r>"),
       {size("a", "", "")},
       0},
      {"a marked last entry is selected",
       wrap("<r><g><i name=\"A4\" height=\"297\" width=\"210\"/>"
            "<i name=\"サイズ編集…\" height=\"\" width=\"\" default=\"1\"/></g></r>"),
       {size("A4", "297", "210"), size("サイズ編集…", "", "", true)},
       1},
      {"an empty root gives an empty list and no selection",
       wrap("<pdf-plakato/>"),
       {},
       -1},
      {"references in values are resolved",
       wrap("<r><g><i name=\"A&amp;B &lt;1&gt; &#x41;&#10;\" height=\"&#51;\"/></g></r>"),
       {size("A&B <1> A\n", "3", "")},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putFile(paperSizeListPath(), c.file);
    // Cleared for each case, so the check below sees only this case's messages.
    dialogs->messages.clear();
    const PaperSizeListLoad load = readPaperSizeList();
    EXPECT_EQ(load.source, PaperSizeSource::File);
    EXPECT_EQ(load.sizes, c.sizes);
    EXPECT_EQ(load.selectedIndex, c.selected);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('|').toStdString();
    // A readable file, whatever its entries, leaves the writer free to replace it.
    EXPECT_EQ(load.access, ListFileAccess::Replace);
  }
}

// Attribute-value normalization turns a literal tab, CR or LF into a space when XML is parsed. So
// an exact round trip shows the writer stores these as character references. It also shows that &,
// <, > and quotes are escaped, and that text which is already an entity is escaped again.
TEST_F(PaperSizeListFile, HostileValuesRoundTripExactly) {
  const QList<PaperSize> sizes = {
      size("say \"A4\"", "297", "210"),
      size("<b>bold</b>", "1<2", "3>2"),
      size("A & B", "&amp;", "&#38;"),
      size("&amp; typed literally", "&lt;", "&quot;"),
      size("line\nfeed", "carriage\rreturn", "both\r\n"),
      size("tab\there", " 148 ", "\t"),
      size("日本語 菊判 ‘引用’", "２９７", "210.5", true),
      size("%1 %2 <!-- not a comment --> ]]>", "", ""),
      size("", "", ""),
      size("サイズ編集…", "", ""),
  };
  ASSERT_TRUE(writePaperSizeList(sizes, ListFileAccess::Replace));
  EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('|').toStdString();

  const PaperSizeListLoad load = readPaperSizeList();
  EXPECT_EQ(load.source, PaperSizeSource::File);
  EXPECT_EQ(load.sizes, sizes);
  // Entry 6 is the only marked one.
  EXPECT_EQ(load.selectedIndex, 6);
  EXPECT_TRUE(dialogs->messages.isEmpty());

  // One element per line: no value can open a line or an element of its own.
  const QList<QByteArray> lines = fileBytes(paperSizeListPath()).split('\n');
  // Three opening lines (declaration, root, group), one per entry, and two closing lines: 3 + 10 +
  // 2 = 15. This holds because no line break survives unescaped.
  EXPECT_EQ(lines.size(), 3 + sizes.size() + 2);
}

// An empty list still writes the root and the group, and reads back as empty with no selection.
TEST_F(PaperSizeListFile, AnEmptyListIsWrittenAsAnEmptyGroupAndReadsBackEmpty) {
  ASSERT_TRUE(writePaperSizeList({}, ListFileAccess::Replace));
  EXPECT_EQ(fileBytes(paperSizeListPath()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n"
            "<Coefficient name=\"PaperSize\">\n</Coefficient>\n</pdf-plakato>");
  const PaperSizeListLoad load = readPaperSizeList();
  EXPECT_EQ(load.source, PaperSizeSource::File);
  EXPECT_TRUE(load.sizes.isEmpty());
  EXPECT_EQ(load.selectedIndex, -1);
  EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(PaperSizeListFile, AnUnreadableFileIsKeptAsideAndReported) {
  // The last case is given its length (9) so that its NUL byte is kept.
  const QByteArray cases[] = {
      QByteArray(),                                                        // zero bytes
      QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),           // no root
      wrap("<pdf-plakato><Coefficient><Item name=\"A\"></Coefficient>"),  // mismatched tags
      wrap("<r><g><i name=\"A & B\"/></g></r>"),                         // bare ampersand
      QByteArray("\x00\x01garbage", 9),
  };
  for (const QByteArray& original : cases) {
    SCOPED_TRACE(original.toStdString());
    // Each case starts from an empty folder, so copies moved aside by earlier cases do not linger.
    QDir(settingsFolder()).removeRecursively();
    putFile(paperSizeListPath(), original);
    dialogs->messages.clear();

    const PaperSizeListLoad load = readPaperSizeList();
    EXPECT_EQ(load.source, PaperSizeSource::UnreadableFile);
    EXPECT_TRUE(load.sizes.isEmpty());
    EXPECT_EQ(load.selectedIndex, -1);
    // The broken file has been moved aside, so a new one may be written in its place.
    EXPECT_EQ(load.access, ListFileAccess::Replace);

    // Moved aside under a name that says so, bytes intact, the operator told where.
    ASSERT_FALSE(load.unreadableKeptAs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(paperSizeListPath()));
    EXPECT_EQ(QFileInfo(load.unreadableKeptAs).absolutePath(), QFileInfo(paperSizeListPath()).absolutePath());
    EXPECT_TRUE(QFileInfo(load.unreadableKeptAs).fileName().startsWith(QLatin1String("sizelist.unreadable-")));
    EXPECT_TRUE(load.unreadableKeptAs.endsWith(QLatin1String(".xml")));
    // The copy sits next to the list as sizelist.unreadable-….xml, with its bytes intact.
    EXPECT_EQ(fileBytes(load.unreadableKeptAs), original);
    // Exactly one message, in two lines: "XML error: " followed by a non-empty description, then a
    // line naming where the copy went, in native separators.
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QString message = dialogs->messages[0];
    EXPECT_TRUE(message.startsWith(QLatin1String("XML error: "))) << message.toStdString();
    const QStringList lines = message.split('\n');
    ASSERT_EQ(lines.size(), 2) << message.toStdString();
    EXPECT_GT(lines[0].size(), QStringLiteral("XML error: ").size());
    EXPECT_TRUE(lines[1].contains(QDir::toNativeSeparators(load.unreadableKeptAs))) << message.toStdString();

    // Closing then writes a fresh file and leaves the kept one alone.
    ASSERT_TRUE(writePaperSizeList({size("A4", "297", "210", true)}, load.access));
    EXPECT_EQ(fileBytes(load.unreadableKeptAs), original);
    const PaperSizeListLoad again = readPaperSizeList();
    EXPECT_EQ(again.sizes, QList<PaperSize>{size("A4", "297", "210", true)});
    EXPECT_EQ(again.selectedIndex, 0);
  }
}

TEST_F(PaperSizeListFile, AnUnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  const QByteArray original = wrap("<r><g><i name=\"broken\"></r>");
  putFile(paperSizeListPath(), original);
  PaperSizeListLoad load;
  {
    // The folder is locked only during the read, so the move aside fails. Its permissions (and
    // root, if it was dropped) come back at the end of the block, before the write below; load is
    // declared outside so that it outlives the block.
    UnwritableFolder locked(settingsFolder());
    if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    load = readPaperSizeList();
  }
  EXPECT_EQ(load.source, PaperSizeSource::UnreadableFile);
  // The original could not be moved, so the load tells the writer to keep it, and the message
  // names the original path instead of a copy.
  EXPECT_EQ(load.access, ListFileAccess::KeepUnreadableFile);
  EXPECT_TRUE(load.unreadableKeptAs.isEmpty());
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("XML error: ")));
  EXPECT_TRUE(dialogs->messages[0].contains(QDir::toNativeSeparators(paperSizeListPath())));

  // At close the writer refuses, says so, and the file keeps its bytes.
  dialogs->messages.clear();
  // The folder is writable again here, so the refusal comes from the access value alone.
  EXPECT_FALSE(writePaperSizeList(builtInPaperSizes(), load.access));
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("Save error: "))) << dialogs->messages[0].toStdString();
  EXPECT_TRUE(dialogs->messages[0].contains(QDir::toNativeSeparators(paperSizeListPath())));
  EXPECT_EQ(fileBytes(paperSizeListPath()), original);
  // No copy or temporary file is left in the folder.
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("sizelist.xml")});
}

TEST_F(PaperSizeListFile, AFailedSaveIsReportedAndTheOldFileIsUntouched) {
  const QByteArray old = wrap("<r><g><i name=\"old\" height=\"1\" width=\"2\" default=\"1\"/></g></r>");
  putFile(paperSizeListPath(), old);
  bool written = true;
  {
    // A plain Replace write into a folder that refuses new files and renames.
    UnwritableFolder locked(settingsFolder());
    if (!locked.active()) GTEST_SKIP() << "cannot make a folder unwritable here";
    written = writePaperSizeList(builtInPaperSizes(), ListFileAccess::Replace);
  }
  EXPECT_FALSE(written);
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("Save error: "))) << dialogs->messages[0].toStdString();
  // The message carries a reason after its prefix.
  EXPECT_GT(dialogs->messages[0].size(), QStringLiteral("Save error: ").size());
  EXPECT_EQ(fileBytes(paperSizeListPath()), old);
  // The old bytes stay, and no temporary file is left behind.
  EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("sizelist.xml")});
}

TEST_F(PaperSizeListFile, AMissingDefaultFileThatCannotBeWrittenIsReported) {
  // The settings folder's parent is a plain file: no folder can be made.
  putFile(QDir(settings.dataHome()).filePath(QStringLiteral("Velmora")), "not a folder");
  const PaperSizeListLoad load = readPaperSizeList();
  // The failed write of the default file is reported once, but the load is still the built-in list
  // with index 0.
  EXPECT_EQ(load.source, PaperSizeSource::BuiltIn);
  EXPECT_EQ(load.sizes, expectedBuiltIn());
  EXPECT_EQ(load.selectedIndex, 0);
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("Save error: "))) << dialogs->messages[0].toStdString();
}

TEST_F(PaperSizeListFile, AValueXmlCannotCarryKeepsTheOldFile) {
  putFile(paperSizeListPath(), kDefaultSizeList);
  // Characters XML 1.0 cannot hold: two control characters, an unpaired high surrogate, and the
  // noncharacter U+FFFF.
  const QString unstorable[] = {QStringLiteral("bell\x07"), QStringLiteral("form\x0c"),
                                QStringLiteral("lone ") + QChar(0xD800),
                                QStringLiteral("non-character ") + QChar(0xFFFF)};
  for (const QString& value : unstorable) {
    SCOPED_TRACE(value.toStdString());
    dialogs->messages.clear();
    // The bad value sits in the height of the second entry.
    const QList<PaperSize> sizes = {size("A4", "297", "210"), PaperSize{QStringLiteral("B5"), value, QString(), false}};
    // The whole list is refused, not only the bad row.
    EXPECT_FALSE(writePaperSizeList(sizes, ListFileAccess::Replace));
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QStringList lines = dialogs->messages[0].split('\n');
    ASSERT_EQ(lines.size(), 2) << dialogs->messages[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("XML error: "))) << lines[0].toStdString();
    // The second line names the row, counted from 1, and the entry's name.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("2行目「B5」"))) << lines[1].toStdString();
    // The old file keeps its bytes, and no partial or temporary file is left.
    EXPECT_EQ(fileBytes(paperSizeListPath()), kDefaultSizeList);
    EXPECT_EQ(settingsFolderEntries(), QStringList{QStringLiteral("sizelist.xml")});  // nothing left behind
  }
}

TEST_F(PaperSizeListFile, ParsingReportsTheParsersDescription) {
  QString error;
  // An unclosed document yields no list and fills error with the parser's text, which includes its
  // position.
  EXPECT_FALSE(parsePaperSizeList("<r><g>", &error).has_value());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(error.contains(QLatin1String("line 1"))) << error.toStdString();
  // The same error pointer is reused; only the success of this parse is checked, not whether error
  // is cleared.
  const auto parsed = parsePaperSizeList(kDefaultSizeList, &error);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, expectedBuiltIn());
}

TEST_F(PaperSizeListFile, AFolderInTheFilesPlaceIsMovedAsideWithItsContents) {
  // A folder with a file inside it takes the place of the list file.
  putFile(QDir(paperSizeListPath()).filePath(QStringLiteral("inside.txt")), "keep me");
  // The folder is treated like an unreadable file. It is renamed aside with its contents, one XML
  // error is reported, and the returned access still lets the writer make a fresh file there.
  const PaperSizeListLoad load = readPaperSizeList();
  EXPECT_EQ(load.source, PaperSizeSource::UnreadableFile);
  ASSERT_FALSE(load.unreadableKeptAs.isEmpty());
  EXPECT_EQ(fileBytes(QDir(load.unreadableKeptAs).filePath(QStringLiteral("inside.txt"))), "keep me");
  ASSERT_EQ(dialogs->messages.size(), 1);
  EXPECT_TRUE(dialogs->messages[0].startsWith(QLatin1String("XML error: ")));
  EXPECT_TRUE(writePaperSizeList(builtInPaperSizes(), load.access));
  EXPECT_EQ(readPaperSizeList().sizes, expectedBuiltIn());
}

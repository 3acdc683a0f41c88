// A path's bytes go into the program's text and come back unchanged, whatever
// they are; a person reads the name as Shift_JIS where it reads so; the file
// at such a path is found, opened and handed to a library by its bytes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "support/fixtures.h"

using namespace plakato;

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The escape character of byte b.
QString esc(unsigned char b) { return QString(QChar(char16_t(0xEF00 + b))); }

// Writes content to the file whose name is the bytes path.
bool writeNativeFile(const QByteArray& path, const QByteArray& content) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
  return ::close(fd) == 0 && written;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot open)");
}

}  // namespace

TEST(NativePaths, BytesRoundTripAndReadAsAPersonWould) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QString text;      // the lossless text
    QString readable;  // readablePath(); null: not checked
    bool raw;          // holdsRawBytes()
  };
  const QString sjisName = esc(0x83) + "e" + esc(0x83) + "X" + esc(0x83) + "g.pdf";
  const Case cases[] = {
      {"ASCII", "/tmp/a b.pdf", "/tmp/a b.pdf", "/tmp/a b.pdf", false},
      {"UTF-8", "/tmp/\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.pdf", text("/tmp/日本語.pdf"), text("/tmp/日本語.pdf"),
       false},
      {"UTF-8 beyond the BMP", "/tmp/\xf0\x9f\x98\x80.png", text("/tmp/😀.png"), text("/tmp/😀.png"), false},
      {"Shift_JIS", "/tmp/\x83\x65\x83\x58\x83\x67.pdf", "/tmp/" + sjisName, text("/tmp/テスト.pdf"), true},
      {"Shift_JIS hiragana", "/\x82\xa0\x82\xa2\x82\xa4.png",
       "/" + esc(0x82) + esc(0xa0) + esc(0x82) + esc(0xa2) + esc(0x82) + esc(0xa4) + ".png", text("/あいう.png"), true},
      {"lone 0xFF", "/tmp/x\xff.pdf", "/tmp/x" + esc(0xff) + ".pdf", text("/tmp/x\uFFFD.pdf"), true},
      // A UTF-8 folder, a Shift_JIS name ("写真": 8E CA 90 5E), whose middle
      // bytes happen to be a UTF-8 character (U+0290) and its last '^': the
      // name is read as Shift_JIS all the same, by its bytes.
      {"mixed: UTF-8 folder, Shift_JIS name", "/\xe5\x86\x99\xe7\x9c\x9f/\x8e\xca\x90\x5e.png",
       text("/写真/") + esc(0x8e) + QChar(0x0290) + "^.png", text("/写真/写真.png"), true},
      // UTF-8 and a stray byte in one name: no Shift_JIS reading of all of it.
      {"mixed in one name", "/d/\xe6\x97\xa5\xe6\x9c\xac\x83.pdf", text("/d/日本") + esc(0x83) + ".pdf",
       text("/d/日本\uFFFD.pdf"), true},
      // A character of the escape range itself (U+EF80) goes as its bytes.
      {"escape-range character", "/\xee\xbe\x80.pdf", "/" + esc(0xee) + esc(0xbe) + esc(0x80) + ".pdf",
       text("/\uEF80.pdf"), true},
      // An overlong '/' is no separator, and no other malformed form reads.
      {"overlong slash", "/a\xc0\xaf" "b", "/a" + esc(0xc0) + esc(0xaf) + "b", text("/aﾀｯb"), true},
      {"surrogate in UTF-8", "/\xed\xa0\x80", "/" + esc(0xed) + esc(0xa0) + esc(0x80), QString(), true},
      {"cut-off character", "/x\xe3\x81", "/x" + esc(0xe3) + esc(0x81), QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString decoded = decodeNativePath(c.bytes);
    EXPECT_EQ(decoded, c.text);
    EXPECT_EQ(encodeNativePath(decoded), c.bytes);
    EXPECT_EQ(holdsRawBytes(decoded), c.raw);
    if (!c.readable.isNull()) {
      EXPECT_EQ(readablePath(decoded), c.readable);
      EXPECT_EQ(readableFileName(decoded), QFileInfo(c.readable).fileName());
    }
  }
}

// Texts Qt gives (dialogs, its own calls) are UTF-8 paths: the lossless text
// of their bytes is the text itself, and a lone surrogate, which no byte
// string gives, goes as U+FFFD.
TEST(NativePaths, QtTextsAreTheirOwnForm) {
  for (const QString& qt : {text("/home/作業/入稿 (1).pdf"), text("relative/ü.png"), QString()}) {
    EXPECT_EQ(encodeNativePath(qt), QFile::encodeName(qt));
    EXPECT_EQ(decodeNativePath(QFile::encodeName(qt)), qt);
    EXPECT_FALSE(holdsRawBytes(qt));
  }
  EXPECT_EQ(encodeNativePath(QString(QChar(0xD800)) + "a"), QByteArray("\xef\xbf\xbd" "a"));
}

// A file with a Shift_JIS name: Qt's own calls miss it; the program's checks,
// its opening and the descriptor handed to a library find it.
TEST(NativePaths, AFileIsFoundAndOpenedByItsBytes) {
  plakato::testing::FixtureDir dir;
  const QByteArray folder = QFile::encodeName(dir.root());
  const QByteArray bytes = folder + "/\x83\x65\x83\x58\x83\x67.pdf";
  ASSERT_TRUE(writeNativeFile(bytes, "%PDF-1.4 sjis"));
  const QString path = decodeNativePath(bytes);

  EXPECT_FALSE(QFileInfo::exists(path));                        // what Qt does with the text
  EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(bytes)));    // and with its own reading
  EXPECT_TRUE(pathExists(path));
  EXPECT_TRUE(isRegularFile(path));
  EXPECT_FALSE(isSpecialFile(path));
  EXPECT_TRUE(regularFileVersion(path).has_value());
  QFile file(path);
  QString reason;
  ASSERT_TRUE(openRegularFile(file, &reason)) << reason.toStdString();
  EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4 sjis"));

  {
    const DescriptorPath handed(path);
    EXPECT_NE(handed.name(), path);
    EXPECT_EQ(readAll(handed.name()), QByteArray("%PDF-1.4 sjis"));
  }
  // A UTF-8 path is handed over as it is; a missing file and a FIFO are not
  // opened (a FIFO would block whoever opened it).
  EXPECT_EQ(DescriptorPath(dir.path("plain.pdf")).name(), dir.path("plain.pdf"));
  const QString missing = decodeNativePath(folder + "/gone\xff.pdf");
  EXPECT_EQ(DescriptorPath(missing).name(), missing);
  EXPECT_FALSE(pathExists(missing));
  const QByteArray fifo = folder + "/fifo\x83\x65";
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  EXPECT_EQ(DescriptorPath(decodeNativePath(fifo)).name(), decodeNativePath(fifo));
  EXPECT_TRUE(isSpecialFile(decodeNativePath(fifo)));
}

// A relative argument is taken from the working folder, read as bytes too.
TEST(NativePaths, AbsoluteFromTheWorkingFolderBytes) {
  plakato::testing::FixtureDir dir;
  const QByteArray folder = QFile::encodeName(dir.root()) + "/\x8e\xca\x90\x5e";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const QByteArray before = QFile::encodeName(QDir::currentPath());
  ASSERT_EQ(::chdir(folder.constData()), 0);
  const QString relative = absoluteNativePath("sub/../a\x83\x65.pdf");
  const QString absolute = absoluteNativePath("/x/./y/\x83\x65.pdf");
  ASSERT_EQ(::chdir(before.constData()), 0);
  EXPECT_EQ(encodeNativePath(relative), folder + "/a\x83\x65.pdf");
  EXPECT_EQ(encodeNativePath(absolute), QByteArray("/x/y/\x83\x65.pdf"));
}

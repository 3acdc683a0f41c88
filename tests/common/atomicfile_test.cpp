// Replacing a file in one step: on a full disk (a file-size limit) nothing is
// lost, nothing is left behind, and the system's reason is given.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomicfile.h"
#include "common/nativepaths.h"
#include "support/fixtures.h"
#include "support/specialfiles.h"

using namespace plakato;
using plakato::testing::FileSizeLimit;
using plakato::testing::folderEntries;
using plakato::testing::fileTooLargeReason;

namespace {

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The names in the folder whose path is these bytes, as bytes, sorted.
QList<QByteArray> namesIn(const QByteArray& folder) {
  QList<QByteArray> names;
  if (DIR* dir = ::opendir(folder.constData())) {
    while (const dirent* entry = ::readdir(dir)) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != "..") names << name;
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The content of the file whose path is these bytes.
QByteArray contentsOf(const QByteArray& path) {
  QFile file;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return "<cannot open>";
  return file.readAll();
}

}  // namespace

// New content larger than the disk takes: small writes (which a buffered
// writer would only fail at its final flush) and large ones.
TEST(AtomicFile, AFullDiskLeavesThePreviousFileAndNoTemporaryFile) {
  for (const qsizetype size : {qsizetype(3000), qsizetype(20000), qsizetype(300000)}) {
    SCOPED_TRACE(size);
    QTemporaryDir dir;
    const QString path = dir.filePath("sizelist.xml");
    const QByteArray previous = "the previous content";
    put(path, previous);
    QString error;
    bool written = true;
    {
      FileSizeLimit full(1000);
      written = writeFileAtomically(path, QByteArray(size, 'x'), &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, fileTooLargeReason());
    EXPECT_EQ(contents(path), previous);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"sizelist.xml"});
  }
}

TEST(AtomicFile, AFirstWriteOnAFullDiskMakesNoFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tmplist.xml");
  QString error;
  {
    FileSizeLimit full(0);
    EXPECT_FALSE(writeFileAtomically(path, "<pdf-plakato/>", &error));
  }
  EXPECT_EQ(error, fileTooLargeReason());
  EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

TEST(AtomicFile, WritesInPiecesAndReplacesOnlyAtCommit) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.pdf");
  put(path, "old");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  AtomicFile file(path);
  ASSERT_TRUE(file.open());
  ASSERT_TRUE(file.write("new ", 4));
  ASSERT_TRUE(file.write(QByteArray("content")));
  EXPECT_EQ(contents(path), "old");  // nothing replaced yet
  ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
  EXPECT_EQ(contents(path), "new content");
  // The replaced file's mode is kept.
  const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                      QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  EXPECT_EQ(folderEntries(dir.path()), QStringList{"out.pdf"});
}

TEST(AtomicFile, CancellingOrDroppingKeepsThePreviousFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.indd");
  put(path, "old");
  {
    AtomicFile cancelled(path);
    ASSERT_TRUE(cancelled.open());
    cancelled.write(QByteArray("half"));
    cancelled.cancel();
    EXPECT_FALSE(cancelled.commit());
  }
  {
    AtomicFile dropped(path);
    ASSERT_TRUE(dropped.open());
    dropped.write(QByteArray("half"));
  }
  EXPECT_EQ(contents(path), "old");
  EXPECT_EQ(folderEntries(dir.path()), QStringList{"doc.indd"});
}

TEST(AtomicFile, ALinkKeepsPointingAtTheReplacedFile) {
  QTemporaryDir dir;
  put(dir.filePath("real.xml"), "old");
  ASSERT_TRUE(QFile::link(dir.filePath("real.xml"), dir.filePath("link.xml")));
  ASSERT_TRUE(writeFileAtomically(dir.filePath("link.xml"), "new"));
  EXPECT_TRUE(QFileInfo(dir.filePath("link.xml")).isSymLink());
  EXPECT_EQ(contents(dir.filePath("real.xml")), "new");
}

TEST(AtomicFile, AFolderThatRefusesFilesGivesTheReason) {
  QTemporaryDir dir;
  const QString path = dir.filePath("missing-folder/file.xml");
  QString error;
  EXPECT_FALSE(writeFileAtomically(path, "x", &error));
  EXPECT_EQ(error, qt_error_string(ENOENT));
}

TEST(AtomicFile, MakeFolderCreatesParentsOrSaysWhy) {
  QTemporaryDir dir;
  QString error;
  EXPECT_TRUE(makeFolder(dir.filePath("Velmora/doririvazi"), &error));
  EXPECT_TRUE(QFileInfo(dir.filePath("Velmora/doririvazi")).isDir());
  EXPECT_TRUE(makeFolder(dir.filePath("Velmora/doririvazi"), &error));  // already there
  put(dir.filePath("plain"), "a file where a folder should be");
  EXPECT_FALSE(makeFolder(dir.filePath("plain/doririvazi"), &error));
  EXPECT_EQ(error, qt_error_string(ENOTDIR));
}

// A folder whose name is not UTF-8, held as the program's text of its bytes:
// the file is made, replaced and renamed into place by those bytes, a link
// there followed, a folder made inside it; nothing is left beside it.
TEST(AtomicFile, AFolderNamedInOtherBytesIsWrittenByThem) {
  const struct {
    const char* what;
    QByteArray folder;
  } cases[] = {
      {"Shift_JIS", QByteArray("\x8f\x6f\x97\xcd")},  // 出力
      {"Latin-1", QByteArray("sortie_\xe9")},
      // A UTF-8 name holding a character of the escape range (U+EF8F).
      {"UTF-8 of the escape range", QByteArray("\xee\xbe\x8f")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/' + c.folder;
    ASSERT_EQ(::mkdir(folder.constData(), 0777), 0);
    const QString path = decodeNativePath(folder) + QStringLiteral("/job.pdf");
    ASSERT_TRUE(holdsRawBytes(path));

    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "first", &error)) << error.toStdString();
    EXPECT_EQ(contentsOf(folder + "/job.pdf"), "first");
    ASSERT_TRUE(writeFileAtomically(path, "second", &error)) << error.toStdString();
    EXPECT_EQ(contentsOf(folder + "/job.pdf"), "second");
    {
      AtomicFile file(path);
      ASSERT_TRUE(file.open());
      EXPECT_EQ(file.targetPath(), path);
      ASSERT_TRUE(file.write(QByteArray("third")));
      // The temporary file beside it, read back by its text.
      EXPECT_EQ(contentsOf(encodeNativePath(file.temporaryPath())), "third");
      ASSERT_TRUE(file.commit());
    }
    EXPECT_EQ(contentsOf(folder + "/job.pdf"), "third");
    EXPECT_EQ(namesIn(folder), QList<QByteArray>{"job.pdf"});

    // A link in the folder to a file in it: the file is replaced.
    ASSERT_EQ(::symlink("job.pdf", (folder + "/link.pdf").constData()), 0);
    ASSERT_TRUE(writeFileAtomically(decodeNativePath(folder + "/link.pdf"), "through the link", &error));
    struct stat link {};
    ASSERT_EQ(::lstat((folder + "/link.pdf").constData(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(contentsOf(folder + "/job.pdf"), "through the link");

    ASSERT_TRUE(makeFolder(decodeNativePath(folder + "/" + c.folder), &error)) << error.toStdString();
    struct stat made {};
    EXPECT_EQ(::stat((folder + "/" + c.folder).constData(), &made), 0);
    EXPECT_TRUE(S_ISDIR(made.st_mode));
    QList<QByteArray> expected{c.folder, "job.pdf", "link.pdf"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
  }
}

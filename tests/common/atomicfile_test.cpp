// Replacing a file in one step: on a full disk (a file-size limit) nothing is
// lost, nothing is left behind, and the system's reason is given.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/atomicfile.h"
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

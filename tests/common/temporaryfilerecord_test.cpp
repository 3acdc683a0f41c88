// The record of temporary files: a file being written is listed until it is
// renamed over its target or removed; one a kill left behind is removed by
// the next start's sweep, and nothing else ever is.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/atomicfile.h"
#include "common/temporaryfilerecord.h"
#include "support/fixtures.h"

using namespace plakato;
using plakato::testing::folderEntries;

namespace {

// A record folder of the test's own, switched off again afterwards.
class TemporaryFileRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(target()));
    setTemporaryFileRecordFolder(record());
  }
  void TearDown() override { setTemporaryFileRecordFolder(QString()); }

  QString record() const { return dir.filePath("settings/temporary-files"); }
  QString target() const { return dir.filePath("pdf"); }
  QStringList entries() const { return folderEntries(record()); }

  // An entry as a writer that was killed leaves it.
  void writeEntry(const QString& name, const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(record()));
    QFile file(QDir(record()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  void put(const QString& path, const QByteArray& bytes = "kept") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir;
};

TEST_F(TemporaryFileRecord, AFileIsListedOnlyWhileItIsWritten) {
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "cancelled");
    AtomicFile file(QDir(target()).filePath("job.pdf"));
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("%PDF-1.6\n"));
    EXPECT_EQ(entries().size(), 1);
    EXPECT_TRUE(isTemporaryFileName(QFile::encodeName(QFileInfo(file.temporaryPath()).fileName())));
    if (committed) {
      ASSERT_TRUE(file.commit());
    } else {
      file.cancel();
    }
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(folderEntries(target()), committed ? QStringList{"job.pdf"} : QStringList{});
    QFile::remove(QDir(target()).filePath("job.pdf"));
  }
  // A failed write is gone from the record with its temporary file.
  EXPECT_FALSE(writeFileAtomically(dir.filePath("no-such-folder/job.pdf"), "x"));
  EXPECT_TRUE(entries().isEmpty());
}

// A writer killed half-way (as SIGKILL ends the program during an export):
// its hidden temporary file is left, and the next start's sweep removes it
// and its entry, and nothing else.
TEST_F(TemporaryFileRecord, AFileAKillLeftIsRemovedByTheNextSweep) {
  put(QDir(target()).filePath("job.pdf"), "the previous export");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile file(QDir(target()).filePath("job.pdf"));
    if (file.open() && file.write(QByteArray(100000, 'x'))) ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer did not get as far as its temporary file";
  const QStringList left = folderEntries(target());
  ASSERT_EQ(left.size(), 2) << left.join(", ").toStdString();
  const QString leftover = left.filter(QStringLiteral(".job.pdf.")).value(0);
  ASSERT_FALSE(leftover.isEmpty());
  ASSERT_EQ(entries().size(), 1);

  const QStringList removed = removeLeftoverTemporaryFiles(record());
  EXPECT_EQ(removed, QStringList{QDir(target()).filePath(leftover)});
  EXPECT_EQ(folderEntries(target()), QStringList{"job.pdf"});
  EXPECT_TRUE(entries().isEmpty());
  QFile previous(QDir(target()).filePath("job.pdf"));
  ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
  EXPECT_EQ(previous.readAll(), "the previous export");
}

// A file another process (or this one) is still writing keeps its entry and
// its file: its writer holds the entry's lock.
TEST_F(TemporaryFileRecord, AFileStillBeingWrittenIsLeftAlone) {
  AtomicFile file(QDir(target()).filePath("sizelist.xml"));
  ASSERT_TRUE(file.open());
  EXPECT_TRUE(removeLeftoverTemporaryFiles(record()).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(file.temporaryPath()));
  EXPECT_EQ(entries().size(), 1);
  ASSERT_TRUE(file.write("<sizes/>") && file.commit());
  EXPECT_TRUE(entries().isEmpty());
}

// Entries whose writer has ended but which name something that is not one
// of our temporary files: nothing is deleted, the entries go.
TEST_F(TemporaryFileRecord, NothingButATemporaryFileNamedByItsEntryIsEverDeleted) {
  const QByteArray folder = QFile::encodeName(target());
  put(QDir(target()).filePath("notes.txt"));
  put(QDir(target()).filePath(".job.pdf.AbCd1234"));  // the pattern, but in another folder than named below
  put(dir.filePath(".linked.pdf.Zz9Zz9Zz"));
  ASSERT_TRUE(QFile::link(dir.filePath(".linked.pdf.Zz9Zz9Zz"), QDir(target()).filePath(".link.pdf.Ab12Cd34")));
  ASSERT_TRUE(QDir().mkpath(QDir(target()).filePath(".folder.pdf.Qw12Er34")));
  struct Case {
    const char* name;
    QByteArray text;
  };
  const Case cases[] = {
      {"a name without the pattern", folder + '\0' + "notes.txt" + '\0'},
      {"a pattern of seven letters", folder + '\0' + ".job.pdf.AbCd123" + '\0'},
      {"a path for a name", folder + '\0' + "../pdf/.job.pdf.AbCd1234" + '\0'},
      {"the file in another folder", QFile::encodeName(dir.path()) + '\0' + ".job.pdf.AbCd1234" + '\0'},
      {"a relative folder", QByteArray("pdf") + '\0' + ".job.pdf.AbCd1234" + '\0'},
      {"a link", folder + '\0' + ".link.pdf.Ab12Cd34" + '\0'},
      {"a folder", folder + '\0' + ".folder.pdf.Qw12Er34" + '\0'},
  };
  int n = 0;
  for (const Case& c : cases) writeEntry(QStringLiteral("entry%1").arg(++n), c.text);

  EXPECT_TRUE(removeLeftoverTemporaryFiles(record()).isEmpty());
  EXPECT_EQ(folderEntries(target()),
            (QStringList{".folder.pdf.Qw12Er34", ".job.pdf.AbCd1234", ".link.pdf.Ab12Cd34", "notes.txt"}));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(".linked.pdf.Zz9Zz9Zz")));
  EXPECT_TRUE(entries().isEmpty());
}

// An entry that is not whole was cut short before its temporary file was
// made, or is being written at this moment: it goes once it is old.
TEST_F(TemporaryFileRecord, AnUnfinishedEntryGoesOnlyWhenItIsOld) {
  writeEntry("young", QFile::encodeName(target()));
  writeEntry("old", QFile::encodeName(target()));
  const QByteArray old = QFile::encodeName(QDir(record()).filePath("old"));
  struct timeval times[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
  ASSERT_EQ(::utimes(old.constData(), times), 0);
  EXPECT_TRUE(removeLeftoverTemporaryFiles(record()).isEmpty());
  EXPECT_EQ(entries(), QStringList{"young"});
}

TEST(TemporaryFileNames, OnlyAtomicFilesOwnPatternCounts) {
  struct Case {
    QByteArray name;
    bool temporary;
  };
  const Case cases[] = {
      {".job.pdf.AbCd1234", true},
      {".a.12345678", true},
      {"." + QByteArray(200, 'n') + ".abcdefgh", true},
      {"." + QByteArray(201, 'n') + ".abcdefgh", false},
      {"job.pdf.AbCd1234", false},
      {"..AbCd1234", false},
      {".job.pdf.AbCd12-4", false},
      {".job.pdf.AbCd12345", false},
      {".job.pdf-AbCd1234", false},
      {".a/b.AbCd1234", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isTemporaryFileName(c.name), c.temporary) << c.name.constData();
}

}  // namespace

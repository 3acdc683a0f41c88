// Only regular files are read: a FIFO, a device or a folder is refused at
// once, never waited for; a regular file's version follows its changes.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "common/regularfile.h"
#include "support/specialfiles.h"
#include "support/unwritablefolder.h"

using namespace plakato;
using plakato::testing::Fifo;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

TEST(RegularFile, OnlyRegularFilesAreOpened) {
  QTemporaryDir dir;
  {
    QFile file(dir.filePath("plain.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<pdf-plakato/>");
  }
  Fifo fifo(dir.filePath("fifo.xml"));
  ASSERT_TRUE(fifo.made());
  ASSERT_TRUE(QFile::link(dir.filePath("plain.xml"), dir.filePath("link.xml")));
  ASSERT_TRUE(QFile::link(dir.filePath("fifo.xml"), dir.filePath("fifolink.xml")));

  struct Case {
    QString path;
    bool regular;
    bool special;
    QString reason;  // empty: opened
  };
  const Case cases[] = {
      {dir.filePath("plain.xml"), true, false, {}},
      {dir.filePath("link.xml"), true, false, {}},
      {dir.filePath("fifo.xml"), false, true, notRegularFileReason()},
      {dir.filePath("fifolink.xml"), false, true, notRegularFileReason()},
      {dir.path(), false, true, notRegularFileReason()},
      {QStringLiteral("/dev/null"), false, true, notRegularFileReason()},
      {dir.filePath("missing.xml"), false, false, qt_error_string(ENOENT)},
      {QString(), false, false, qt_error_string(ENOENT)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    EXPECT_EQ(isRegularFile(c.path), c.regular);
    EXPECT_EQ(isSpecialFile(c.path), c.special);
    EXPECT_EQ(regularFileVersion(c.path).has_value(), c.regular);
    QFile file(c.path);
    QString reason;
    const bool opened = openRegularFile(file, &reason);
    EXPECT_EQ(opened, c.reason.isEmpty());
    EXPECT_EQ(reason, c.reason);
    if (opened) {
      EXPECT_EQ(file.readAll(), QByteArray("<pdf-plakato/>"));
    }
  }
  // The FIFO was never opened to be read: nobody waited on it for a writer
  // (how long its refusal takes: bench/waits.sh).
  EXPECT_FALSE(fifo.releasedAReader());
}

// Why a source cannot be read now, in the words the run's message names a
// page left out with: gone (whatever way), no regular file, or the
// system's reason; nothing when it can be read.
TEST(RegularFile, WhyASourceCannotBeRead) {
  QTemporaryDir dir;
  const QString plain = dir.filePath("plain.pdf");
  writeFile(plain, "%PDF-1.4");
  Fifo fifo(dir.filePath("fifo.pdf"));
  ASSERT_TRUE(fifo.made());
  const std::pair<QString, QString> cases[] = {
      {plain, QString()},
      {dir.filePath("gone.pdf"), kMissingFileReason},
      {dir.filePath("gone/a.pdf"), kMissingFileReason},
      {plain + QStringLiteral("/a.pdf"), kMissingFileReason},  // a file where a folder was
      {QString(), kMissingFileReason},
      {dir.path(), kNotRegularFileReason},
      {dir.filePath("fifo.pdf"), kNotRegularFileReason},
      {QStringLiteral("/dev/null"), kNotRegularFileReason},
  };
  for (const auto& [path, reason] : cases) {
    EXPECT_EQ(unreadableFileReason(path), reason) << path.toStdString();
  }
  EXPECT_FALSE(fifo.releasedAReader());

  plakato::testing::UnreadableFile locked(plain);
  if (!locked.active()) {
    GTEST_SKIP() << "the file's permissions cannot be taken away here";
  }
  EXPECT_EQ(unreadableFileReason(plain), QStringLiteral("アクセス権がありません（") +
                                             QString::fromUtf8(strerrordesc_np(EACCES)) + QStringLiteral("）"));
}

// A file's version is its size and its times: the same file looked at twice
// gives the same version, through a link too; new content or a new time gives
// another.
TEST(RegularFile, AVersionChangesWithTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("source.pdf");
  writeFile(path, "%PDF-1.4");
  ASSERT_TRUE(QFile::link(path, dir.filePath("link.pdf")));
  const std::optional<FileVersion> first = regularFileVersion(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 8);
  EXPECT_EQ(regularFileVersion(path), first);
  EXPECT_EQ(regularFileVersion(dir.filePath("link.pdf")), first);

  const QDateTime then(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(then, QFileDevice::FileModificationTime));
  }
  const std::optional<FileVersion> touched = regularFileVersion(path);
  ASSERT_TRUE(touched);
  EXPECT_NE(touched, first);
  EXPECT_EQ(touched->modifiedNs, then.toMSecsSinceEpoch() * 1'000'000);

  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n");
  }
  EXPECT_EQ(regularFileVersion(path)->size, 9);
}

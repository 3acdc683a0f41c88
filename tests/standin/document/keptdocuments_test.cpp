// Documents a quit keeps: the names they are kept under never leave their
// folder, nothing already there is written over, and what is kept opens
// again whole.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

#include <sys/stat.h>

#include "common/nativepaths.h"
#include "common/regularfile.h"
#include "standin/composedscripts.h"
#include "standin/fakeexporter.h"
#include "standin/document/documentcommands.h"
#include "standin/document/documentfile.h"
#include "standin/document/keptdocuments.h"
#include "standin/script/standinrunner.h"
#include "support/fixtures.h"
#include "support/memorylimit.h"
#include "support/qtprinters.h"
#include "support/specialfiles.h"
#include "support/unwritablefolder.h"
#include "support/standinapplication.h"

namespace plakato::standin {
namespace {

using namespace testing;

TEST(KeptDocuments, FileNamesNeverLeaveTheirFolder) {
  struct Case {
    const char* name;
    QString documentName;
    QString expected;
  };
  const QString longName = QString(300, QChar(0x3042));  // あ, three bytes each
  const Case cases[] = {
      {"untitled", QStringLiteral("名称未設定-1"), QStringLiteral("名称未設定-1.indd")},
      {"saved name keeps one extension", QStringLiteral("job.indd"), QStringLiteral("job.indd")},
      {"extension in capitals", QStringLiteral("Job.INDD"), QStringLiteral("Job.indd")},
      {"other extension stays", QStringLiteral("job.pdf"), QStringLiteral("job.pdf.indd")},
      {"parent folders", QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd.indd")},
      {"absolute path", QStringLiteral("/tmp/x"), QStringLiteral("_tmp_x.indd")},
      {"backslashes and colons", QStringLiteral("a\\b:c*d?e\"f<g>h|i"), QStringLiteral("a_b_c_d_e_f_g_h_i.indd")},
      {"control characters", QStringLiteral("a\nb\tc") + QChar(0) + QStringLiteral("d"),
       QStringLiteral("a_b_c_d.indd")},
      {"dot", QStringLiteral("."), QStringLiteral("名称未設定.indd")},
      {"dot dot", QStringLiteral(".."), QStringLiteral("名称未設定.indd")},
      {"hidden", QStringLiteral(".hidden"), QStringLiteral("hidden.indd")},
      {"blanks", QStringLiteral("   "), QStringLiteral("名称未設定.indd")},
      {"empty", QString(), QStringLiteral("名称未設定.indd")},
      {"only the extension", QStringLiteral(".indd"), QStringLiteral("名称未設定.indd")},
      {"long", longName, QString(66, QChar(0x3042)) + QStringLiteral(".indd")},
      // The name of a file named in Shift_JIS, as the program holds its bytes.
      {"Shift_JIS bytes", decodeNativePath("\x83\x65\x83\x58\x83\x67.indd"), QStringLiteral("テスト.indd")},
  };
  for (const Case& c : cases) {
    const QString name = documentFileName(c.documentName);
    EXPECT_EQ(name, c.expected) << c.name;
    EXPECT_FALSE(name.contains(u'/')) << c.name;
    EXPECT_LE(name.toUtf8().size(), 255) << c.name;
    EXPECT_EQ(QFileInfo(QDir(QStringLiteral("/kept")).filePath(name)).absolutePath(), "/kept") << c.name;
  }
  // A character outside the basic plane is never split at the length limit.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x84");  // four bytes, two UTF-16 units
  const QString cut = documentFileName(QStringLiteral("ab") + emoji.repeated(60));
  EXPECT_EQ(cut, QStringLiteral("ab") + emoji.repeated(49) + QStringLiteral(".indd"));
}

class KeepUnsaved : public ::testing::Test {
 protected:
  Document& makeDocument(int pages) {
    EXPECT_EQ(runner.run(singlePageDocumentScript(pages, 210, 297, 3)), "true");
    return *app.activeDocument;
  }
  QString folder() const { return dir.path("unsaved-documents"); }
  QStringList keptNames() const {
    QStringList names;
    for (const QFileInfo& file : keptDocumentFiles(folder())) names << file.fileName();
    names.sort();
    return names;
  }

  plakato::testing::FixtureDir dir;
  plakato::testing::StandInApplication app;
  FakeExporter exporter;
  StandInRunner runner{app, exporter};
};

TEST_F(KeepUnsaved, OnlyUnsavedDocumentsAreKeptEachUnderItsOwnName) {
  Document& untitled = makeDocument(3);
  Document& saved = makeDocument(2);
  Document& changed = makeDocument(4);
  Document& hostile = makeDocument(1);
  QString error;
  ASSERT_TRUE(saveDocumentAs(app, saved, dir.path("saved.indd"), &error));
  ASSERT_TRUE(saveDocumentAs(app, changed, dir.path("changed.indd"), &error));
  changed.setPagesPerDocument(6);
  hostile.name = QStringLiteral("../escape");
  // A document kept at an earlier quit is never written over.
  ASSERT_TRUE(QDir().mkpath(folder()));
  QFile earlier(QDir(folder()).filePath(QStringLiteral("名称未設定-1.indd")));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();

  EXPECT_EQ(unsavedDocuments(app), (QList<const Document*>{&untitled, &changed, &hostile}));
  const KeepReport report = keepUnsavedDocuments(app, folder());
  EXPECT_EQ(report.keptFiles, (QStringList{"名称未設定-1 2.indd", "changed.indd", "_escape.indd"}));
  EXPECT_TRUE(report.failures.isEmpty()) << report.failures.join(", ").toStdString();
  EXPECT_EQ(keptNames(), (QStringList{"_escape.indd", "changed.indd", "名称未設定-1 2.indd", "名称未設定-1.indd"}));
  EXPECT_FALSE(QFileInfo::exists(dir.path("escape.indd")));
  QFile again(earlier.fileName());
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), "earlier");

  // Each opens again with its pages; the documents themselves are untouched.
  const auto reopened = DocumentFile::load(QDir(folder()).filePath("changed.indd"), &error);
  ASSERT_TRUE(reopened) << error.toStdString();
  EXPECT_EQ(reopened->spreads(), changed.spreads());
  EXPECT_EQ(changed.filePath, dir.path("changed.indd"));
  EXPECT_TRUE(changed.hasUnsavedChanges());

  EXPECT_EQ(keptDocumentsMessage(report),
            QStringLiteral("保存されていない書類（3件）を次のフォルダに保存しました：\n") + folder() +
                QStringLiteral("\n名称未設定-1 2.indd\nchanged.indd\n_escape.indd"));
}

// Without a person a quit keeps the work that exists nowhere else, and what
// the operator asked to be saved when the save failed.
TEST_F(KeepUnsaved, WithoutAPersonWorkFoundNowhereElseAndFailedSavesAreKept) {
  struct Case {
    const char* name;
    bool placed;
    bool exported;
    bool changedAfterExport;
    QString saveTo;  // empty: no save asked for
    QString line;    // the message's line on the document (kept or left out), the name following it
    QString detail;  // the line after the name, when there is one
  };
  plakato::testing::writeNumberedPdf(dir.path("a.pdf"), 1);
  QFile plainFile(dir.path("file"));
  ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
  plainFile.close();
  const QString unwritable = dir.path("file/job.indd");  // below a plain file: not even root writes there
  const QString kept = QStringLiteral("保存されていない書類（1件）を次のフォルダに保存しました：");
  const QString notSaved = QStringLiteral("次の書類は指定の保存先に保存できなかったため、上のフォルダに保存しました：");
  const QString exportedLine = QStringLiteral("次の書類はPDFに書き出し済みのため、保存しませんでした：");
  const QString emptyLine = QStringLiteral("次の書類は何も配置されていないため、保存しませんでした：");
  const Case cases[] = {
      {"not exported", true, false, false, QString(), kept, QString()},
      {"exported as it is", true, true, false, QString(), exportedLine, QString()},
      {"changed after the export", true, true, true, QString(), kept, QString()},
      {"exported, the save failed", true, true, false, unwritable, kept,
       notSaved + QStringLiteral("\n名称未設定-1.indd（%1）").arg(unwritable)},
      {"exported, saved", true, true, false, dir.path("job.indd"), QString(), QString()},
      {"nothing placed, the save failed", false, true, false, unwritable, emptyLine, QString()},
  };
  for (const Case& c : cases) {
    plakato::testing::StandInApplication application;  // each its own, so that each document is 名称未設定-1
    StandInRunner run{application, exporter};
    ASSERT_EQ(run.run(singlePageDocumentScript(1, 210, 297, 3)), "true") << c.name;
    if (c.placed) {
      ASSERT_EQ(run.run(placementScript(placementRequest(dir.path("a.pdf")))), "true") << c.name;
    }
    if (c.exported) {
      ASSERT_EQ(run.run(exportScript(dir.path("job.pdf"), kPresetPress)), "true") << c.name;
    }
    if (c.changedAfterExport) application.activeDocument->setPageSize(100, 100);
    if (!c.saveTo.isEmpty()) {
      const bool saves = c.saveTo != unwritable;
      EXPECT_EQ(run.run(saveScript(c.saveTo)), saves ? "true" : "false") << c.name;
    }

    const KeepReport report = keepUnsavedDocuments(application, folder(), KeepChoice::WorkFoundNowhereElse);
    const QStringList lines = keptDocumentsMessage(report).split(u'\n', Qt::SkipEmptyParts);
    const bool keeps = c.line == kept;
    EXPECT_EQ(keptNames(), keeps ? QStringList{"名称未設定-1.indd"} : QStringList()) << c.name;
    if (c.line.isEmpty()) {
      EXPECT_TRUE(lines.isEmpty()) << c.name << ": " << lines.join(" | ").toStdString();
    } else if (keeps) {
      EXPECT_EQ(lines.mid(0, 3), (QStringList{kept, folder(), "名称未設定-1.indd"})) << c.name;
      EXPECT_EQ(lines.mid(3).join(u'\n'), c.detail) << c.name;
    } else {
      EXPECT_EQ(lines, (QStringList{c.line, "名称未設定-1"})) << c.name;
    }
    QDir(folder()).removeRecursively();
    QFile::remove(dir.path("job.indd"));
  }
}

// A document kept under a numbered name because an earlier one took its
// name: the line on its failed save names the same file as the list above it.
TEST_F(KeepUnsaved, AFailedSaveIsNamedByTheFileItWasKeptIn) {
  plakato::testing::writeNumberedPdf(dir.path("a.pdf"), 1);
  QFile plainFile(dir.path("file"));
  ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
  plainFile.close();
  const QString unwritable = dir.path("file/job.indd");
  ASSERT_TRUE(QDir().mkpath(folder()));
  QFile earlier(QDir(folder()).filePath(QStringLiteral("名称未設定-1.indd")));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.close();
  makeDocument(1);
  ASSERT_EQ(runner.run(placementScript(placementRequest(dir.path("a.pdf")))), "true");
  ASSERT_EQ(runner.run(saveScript(unwritable)), "false");

  const KeepReport report = keepUnsavedDocuments(app, folder(), KeepChoice::WorkFoundNowhereElse);
  EXPECT_EQ(report.keptFiles, QStringList{"名称未設定-1 2.indd"});
  EXPECT_EQ(keptDocumentsMessage(report),
            QStringLiteral("保存されていない書類（1件）を次のフォルダに保存しました：\n") + folder() +
                QStringLiteral("\n名称未設定-1 2.indd\n"
                               "次の書類は指定の保存先に保存できなかったため、上のフォルダに保存しました：\n"
                               "名称未設定-1 2.indd（%1）")
                    .arg(unwritable));
}

// Documents saved, or to be saved, in folders named in Shift_JIS: the save
// goes there by the path's bytes; what is kept takes the readable name, and
// the message names the failed save's path readably.
TEST_F(KeepUnsaved, NamesInShiftJisAreKeptAndToldReadably) {
  const QByteArray out = encodeNativePath(dir.root()) + "/\x8f\x6f\x97\xcd";  // 出力
  ASSERT_EQ(::mkdir(out.constData(), 0777), 0);
  const QString savedPath = decodeNativePath(out + "/\x83\x65\x83\x58\x83\x67.indd");  // テスト.indd
  const QString missing = decodeNativePath(encodeNativePath(dir.root()) + "/\x96\xa2/job.indd");  // 未/job.indd
  plakato::testing::writeNumberedPdf(dir.path("a.pdf"), 1);

  Document& saved = makeDocument(2);
  QString error;
  ASSERT_TRUE(saveDocumentAs(app, saved, savedPath, &error)) << error.toStdString();
  ASSERT_TRUE(isRegularFile(savedPath));
  saved.setPagesPerDocument(4);
  makeDocument(1);
  ASSERT_EQ(runner.run(placementScript(placementRequest(dir.path("a.pdf")))), "true");
  ASSERT_EQ(runner.run(saveScript(missing)), "false");

  const KeepReport report = keepUnsavedDocuments(app, folder());
  EXPECT_EQ(report.keptFiles, (QStringList{"テスト.indd", "名称未設定-2.indd"}));
  EXPECT_EQ(keptNames(), (QStringList{"テスト.indd", "名称未設定-2.indd"}));
  const auto reopened = DocumentFile::load(QDir(folder()).filePath("テスト.indd"), &error);
  ASSERT_TRUE(reopened) << error.toStdString();
  EXPECT_EQ(reopened->pageCount(), saved.pageCount());
  const QString message = keptDocumentsMessage(report);
  EXPECT_TRUE(message.endsWith(QStringLiteral("名称未設定-2.indd（%1）").arg(dir.root() + QStringLiteral("/未/job.indd"))))
      << message.toStdString();
  EXPECT_FALSE(holdsRawBytes(message)) << message.toStdString();
}

TEST_F(KeepUnsaved, ADocumentOpenedFromTheFolderGoesBackIntoItsOwnFile) {
  makeDocument(2);
  KeepReport first = keepUnsavedDocuments(app, folder());
  ASSERT_EQ(first.keptFiles, QStringList{"名称未設定-1.indd"});
  app.closeDocument(app.activeDocument);

  QString error;
  Document* reopened = openDocumentFile(app, QDir(folder()).filePath("名称未設定-1.indd"), &error);
  ASSERT_NE(reopened, nullptr) << error.toStdString();
  EXPECT_TRUE(unsavedDocuments(app).isEmpty()) << "unchanged since it was opened";
  reopened->setPagesPerDocument(5);
  const KeepReport second = keepUnsavedDocuments(app, folder());
  EXPECT_EQ(second.keptFiles, QStringList{"名称未設定-1.indd"});
  EXPECT_EQ(keptNames(), QStringList{"名称未設定-1.indd"});
  const auto loaded = DocumentFile::load(QDir(folder()).filePath("名称未設定-1.indd"), &error);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->pageCount(), 5);
}

TEST_F(KeepUnsaved, NothingToKeepWritesNothingAndSaysNothing) {
  const KeepReport report = keepUnsavedDocuments(app, folder());
  EXPECT_TRUE(report.empty());
  EXPECT_TRUE(keptDocumentsMessage(report).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folder()));
}

TEST_F(KeepUnsaved, WhatCannotBeKeptIsNamedWithTheReason) {
  makeDocument(2);
  ASSERT_TRUE(QDir().mkpath(folder()));
  plakato::testing::UnwritableFolder unwritable(folder());
  if (!unwritable.active()) GTEST_SKIP() << "the folder cannot be made unwritable here";
  const KeepReport report = keepUnsavedDocuments(app, folder());
  EXPECT_TRUE(report.keptFiles.isEmpty());
  ASSERT_EQ(report.failures.size(), 1);
  EXPECT_TRUE(report.failures[0].startsWith(QStringLiteral("名称未設定-1（"))) << report.failures[0].toStdString();
  EXPECT_GT(report.failures[0].size(), QStringLiteral("名称未設定-1（）").size()) << "a reason is given";
  EXPECT_TRUE(keptDocumentsMessage(report).startsWith(QStringLiteral("次の書類は保存できませんでした：\n")));
}

// A quit after a run that ran out of memory: keeping the document must not
// need much memory itself. Its text goes to the file a piece at a time, so a
// document whose whole text would not fit in what is left is kept all the
// same, and opens again whole.
TEST_F(KeepUnsaved, AHugeDocumentIsKeptWithLittleMemoryLeft) {
  Document& document = makeDocument(1);
  // 5,000 placed frames whose text comes to about 45 MB (one long path,
  // shared by every frame, so the test itself holds little).
  const QString path = QStringLiteral("/jobs/") + QString(9000, u'p') + QStringLiteral(".pdf");
  Frame frame;
  frame.bounds = Bounds{0, 0, 297, 210};
  frame.graphic = PlacedGraphic{};
  frame.graphic->file = path;
  for (int i = 0; i < 5000; ++i) document.addFrame(0, frame);
  constexpr qint64 kHeadroom = 24 << 20;
  // The same headroom cannot hold the document's text in one piece...
  EXPECT_EQ(plakato::testing::runWithMemoryHeadroom(kHeadroom,
                                                    [&] {
                                                      try {
                                                        return DocumentFile::serialize(document).size() > 0 ? 0 : 1;
                                                      } catch (const std::bad_alloc&) {
                                                        return 3;
                                                      }
                                                    }),
            3);
  // ...but the document is kept within it.
  const int kept = plakato::testing::runWithMemoryHeadroom(kHeadroom, [&] {
    const KeepReport report = keepUnsavedDocuments(app, folder());
    return report.keptFiles.size() == 1 && report.failures.isEmpty() ? 0 : 1;
  });
  EXPECT_EQ(kept, 0);
  ASSERT_EQ(keptNames(), QStringList{"名称未設定-1.indd"});
  QString error;
  const auto reopened = DocumentFile::load(QDir(folder()).filePath("名称未設定-1.indd"), &error);
  ASSERT_TRUE(reopened) << error.toStdString();
  EXPECT_EQ(reopened->spreads(), document.spreads());
}

// When nothing can be kept, the folder made for it goes again: no empty
// folder says the documents are there, and the message names them.
TEST_F(KeepUnsaved, AFolderMadeForNothingKeptIsRemoved) {
  makeDocument(2);
  KeepReport report;
  {
    plakato::testing::FileSizeLimit full(0);
    report = keepUnsavedDocuments(app, folder());
  }
  EXPECT_TRUE(report.keptFiles.isEmpty());
  ASSERT_EQ(report.failures.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(folder()));
  EXPECT_TRUE(keptDocumentsMessage(report).startsWith(QStringLiteral("次の書類は保存できませんでした：\n名称未設定-1（")));
}

TEST_F(KeepUnsaved, OnlyKeptDocumentFilesAreListedNewestFirst) {
  ASSERT_TRUE(QDir().mkpath(folder() + "/folder.indd"));
  auto write = [&](const QString& name, const QDateTime& when) {
    QFile file(QDir(folder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.setFileTime(when, QFileDevice::FileModificationTime);
  };
  const QDateTime now = QDateTime::currentDateTime();
  write("old.indd", now.addDays(-2));
  write("new.indd", now.addDays(-1));
  write("notes.txt", now);
  QFile::link(QDir(folder()).filePath("new.indd"), QDir(folder()).filePath("link.indd"));
  QStringList listed;
  for (const QFileInfo& file : keptDocumentFiles(folder())) listed << file.fileName();
  EXPECT_EQ(listed, (QStringList{"new.indd", "old.indd"}));
  EXPECT_TRUE(keptDocumentFiles(dir.path("missing")).isEmpty());
}

}  // namespace
}  // namespace plakato::standin

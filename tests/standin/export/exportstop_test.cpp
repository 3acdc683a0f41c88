// An export stopped part-way: by a request to end the program (SIGTERM)
// that arrives at any of its steps, or by an allocation that fails there. It
// fails with its reason, the previous PDF stays as it was, no part of the
// new one is left, and the next export works. Memory that runs short while
// a picture is read leaves that picture out with the memory reason instead.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <functional>
#include <new>

#include "common/termination.h"
#include "standin/export/exportcheckpoints.h"
#include "standin/export/exportdocuments.h"
#include "support/fixtures.h"
#include "support/oddpdfs.h"
#include "support/rasterfixtures.h"
#include "support/tifffixtures.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::folderEntries;

namespace {

struct Step {
  const char* name;
  ExportStep step;
  int occurrence;  // the check point of that step at which it happens, 1-based
  // Memory that runs short there is the picture's: the picture is left out
  // with the memory reason and the export goes on.
  bool pictureLeftOut = false;
};

// Every step part-way through; the file is handed over in blocks of 64 KB,
// the third well inside the file of about a megabyte written here.
const Step kSteps[] = {
    {"announcing", ExportStep::Announcing, 2},
    {"preparing the sources", ExportStep::Preparing, 2},
    {"placing the pages", ExportStep::Placing, 3},
    {"compressing the picture", ExportStep::Compressing, 1, true},
    {"writing the file", ExportStep::Writing, 3},
};

class ExportStop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString pdf = dir.path(QStringLiteral("numbered.pdf"));
    plakato::testing::writeNumberedPdf(pdf, 3);
    // A picture of noise: its samples do not shrink when compressed, so the
    // file takes many blocks to write.
    const QString picture = dir.path(QStringLiteral("photo.png"));
    QImage noise(700, 500, QImage::Format_RGB888);
    quint32 noiseState = 12345;
    for (int y = 0; y < noise.height(); ++y) {
      uchar* line = noise.scanLine(y);
      for (int x = 0; x < noise.width() * 3; ++x) line[x] = uchar((noiseState = noiseState * 1664525u + 1013904223u) >> 24);
    }
    ASSERT_TRUE(noise.save(picture, "PNG"));
    document = pagesDocument(3, 100, 150, 3);
    for (int i = 0; i < 3; ++i) {
      document.editSpreads()[i].frames.append(graphicFrame(2 * i + 1, edges(0, 0, 100, 75), pdf, i + 1));
      document.editSpreads()[i].frames.append(graphicFrame(2 * i + 2, edges(0, 75, 100, 150), picture, 1));
    }
    ASSERT_TRUE(QDir().mkpath(folder()));
  }
  void TearDown() override {
    watchExportCheckPoints({});
    plakato::clearTerminationRequest();
  }
  QString folder() const { return dir.path(QStringLiteral("out")); }
  QString target() const { return QDir(folder()).filePath(QStringLiteral("result.pdf")); }

  // Exports over a previous file, the watcher making `happen` at the step's
  // check point; the error, or empty after a success.
  QString exportWith(const Step& step, const std::function<void()>& happen,
                     QList<plakato::LeftOutPage>* leftOut = nullptr) {
    {
      QFile old(target());
      EXPECT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("previous export");
    }
    int seen = 0;
    watchExportCheckPoints([&](ExportStep at) {
      if (at == step.step && ++seen == step.occurrence) happen();
    });
    QString error;
    const bool exported = exportDocument(document, target(), kPresetPress, &error, leftOut);
    watchExportCheckPoints({});
    EXPECT_GE(seen, step.occurrence) << "the step was never reached that far";
    return exported ? QString() : error;
  }
  void expectPreviousFileAlone() {
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous export"));
    EXPECT_EQ(folderEntries(folder()), QStringList{QStringLiteral("result.pdf")});
  }

  FixtureDir dir;
  Document document;
};

}  // namespace

TEST_F(ExportStop, ARequestToEndAtAnyStepStopsTheExportWithItsReason) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    const QString error = exportWith(step, [] { plakato::noteTerminationRequest(); });
    EXPECT_EQ(error, QStringLiteral("プログラムが終了するため、途中で止めました"));
    expectPreviousFileAlone();
    plakato::clearTerminationRequest();
  }
  // Nothing of a stop stays behind: the same document exports whole.
  QString error;
  EXPECT_TRUE(exportDocument(document, target(), kPresetPress, &error)) << error.toStdString();
}

TEST_F(ExportStop, AnAllocationThatFailsAtAnyStepFailsTheExportWithItsReason) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    QList<plakato::LeftOutPage> leftOut;
    const QString error = exportWith(step, [] { throw std::bad_alloc(); }, &leftOut);
    if (step.pictureLeftOut) {
      EXPECT_EQ(error, QString());
      ASSERT_EQ(leftOut.size(), 1);
      EXPECT_EQ(leftOut[0].file, dir.path(QStringLiteral("photo.png")));
      EXPECT_EQ(leftOut[0].reason, QStringLiteral("メモリが足りないため、画像を読み込めません"));
      continue;
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("メモリが足りないため、書き出しを続けられません"))) << error.toStdString();
    // In the program's words alone: not the library's name for the failure.
    EXPECT_FALSE(error.contains(QStringLiteral("bad_alloc"))) << error.toStdString();
    EXPECT_TRUE(leftOut.isEmpty());
    expectPreviousFileAlone();
  }
  QString error;
  EXPECT_TRUE(exportDocument(document, target(), kPresetPress, &error)) << error.toStdString();
}

// A mark without an appearance is drawn point by point, stroke by stroke,
// each a check point of its preparing: a request to end the program in the
// middle of the drawing of one mark stops it there, and so does an
// allocation that fails there.
TEST(ExportStopWhileDrawing, ARequestToEndOrAFailedAllocationStopsAMarkPartWay) {
  using plakato::testing::DrawnMark;
  const struct {
    const char* name;
    DrawnMark mark;
    int count;  // what a mark of 100,000 points or strokes holds
  } marks[] = {
      {"squiggle", DrawnMark::Squiggle, 100},
      {"ink", DrawnMark::Ink, 100000},
      {"polygon", DrawnMark::Polygon, 100000},
  };
  FixtureDir dir;
  const QString target = dir.path(QStringLiteral("out.pdf"));
  for (const auto& m : marks) {
    SCOPED_TRACE(m.name);
    const QString source = dir.path(QString::fromLatin1(m.name) + QStringLiteral(".pdf"));
    plakato::testing::writeLargeMark(source, m.mark, m.count);
    Document document = pagesDocument(1, 100, 100, 0);
    document.editSpreads()[0].frames.append(graphicFrame(1, edges(0, 0, 100, 100), source, 1));
    // Every point is a check point: far more of them than the one mark.
    int seen = 0;
    watchExportCheckPoints([&](ExportStep at) { seen += at == ExportStep::Preparing; });
    QString error;
    EXPECT_TRUE(exportDocument(document, target, kPresetHighQuality, &error)) << error.toStdString();
    EXPECT_GT(seen, 100000);
    const struct {
      const char* name;
      std::function<void()> happen;
      QString reason;  // the start of the export's error
    } stops[] = {
        {"a request to end", [] { plakato::noteTerminationRequest(); },
         QStringLiteral("プログラムが終了するため、途中で止めました")},
        {"a failed allocation", [] { throw std::bad_alloc(); },
         QStringLiteral("メモリが足りないため、書き出しを続けられません")},
    };
    for (const auto& stop : stops) {
      SCOPED_TRACE(stop.name);
      // Half-way through the mark's points.
      int count = 0;
      watchExportCheckPoints([&](ExportStep at) {
        if (at == ExportStep::Preparing && ++count == 50000) stop.happen();
      });
      error.clear();
      EXPECT_FALSE(exportDocument(document, target, kPresetHighQuality, &error));
      EXPECT_TRUE(error.startsWith(stop.reason)) << error.toStdString();
      plakato::clearTerminationRequest();
    }
    watchExportCheckPoints({});
  }
}

#pragma once
// The engines end to end: a job imposed through the dispatcher, with the
// program's LayoutApplication driving the stand-in page-layout application
// (its runner, its model and its real PDF export), exported as the run
// control exports it, then rendered with poppler and probed.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "engines/dispatcher.h"
#include "enginetesting.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/document/exporter.h"
#include "standin/script/standinrunner.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/standinapplication.h"

namespace plakato::testing {

inline constexpr double kDpi = 100;
inline const QColor kWhite(255, 255, 255);

// A region given in mm as pixels of a page rendered at kDpi.
inline QRectF pixels(const QRectF& mm) {
  const double f = kDpi / 25.4;
  return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f);
}

// The colour around a point given in mm.
inline QColor colourAt(const QImage& image, double xMm, double yMm) {
  return sampleColour(image, mmToPixel(xMm, yMm, kDpi), 3);
}

class EnginesEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApplication(); }

  void SetUp() override {
    session.setRunner(std::make_unique<standin::StandInRunner>(application, *exporter));
    ASSERT_TRUE(session.findApplication());
    ASSERT_EQ(session.applicationName(), standin::Application::kName);
  }

  // A list row of a source file, as the file list holds it.
  static FileListRow row(const QString& path, int page) {
    return FileListRow{QString(), QFileInfo(path).fileName(), QString::number(page), path};
  }

  // One run as the run button makes it: the dispatcher, then the export of
  // the imposed document into the folder of the output settings. The PDF's
  // path; every output passes qpdf --check.
  QString imposeAndExport(Job& job, const QString& preset, const QString& outputName) {
    result = impose(job, layout, sink);
    EXPECT_TRUE(result.imposed);
    OutputSettings output;
    output.presetName = preset;
    output.pdfFolder = dir.root();
    output.askPdfFolder = QStringLiteral("0");
    EXPECT_TRUE(layout.exportPdf(outputName, output));
    const QString path = dir.path(outputName + QStringLiteral(".pdf"));
    QString check;
    EXPECT_TRUE(qpdfCheck(path, &check)) << check.toStdString();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join('\n').toStdString();
    return path;
  }

  // The run began with the busy bar and an empty label, counted every row in
  // order (blank rows too), repainted after each, and ended hidden.
  void expectProgressCounted(int rows) {
    QStringList labels{QString()};
    labels << countedLabels(rows);
    EXPECT_EQ(sink.labels, labels);
    EXPECT_EQ(sink.repaintedLabels, countedLabels(rows).mid(1));
    ASSERT_FALSE(sink.events.isEmpty());
    EXPECT_EQ(sink.events.first(), "show");
    EXPECT_EQ(sink.events.last(), "hide");
    EXPECT_FALSE(sink.visible);
  }

  FixtureDir dir;
  plakato::testing::StandInApplication application;
  std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  LayoutSession session;
  LayoutApplication layout{session};
  RecordingProgress sink;
  ScopedDialogs dialogs;
  EngineResult result;  // of the last imposeAndExport
};

}  // namespace plakato::testing

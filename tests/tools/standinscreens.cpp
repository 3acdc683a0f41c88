// Shows the stand-in's document window with a document imposed by the
// program's own engine, for the screenshots (scripts/screenshot.sh):
//
//   plakato_standinscreens booklet|multiup|failure <work folder>
//
// booklet: an eight-page saddle-stitched booklet of A5 pages (four spreads);
// multiup: sixteen 91 × 55 mm cards, four rows of two on each of two sheets,
// running along the rows, with the frames outlined;
// failure: the booklet, and the window's PDF書出し… to a folder that does not
// exist: its failure message on screen, with Qt's texts in Japanese as the
// program has them.
//
// It writes "ready" once the window shows the document (and, for failure,
// the message is about to open) and then runs until it is ended.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "app/qttranslations.h"
#include "app/startup.h"
#include "app/widgetdialogs.h"
#include "engines/dispatcher.h"
#include "indesign/layoutapplication.h"
#include "indesign/layoutsession.h"
#include "standin/script/standinrunner.h"
#include "standin/ui/documentwindow.h"
#include "standin/ui/spreadpictures.h"
#include "support/fixtures.h"
#include "support/recordingprogress.h"
#include "support/standinapplication.h"

using namespace plakato;
using namespace plakato::testing;

namespace {

struct Sample {
  JobSettings settings;
  int pages = 0;              // of the numbered source
  double pageWidthMm = 0;     // its trim
  double pageHeightMm = 0;
  bool outlines = false;
};

Sample booklet() {
  Sample s{{}, 8, 148, 210, false};
  s.settings.mode = Mode::Booklet;
  s.settings.bookletKind = BookletKind::SaddleStitch;
  s.settings.bookletBinding = BindingSide::Left;
  s.settings.pageWidthMm = QStringLiteral("148");
  s.settings.pageHeightMm = QStringLiteral("210");
  s.settings.bleedMm = QStringLiteral("3");
  return s;
}

Sample multiUp() {
  Sample s{{}, 16, 91, 55, true};
  s.settings.mode = Mode::MultiUp;
  s.settings.multiUpRows = QStringLiteral("4");
  s.settings.multiUpColumns = QStringLiteral("2");
  s.settings.multiUpOrder = MultiUpOrder::Horizontal;
  s.settings.multiUpSides = Sides::OneSided;
  s.settings.pageWidthMm = QStringLiteral("91");
  s.settings.pageHeightMm = QStringLiteral("55");
  s.settings.bleed = Bleed::Off;
  s.settings.bleedMm = QStringLiteral("0");
  return s;
}

// The dialogs on screen, but the export's save dialog answers a path in a
// folder that does not exist.
class UnwritableExportDialogs : public WidgetDialogs {
 public:
  explicit UnwritableExportDialogs(QString path) : path_(std::move(path)) {}
  std::optional<QString> saveFile(const SaveFileRequest&) override { return path_; }

 private:
  QString path_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  const QStringList kinds{QStringLiteral("booklet"), QStringLiteral("multiup"), QStringLiteral("failure")};
  if (args.size() != 2 || !kinds.contains(args[0])) {
    std::fprintf(stderr, "usage: plakato_standinscreens booklet|multiup|failure <work folder>\n");
    return 2;
  }
  applyApplicationLook();
  const bool failure = args[0] == QLatin1String("failure");
  const Sample sample = args[0] == QLatin1String("multiup") ? multiUp() : booklet();
  const QDir work(args[1]);
  const QString source = work.filePath(args[0] + QStringLiteral(".pdf"));
  NumberedPdfOptions options;
  options.trimWidthMm = sample.pageWidthMm;
  options.trimHeightMm = sample.pageHeightMm;
  options.mediaMm = options.cropMm = options.bleedMm = 3;
  options.artInsetMm = 2;
  writeNumberedPdf(source, sample.pages, options);

  plakato::testing::StandInApplication documents;
  const std::unique_ptr<standin::PdfExporter> exporter = standin::makePdfExporter();
  LayoutSession session;
  session.setRunner(std::make_unique<standin::StandInRunner>(documents, *exporter));
  session.setApplicationName(standin::Application::kName);
  DocumentWindow window(documents, *exporter, work.filePath(QStringLiteral("kept")));
  window.resize(820, 560);
  window.findChild<QCheckBox*>(QStringLiteral("frameOutlineCheck"))->setChecked(sample.outlines);

  LayoutApplication layout(session);
  Job job{sample.settings, {}};
  for (int page = 1; page <= sample.pages; ++page) {
    job.rows.append(FileListRow{QString(), QFileInfo(source).fileName(), QString::number(page), source});
  }
  RecordingProgress progress;
  if (!impose(job, layout, progress, standardEngines()).imposed) {
    std::fprintf(stderr, "the %s could not be imposed\n", qPrintable(args[0]));
    return 1;
  }
  window.show();
  window.refresh();
  UnwritableExportDialogs onScreen(work.filePath(QStringLiteral("no such folder/booklet.pdf")));
  if (failure) {
    QCoreApplication::setApplicationName(QStringLiteral("Plakato"));
    installQtTranslations();
    setDialogs(&onScreen);
  }
  // Ready once the pictures are there: they are drawn off the main thread.
  QTimer whenDrawn;
  whenDrawn.setInterval(20);
  QObject::connect(&whenDrawn, &QTimer::timeout, [&window, &whenDrawn, failure] {
    if (!window.pictures()->hasPages()) return;
    whenDrawn.stop();
    std::printf("ready\n");
    std::fflush(stdout);
    if (failure) window.exportActiveDocument();
  });
  whenDrawn.start();
  const int status = QApplication::exec();
  setDialogs(nullptr);
  return status;
}

// A system font is embedded from the bytes it was measured from: a font
// file replaced or removed while an export runs (a package upgrade) changes
// nothing of what it prints. Each export runs in a child process of its own
// that sees the fonts of a fontconfig configuration of the test's own: a
// copy of DejaVu Sans in a folder of the test's, changed between the
// measuring and the export's end.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "standin/export/exportcheckpoints.h"
#include "standin/export/exportdocuments.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::FixtureDir;
using plakato::testing::writeAnnotatedPage;

namespace {

// The folder of the test's fonts and files, named to the child processes.
constexpr const char* kFolderVariable = "PLAKATO_TEST_FONT_FOLDER";

QString fontFile(const QString& family) {
  QProcess process;
  process.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), family});
  process.waitForFinished(30000);
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

enum class Change { None, Removed, Replaced };

// In the child: the export of the field's page with the test's fonts, the
// font file changed as `change` says once the sources are prepared (the
// text measured and drawn) and before the fonts are embedded. Exits 0 when
// the export is written.
[[noreturn]] void exportWithOwnFonts(const QString& folder, Change change, const QString& output) {
  qputenv("FONTCONFIG_FILE", QFile::encodeName(folder + QStringLiteral("/fonts.conf")));
  const QString copy = folder + QStringLiteral("/fonts/Copied.ttf");
  bool changed = false;
  watchExportCheckPoints([&](ExportStep step) {
    if (step != ExportStep::Placing || changed) return;
    changed = true;
    if (change == Change::Removed) QFile::remove(copy);
    if (change == Change::Replaced) {
      QFile::remove(copy);
      QFile::copy(folder + QStringLiteral("/Serif.ttf"), copy);
    }
  });
  Document document = pagesDocument(1, 200, 200, 0);
  document.editSpreads()[0].frames.append(
      graphicFrame(1, edges(10, 10, 200, 200), folder + QStringLiteral("/field.pdf"), 1, PdfCrop::Media));
  const bool written = exportDocument(document, output, kPresetHighQuality);
  std::fflush(nullptr);
  ::_exit(written && changed ? 0 : 1);
}

}  // namespace

TEST(FontFiles, AFontFileChangedAfterItWasMeasuredIsEmbeddedAsMeasured) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent makes the folder; a child (this test run again) finds it
  // named in its environment.
  std::optional<FixtureDir> dir;
  QString folder = qEnvironmentVariable(kFolderVariable);
  if (folder.isEmpty()) {
    dir.emplace();
    folder = dir->path(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fonts")));
    const QString sans = fontFile(QStringLiteral("DejaVu Sans:style=Book"));
    const QString serif = fontFile(QStringLiteral("DejaVu Serif:style=Book"));
    ASSERT_TRUE(sans.endsWith(QStringLiteral("DejaVuSans.ttf")) && serif.endsWith(QStringLiteral("DejaVuSerif.ttf")))
        << "DejaVu Sans and DejaVu Serif (fonts-dejavu-core) are installed: " << sans.toStdString() << ", "
        << serif.toStdString();
    ASSERT_TRUE(QFile::copy(sans, folder + QStringLiteral("/fonts/Copied.ttf")));
    ASSERT_TRUE(QFile::copy(serif, folder + QStringLiteral("/Serif.ttf")));
    QFile config(folder + QStringLiteral("/fonts.conf"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                "<fontconfig>\n<dir>%1/fonts</dir>\n<cachedir>%1/cache</cachedir>\n</fontconfig>\n")
                     .arg(folder)
                     .toUtf8());
    config.close();
    // A field valued in Cyrillic, which only the copied font has.
    writeAnnotatedPage(folder + QStringLiteral("/field.pdf"),
                       {"",
                        {"/Subtype /Widget /F 4 /FT /Tx /T (name) /Rect [20 200 280 240] /DA (/Helv 24 Tf 0 g) "
                         "/V <FEFF041F04400438043204350442002C0020043C04380440>"},
                        "",
                        {}});
    qputenv(kFolderVariable, folder.toUtf8());
  }
  const struct {
    const char* name;
    Change change;
  } changes[] = {{"kept", Change::None}, {"removed", Change::Removed}, {"replaced", Change::Replaced}};
  for (const auto& c : changes) {
    const QString output = folder + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(c.name));
    EXPECT_EXIT(exportWithOwnFonts(folder, c.change, output), ::testing::ExitedWithCode(0), "") << c.name;
    if (c.change == Change::Removed) {
      EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/fonts/Copied.ttf")));
    }
    // The next export starts from the font as it was.
    QFile::remove(folder + QStringLiteral("/fonts/Copied.ttf"));
    QFile::copy(fontFile(QStringLiteral("DejaVu Sans:style=Book")), folder + QStringLiteral("/fonts/Copied.ttf"));
  }
  qunsetenv(kFolderVariable);

  // Each prints the value in the measured font's glyphs, pixel for pixel
  // alike, and reads it back.
  const QImage kept = plakato::testing::renderPdfPage(folder + QStringLiteral("/kept.pdf"), 1, 100);
  ASSERT_FALSE(kept.isNull());
  for (const char* name : {"kept", "removed", "replaced"}) {
    SCOPED_TRACE(name);
    const QString path = folder + QStringLiteral("/%1.pdf").arg(QString::fromLatin1(name));
    EXPECT_TRUE(plakato::testing::pdfPageText(path, 1).contains(QStringLiteral("Привет, мир")));
    const QImage printed = plakato::testing::renderPdfPage(path, 1, 100);
    ASSERT_EQ(printed.size(), kept.size());
    EXPECT_TRUE(printed == kept) << "the glyphs drawn are the measured font's";
  }
  // The value is printed: ink in the field.
  int ink = 0;
  for (int y = 0; y < kept.height(); ++y) {
    for (int x = 0; x < kept.width(); ++x) ink += qGray(kept.pixel(x, y)) < 128;
  }
  EXPECT_GT(ink, 200);
}

// The preview of files whose names are not UTF-8 (Shift_JIS names from older
// archives): a PDF page (poppler, handed the file by its bytes), a picture
// and an EPS (Ghostscript, through its link) are drawn as those with plain
// names are.

#include <gtest/gtest.h>

#include <QImage>

#include "diagrams/filepreview.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using namespace plakato::diagrams;
namespace fixtures = plakato::testing;

TEST(NativePathPreview, FilesNamedInShiftJisAreDrawn) {
  fixtures::ensureGuiApplication();
  fixtures::FixtureDir dir;
  fixtures::ScopedDialogs dialogs;
  const QSize canvas(300, 300);
  const QColor pictureColour(40, 160, 60);
  const QColor epsColour(200, 40, 40);
  fixtures::writeNumberedPdf(dir.path(QStringLiteral("n.pdf")), 3);
  fixtures::writeRasterImage(dir.path(QStringLiteral("p.png")), "png", 200, 200, 72, pictureColour);
  fixtures::writeEps(dir.path(QStringLiteral("e.eps")), 200, 200, epsColour);
  const struct {
    const char* what;
    QString path;
    int page;
    QColor colour;  // of the lower right quarter (the upper left is white)
  } cases[] = {
      {"PDF テスト.pdf, page 2",
       fixtures::renameToNativeName(dir.path(QStringLiteral("n.pdf")), "\x83\x65\x83\x58\x83\x67.pdf"), 2,
       fixtures::pageColour(2)},
      {"PNG 写真.png", fixtures::renameToNativeName(dir.path(QStringLiteral("p.png")), "\x8e\xca\x90\x5e.png"), 1,
       pictureColour},
      {"EPS 図<FF>.eps", fixtures::renameToNativeName(dir.path(QStringLiteral("e.eps")), "\x90\x7d\xff.eps"), 1,
       epsColour},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.path.isEmpty());
    const FilePreview preview = previewFile(c.path, c.page, canvas);
    ASSERT_EQ(preview.picture.size(), canvas);
    EXPECT_FALSE(preview.sizeLabel.isEmpty());
    // The page is centred on the canvas: its middle is the lower right
    // quarter's corner, so a point below and right of it is in that quarter.
    EXPECT_COLOUR(fixtures::sampleColour(preview.picture, QPoint(canvas.width() / 2 + 20, canvas.height() / 2 + 30)),
                  c.colour, "the lower right quarter");
  }
  EXPECT_TRUE(dialogs->shown.isEmpty());
}

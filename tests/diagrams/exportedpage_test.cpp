// The file preview shows a PDF page as the export prints it: where the
// export draws form fields itself (no appearance, a form that asks for new
// ones), the preview draws them with the same code, so a form in Japanese,
// Hebrew and Arabic shows its values inside their fields and asks nothing;
// fields with appearances of their own show those.

#include <gtest/gtest.h>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QColor>
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "diagrams/exportedpage.h"
#include "diagrams/filepreview.h"
#include "pdfread/openedpdf.h"
#include "pdfread/readingbudget.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"
#include "support/guiapplication.h"
#include "support/oddpdfs.h"
#include "support/scripteddialogs.h"

using namespace plakato;
using namespace plakato::diagrams;
namespace fixtures = plakato::testing;

namespace {

// The page of 300 pt drawn 600 pixels wide: two pixels a point.
const QSize kCanvas(600, 600);

struct Field {
  QString value;
  int bottom;  // points from the page's bottom; each field 260 x 40 pt from x = 20
};
const Field kFields[] = {
    {QStringLiteral("お知らせ：校正済み"), 200},
    {QStringLiteral("שלום עולם"), 120},
    {QStringLiteral("مرحبا بالعالم"), 40},
};

// The field's box in the canvas, a pixel inside its edges.
QRect boxOf(const Field& field) {
  const int top = (300 - field.bottom - 40) * 2;
  return QRect(40, top, 520, 80).adjusted(2, 2, -2, -2);
}

int pixelsIn(const QImage& picture, const QRect& box, bool (*counted)(const QColor&)) {
  int count = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) count += counted(picture.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}
bool inked(const QColor& c) { return c.alpha() > 0 && c.red() < 0x60 && c.green() < 0x60 && c.blue() < 0x60; }
bool green(const QColor& c) { return fixtures::coloursClose(c, QColor(0, 0xFF, 0)); }

// A page of the three fields valued as kFields, in Helvetica at 12 points,
// each with `appearance` as its own (none when empty), in a form of
// `formEntries`.
void writeForm(const QString& path, const std::string& formEntries, const std::string& appearance) {
  fixtures::AnnotatedPage page;
  int number = 0;
  for (const Field& field : kFields) {
    page.annotations.push_back("/Subtype /Widget /F 4 /FT /Tx /T (f" + std::to_string(++number) + ") /Rect [20 " +
                               std::to_string(field.bottom) + " 280 " + std::to_string(field.bottom + 40) +
                               "] /DA (/Helv 12 Tf 0 g) /V " + fixtures::pdfTextString(field.value));
    page.appearances.push_back(appearance);
  }
  page.form = formEntries;
  fixtures::writeAnnotatedPage(path, page);
}

}  // namespace

TEST(ExportedPage, FormFieldsShowAsTheExportDrawsThem) {
  fixtures::ensureGuiApplication();
  const std::string staleGreen = "0 1 0 rg 0 0 260 40 re f";
  const struct {
    const char* name;
    std::string form;
    std::string appearance;
    bool drawn;  // the values drawn by the export's code; else the fields' own appearances
  } cases[] = {
      {"no appearances", "/DA (/Helv 0 Tf 0 g)", "", true},
      {"a form asking for new appearances", "/DA (/Helv 0 Tf 0 g) /NeedAppearances true", staleGreen, true},
      {"appearances of their own", "/DA (/Helv 0 Tf 0 g)", staleGreen, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::FixtureDir dir;
    fixtures::ScopedDialogs dialogs;
    const QString path = dir.path(QStringLiteral("form.pdf"));
    writeForm(path, c.form, c.appearance);
    const std::optional<FilePreview> preview = previewPage(FilePreviewRequest{path, 1, kCanvas});
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->sizeLabel, QStringLiteral("サイズ : 幅 : 105.8mm 縦 : 105.8mm"));
    for (const Field& field : kFields) {
      SCOPED_TRACE(field.value.toStdString());
      const QRect box = boxOf(field);
      const int ink = pixelsIn(preview->picture, box, inked);
      const int filled = pixelsIn(preview->picture, box, green);
      if (c.drawn) {
        EXPECT_GT(ink, 150) << "the value is not drawn in its field";
        EXPECT_EQ(filled, 0) << "the appearance the export draws anew still shows";
      } else {
        EXPECT_GT(filled, box.width() * box.height() * 9 / 10) << "the field's own appearance does not show";
      }
    }
    // Nothing a reader lays out itself: no font to ask about.
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->shown.join(u'\n').toStdString();
  }
}

// The drawing of the fields looks at the preview's giving up on the way:
// given up at any of its looks, the preview shows nothing and asks nothing;
// given up after its last, the page is shown.
TEST(ExportedPage, TheDrawingIsGivenUpOnTheWay) {
  fixtures::ensureGuiApplication();
  fixtures::FixtureDir dir;
  fixtures::ScopedDialogs dialogs;
  const QString path = dir.path(QStringLiteral("form.pdf"));
  writeForm(path, "/DA (/Helv 0 Tf 0 g)", "");
  // The first drawing of a file also scans its bytes, once a version
  // (rebuiltobjects.h): the looks counted are those of every later one.
  ASSERT_TRUE(previewPage(FilePreviewRequest{path, 1, kCanvas}, PreviewDrawing{}).has_value());
  int looks = 0;
  PreviewDrawing counting;
  counting.givenUp = [&] {
    ++looks;
    return false;
  };
  ASSERT_TRUE(previewPage(FilePreviewRequest{path, 1, kCanvas}, counting).has_value());
  ASSERT_GT(looks, 20);
  for (const int lastLook : {1, looks / 4, looks / 2, looks - 1, looks}) {
    SCOPED_TRACE(lastLook);
    int looked = 0;
    PreviewDrawing drawing;
    drawing.givenUp = [&] { return ++looked > lastLook; };
    const std::optional<FilePreview> preview = previewPage(FilePreviewRequest{path, 1, kCanvas}, drawing);
    EXPECT_EQ(preview.has_value(), lastLook == looks);
    EXPECT_LE(looked, lastLook + 2) << "looked on after it was given up";
  }
  EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->shown.join(u'\n').toStdString();
}

// A page that lists more annotations than a page may have (a run leaves it
// out, and poppler refuses to draw it) is not looked through for what the
// export would draw: only the length of its list is looked at.
TEST(ExportedPage, APageListingMoreAnnotationsThanItMayIsNotLookedThrough) {
  fixtures::FixtureDir dir;
  const QString path = dir.path(QStringLiteral("many.pdf"));
  QByteArray listed = "[";
  for (int i = 0; i <= kMostAnnotationsOnAPage; ++i) listed += " 5 0 R";
  fixtures::writeBytes(path, fixtures::handwrittenPdf({
      {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /DA (/Helv 0 Tf 0 g) >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots 4 0 R >>"},
      {4, listed + " ]"},
      {5, "<< /Type /Annot /Subtype /Widget /F 4 /FT /Tx /T (a) /Rect [20 20 280 60] /DA (/Helv 12 Tf 0 g) /V (x) "
          "/AP << /N 6 0 R >> >>"},
      {6, "<< /Type /XObject /Subtype /Form /BBox [0 0 260 40] /Length 0 >>\nstream\n\nendstream"},
  }));
  OpenedPdf opened = openPdf(path);
  QPDFObjectHandle page = QPDFPageDocumentHelper(*opened.pdf).getAllPages().at(0).getObjectHandle();
  int looks = 0;
  const PdfPageReader::PageReplacement replacement = pagesAsExported([&] {
    ++looks;
    return false;
  });
  EXPECT_FALSE(replacement(opened, page, 1).has_value());
  EXPECT_EQ(looks, 0);
}

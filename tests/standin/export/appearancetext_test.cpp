// Text the export draws in appearances (free text, push button captions,
// field values it sets) comes out in every script: each character in a font
// that has it, the font held by the appearance that names it, the system's
// fonts embedded once as a searchable subset. Checked as a person would: the
// placed page rendered with poppler and printed with Ghostscript, its text
// read back with poppler's text extraction, its fonts listed by pdffonts.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <string>
#include <vector>

#include "appearances/embeddedfonts.h"
#include "appearances/text.h"
#include "standin/export/exportdocuments.h"
#include "support/annotatedpages.h"
#include "support/colourchecks.h"
#include "support/fixtures.h"

using namespace plakato::standin;
using namespace plakato::standin::exporttest;
using plakato::testing::AnnotatedPage;
using plakato::testing::coloursClose;
using plakato::testing::FixtureDir;
using plakato::testing::kAnnotatedPageSide;
using plakato::testing::writeAnnotatedPage;

namespace {

// 127 dpi: the placed page's offset of 10 mm is 50 pixels.
constexpr double kDpi = 127;
constexpr int kOffsetPx = 50;

std::string textString(const QString& text) { return plakato::testing::pdfTextString(text); }

// Exports the annotated pages `sources` at 100 % in frames at (10, 10) mm of
// 200 mm pages, one a page; the output's path.
QString exported(const FixtureDir& dir, const std::vector<QString>& sources, const char* name = "placed.pdf",
                 PdfCrop crop = PdfCrop::Media) {
  Document document = pagesDocument(int(sources.size()), 200, 200, 0);
  for (size_t i = 0; i < sources.size(); ++i) {
    document.editSpreads()[int(i)].frames.append(
        graphicFrame(int(i) + 1, edges(10, 10, 200, 200), sources[i], 1, crop));
  }
  const QString path = dir.path(QString::fromLatin1(name));
  if (!exportDocument(document, path, kPresetHighQuality)) return {};
  return path;
}

bool painted(QRgb pixel) { return qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200; }

// A point of the annotated page (points, y up) on a rendering of the output.
QPoint pixelOf(const QPointF& p) {
  return QPoint(int(kOffsetPx + p.x() / 72 * kDpi), int(kOffsetPx + (kAnnotatedPageSide - p.y()) / 72 * kDpi));
}

// The painted pixels of a rendering of the output inside a rectangle of the
// annotated page (points, y up).
int marksIn(const QImage& image, const QRectF& area) {
  const QPoint a = pixelOf(area.topLeft()), b = pixelOf(area.bottomRight());
  int marks = 0;
  for (int y = std::min(a.y(), b.y()); y <= std::max(a.y(), b.y()); ++y) {
    for (int x = a.x(); x <= b.x(); ++x) {
      if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) marks += painted(image.pixel(x, y));
    }
  }
  return marks;
}

QString withoutBlanks(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

// What pdffonts lists of a file's fonts, one line a font.
QStringList listedFonts(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdffonts"), {path});
  process.waitForFinished(60000);
  QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return lines.mid(2);  // its heading and rule
}

// The fonts pdffonts lists as embedded CID TrueType subsets with a
// /ToUnicode map (emb, sub and uni "yes").
QStringList embeddedSubsets(const QString& path) {
  QStringList subsets;
  for (const QString& line : listedFonts(path)) {
    if (line.contains(QStringLiteral("CID TrueType")) &&
        line.contains(QRegularExpression(QStringLiteral("yes\\s+yes\\s+yes")))) {
      subsets << line;
    }
  }
  return subsets;
}

// Ghostscript's complaints: a resource it could not find, an error, a
// warning.
QStringList ghostscriptComplaints(const QString& messages) {
  QStringList complaints;
  for (const QString& line : messages.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.contains(QStringLiteral("resource"), Qt::CaseInsensitive) ||
        line.contains(QStringLiteral("error"), Qt::CaseInsensitive) ||
        line.contains(QStringLiteral("warning"), Qt::CaseInsensitive)) {
      complaints << line.trimmed();
    }
  }
  return complaints;
}

// Checks an output as a reader would: the text `expected` (blanks aside)
// reads back from poppler's text extraction with no "?" it did not hold;
// both poppler's rendering and Ghostscript's print mark `area`; qpdf finds
// nothing wrong; Ghostscript does not complain.
void expectTextPrinted(const char* name, const QString& output, const QString& expected, const QRectF& area) {
  ASSERT_FALSE(output.isEmpty()) << name << ": the export failed";
  const QString text = withoutBlanks(plakato::testing::pdfPageText(output, 1));
  EXPECT_TRUE(text.contains(withoutBlanks(expected))) << name << ": read back " << text.toStdString();
  if (!expected.contains(QLatin1Char('?'))) {
    EXPECT_FALSE(text.contains(QLatin1Char('?'))) << name;
  }
  const QImage poppler = plakato::testing::renderPdfPage(output, 1, kDpi);
  ASSERT_FALSE(poppler.isNull()) << name;
  EXPECT_GT(marksIn(poppler, area), 40) << name << ": poppler draws the text";
  QString messages;
  const QImage ghostscript = plakato::testing::ghostscriptPrint(output, kDpi, &messages);
  ASSERT_FALSE(ghostscript.isNull()) << name << ": " << messages.toStdString();
  EXPECT_GT(marksIn(ghostscript, area), 40) << name << ": Ghostscript prints the text";
  EXPECT_TRUE(ghostscriptComplaints(messages).isEmpty())
      << name << ": " << ghostscriptComplaints(messages).join(QLatin1Char('\n')).toStdString();
  QString check;
  EXPECT_TRUE(plakato::testing::qpdfCheck(output, &check)) << name << ": " << check.toStdString();
}

}  // namespace

// A field whose /DA names a font that no resource holds gets it in its
// appearance: the form's /DR where it has it, else the standard font the
// name stands for; its value (a push button: its caption) reads back and
// prints without a complaint. A value in a composite font or in none is set
// in Helvetica.
TEST(AppearanceText, AFieldsValueIsDrawnWithAFontTheOutputHolds) {
  const std::string textField = "/FT /Tx /V (HELLO WORLD 12345)";
  const struct {
    const char* name;
    std::string widget;
    std::string form;
    bool formResources;
    std::string field = "/FT /Tx /V (HELLO WORLD 12345)";
    const char* font = nullptr;  // the font pdffonts lists, where it matters
  } cases[] = {
      {"a form with NeedAppearances and no /DR, the field naming /Helvetica",
       "/DA (/Helvetica 12 Tf 0 g)", "/NeedAppearances true", false},
      {"a form whose /DR holds /Helv and /ZaDb, the field naming /Arial", "/DA (/Arial 10 Tf 0 g)", "/DA (/Helv 0 Tf 0 g)",
       true},
      {"a form without /DR, the field naming Acrobat's /TiRo", "/DA (/TiRo 11 Tf 0 0 1 rg)", "", false, textField,
       "Times-Roman"},
      {"a push button without resources, its /DA naming /TiRo", "/DA (/TiRo 11 Tf 0 g)", "", false,
       "/FT /Btn /Ff 65536 /MK << /CA (HELLO WORLD 12345) >>", "Times-Roman"},
      {"a field whose /DA names no font", "/DA (0 0 1 rg)", "", false},
      {"a field whose /DR names a composite font",
       "/DA (/KozMin 12 Tf 0 g) /DR << /Font << /KozMin << /Type /Font /Subtype /Type0 /BaseFont /KozMinPr6N-Regular "
       "/Encoding /UniJIS-UCS2-H /DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular "
       "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 4 >> /FontDescriptor << /Type "
       "/FontDescriptor /FontName /KozMinPr6N-Regular /Flags 4 /FontBBox [0 -141 1000 859] /ItalicAngle 0 /Ascent 859 "
       "/Descent -141 /CapHeight 700 /StemV 80 >> >>] >> >> >>",
       "/DA (/Helv 0 Tf 0 g)", true},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    const QString source = dir.path(QStringLiteral("form.pdf"));
    AnnotatedPage page{"",
                       {"/Subtype /Widget /F 4 /T (name) /Rect [40 150 260 170] " + c.field + " " + c.widget},
                       c.form.empty() ? std::string("/NeedAppearances false") : c.form,
                       {}};
    page.formResources = c.formResources;
    writeAnnotatedPage(source, page);
    const QString output = exported(dir, {source});
    expectTextPrinted(c.name, output, QStringLiteral("HELLO WORLD 12345"), QRectF(40, 150, 220, 20));
    if (c.font) {
      // Set in that font alone: no Helvetica stands in.
      const QStringList fonts = listedFonts(output);
      EXPECT_TRUE(!fonts.isEmpty() && std::all_of(fonts.begin(), fonts.end(), [&](const QString& line) {
        return line.startsWith(QString::fromLatin1(c.font) + u' ');
      })) << c.name << ": " << fonts.join(QLatin1Char('\n')).toStdString();
    }
  }
}

// Free text, push button captions and a field's value in Japanese, in Latin
// with accents and in a mix come back as they were written; Japanese is set
// in a system font embedded as a CIDFontType2 subset with a /ToUnicode map.
TEST(AppearanceText, TextInAnyScriptPrintsAndReadsBack) {
  const QString japanese = QStringLiteral("校正済み：3ページ目の塗足しを確認");
  const QString latin = QStringLiteral("Café crème — déjà vu, Größe, Łódź");
  const QString mixed = QStringLiteral("Proof 校正 OK – Größe 3ページ");
  const std::string form = "/DA (/Helv 0 Tf 0 g)";
  const struct {
    const char* name;
    std::string annotation;
    QString expected;
    QRectF area;
    bool embeds;  // a system font's subset is embedded
  } cases[] = {
      {"free text in Japanese", "/Subtype /FreeText /Rect [40 100 260 200] /DA (/Helv 14 Tf 0 g) /Contents " +
                                    textString(japanese),
       japanese, QRectF(40, 100, 220, 100), true},
      {"free text in Latin with accents", "/Subtype /FreeText /Rect [40 100 260 200] /DA (/Helv 14 Tf 0 g) /Contents " +
                                              textString(latin),
       latin, QRectF(40, 100, 220, 100), true},
      {"free text in a mix", "/Subtype /FreeText /Rect [40 100 260 200] /DA (/Helv 14 Tf 0 0 1 rg) /Contents " +
                                 textString(mixed),
       mixed, QRectF(40, 100, 220, 100), true},
      {"free text in Latin-1 alone", "/Subtype /FreeText /Rect [40 100 260 200] /DA (/Helv 14 Tf 0 g) /Contents " +
                                         textString(QStringLiteral("Café déjà vu")),
       QStringLiteral("Café déjà vu"), QRectF(40, 100, 220, 100), false},
      {"push button captioned in Japanese",
       "/Subtype /Widget /FT /Btn /Ff 65536 /T (b) /Rect [50 150 250 200] /DA (/Helv 0 Tf 0 g) "
       "/MK << /BG [0.9 0.9 1] /CA " + textString(QStringLiteral("印刷")) + " >>",
       QStringLiteral("印刷"), QRectF(60, 155, 180, 40), true},
      {"push button captioned in a mix",
       "/Subtype /Widget /FT /Btn /Ff 65536 /T (b) /Rect [50 150 250 200] /DA (/Helv 14 Tf 0 g) "
       "/MK << /CA " + textString(QStringLiteral("Print 印刷 é")) + " >>",
       QStringLiteral("Print 印刷 é"), QRectF(60, 155, 180, 40), true},
      {"text field valued in Japanese",
       "/Subtype /Widget /FT /Tx /T (t) /Rect [40 150 260 180] /DA (/Helv 12 Tf 0 g) /V " +
           textString(QStringLiteral("山田太郎 様")),
       QStringLiteral("山田太郎 様"), QRectF(40, 150, 220, 30), true},
      {"text field valued in Latin beyond ASCII",
       "/Subtype /Widget /FT /Tx /T (t) /Rect [40 150 260 180] /DA (/Helv 12 Tf 0 g) /V " +
           textString(QStringLiteral("Crème brûlée")),
       QStringLiteral("Crème brûlée"), QRectF(40, 150, 220, 30), false},
      {"a character no font has is left out, never a question mark",
       "/Subtype /FreeText /Rect [40 100 260 200] /DA (/Helv 14 Tf 0 g) /Contents " +
           textString(QStringLiteral("A") + QString::fromUcs4(U"\U0010FFFD") + QStringLiteral("B")),
       QStringLiteral("AB"), QRectF(40, 100, 220, 100), false},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    const QString source = dir.path(QStringLiteral("annotated.pdf"));
    writeAnnotatedPage(source, {"", {c.annotation + " /F 4"}, form, {}});
    const QString output = exported(dir, {source});
    expectTextPrinted(c.name, output, c.expected, c.area);
    EXPECT_EQ(embeddedSubsets(output).size(), c.embeds ? 1 : 0)
        << c.name << ": " << listedFonts(output).join(QLatin1Char('\n')).toStdString();
  }
}

// A field whose /DA names a Mincho prints its Japanese in a Mincho face
// (IPAMincho here), as a reader with the font prints it; one naming no
// Mincho in a Gothic face (IPAGothic).
TEST(AppearanceText, AMinchoPrintsInAMinchoFace) {
  const struct {
    const char* da;
    const char* face;
  } cases[] = {
      {"/HeiseiMin-W3 12 Tf 0 g", "IPAMincho"},
      {"/Helv 12 Tf 0 g", "IPAGothic"},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.da);
    const QString source = dir.path(QStringLiteral("mincho.pdf"));
    writeAnnotatedPage(source, {"",
                                {std::string("/Subtype /Widget /F 4 /FT /Tx /T (t) /Rect [40 150 260 180] /DA (") +
                                 c.da + ") /V " + textString(QStringLiteral("校正済み"))},
                                "/DA (/Helv 0 Tf 0 g)",
                                {}});
    const QString output = exported(dir, {source});
    expectTextPrinted(c.da, output, QStringLiteral("校正済み"), QRectF(40, 150, 220, 30));
    const QStringList subsets = embeddedSubsets(output);
    ASSERT_EQ(subsets.size(), 1) << listedFonts(output).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(subsets[0].contains(QStringLiteral("+%1 ").arg(QString::fromLatin1(c.face)))) << subsets[0].toStdString();
  }
}

// One font object holds the glyphs of every appearance set in it, across
// the files placed, and the same text makes the same file.
TEST(AppearanceText, ASystemFontIsEmbeddedOnceForTheWholeExport) {
  FixtureDir dir;
  const QString first = dir.path(QStringLiteral("first.pdf")), second = dir.path(QStringLiteral("second.pdf"));
  writeAnnotatedPage(first, {"",
                             {"/Subtype /FreeText /F 4 /Rect [40 100 260 200] /DA (/Helv 14 Tf 0 g) /Contents " +
                                  textString(QStringLiteral("一枚目の注記")),
                              "/Subtype /FreeText /F 4 /Rect [40 20 260 90] /DA (/Helv 14 Tf 0 g) /Contents " +
                                  textString(QStringLiteral("同じ頁の二つ目"))},
                             "/DA (/Helv 0 Tf 0 g)",
                             {}});
  writeAnnotatedPage(second, {"",
                              {"/Subtype /Widget /FT /Btn /Ff 65536 /F 4 /T (b) /Rect [50 150 250 200] "
                               "/DA (/Helv 0 Tf 0 g) /MK << /CA " +
                               textString(QStringLiteral("二枚目")) + " >>"},
                              "/DA (/Helv 0 Tf 0 g)",
                              {}});
  const QString output = exported(dir, {first, second});
  ASSERT_FALSE(output.isEmpty());
  const QStringList subsets = embeddedSubsets(output);
  ASSERT_EQ(subsets.size(), 1) << listedFonts(output).join(QLatin1Char('\n')).toStdString();
  for (const QString& text : {QStringLiteral("一枚目の注記"), QStringLiteral("同じ頁の二つ目")}) {
    EXPECT_TRUE(withoutBlanks(plakato::testing::pdfPageText(output, 1)).contains(text)) << text.toStdString();
  }
  EXPECT_TRUE(withoutBlanks(plakato::testing::pdfPageText(output, 2)).contains(QStringLiteral("二枚目")));
  // The subset's name follows from what it holds.
  const QString again = exported(dir, {first, second}, "again.pdf");
  EXPECT_EQ(embeddedSubsets(again), subsets);
}

// A page placed with a content crop is measured with the text drawn in
// its appearances, in the system font it is set in: the crop keeps it.
TEST(AppearanceText, AContentCropMeasuresTheDrawnText) {
  FixtureDir dir;
  const QString source = dir.path(QStringLiteral("annotated.pdf"));
  writeAnnotatedPage(source, {"0 g 0 0 20 20 re f",
                              {"/Subtype /FreeText /F 4 /Rect [40 100 260 200] /DA (/Helv 14 Tf 0 g) /Border [0 0 0] "
                               "/Contents " + textString(QStringLiteral("塗足しを確認"))},
                              "/DA (/Helv 0 Tf 0 g)",
                              {}});
  const QString output = exported(dir, {source}, "cropped.pdf", PdfCrop::ContentVisibleLayers);
  ASSERT_FALSE(output.isEmpty());
  EXPECT_TRUE(withoutBlanks(plakato::testing::pdfPageText(output, 1)).contains(QStringLiteral("塗足しを確認")));
  // The box reaches from the square to the text's last line: the placed
  // page is wider than the square alone, by the text's width.
  const QImage placed = plakato::testing::renderPdfPage(output, 1, kDpi);
  ASSERT_FALSE(placed.isNull());
  int marks = 0;
  for (int y = 0; y < placed.height(); ++y) {
    for (int x = kOffsetPx + int(60.0 / 72 * kDpi); x < placed.width(); ++x) marks += painted(placed.pixel(x, y));
  }
  EXPECT_GT(marks, 450) << "the text is inside the measured box (measured without its font, the crop cut it: 164)";
  EXPECT_EQ(embeddedSubsets(output).size(), 1);
}

// Every printable field without an appearance prints its /MK background and
// border, whatever its type, as both readers print it.
TEST(AppearanceText, FieldsOfEveryKindPrintTheirBackgroundAndBorder) {
  const std::string box = "/F 4 /T (f) /Rect [40 150 260 200] /MK << /BG [1 1 0] /BC [0 0 0] >> /BS << /W 2 >> ";
  const struct {
    const char* name;
    std::string widget;
  } cases[] = {
      {"an unsigned signature field", "/Subtype /Widget /FT /Sig " + box},
      {"a list box", "/Subtype /Widget /FT /Ch /Opt [(One) (Two)] /DA (/Helv 12 Tf 0 g) " + box},
      {"a combo box", "/Subtype /Widget /FT /Ch /Ff 131072 /Opt [(One) (Two)] /DA (/Helv 12 Tf 0 g) " + box},
      {"a text field without a value", "/Subtype /Widget /FT /Tx /DA (/Helv 12 Tf 0 g) " + box},
      {"a widget without a field type", "/Subtype /Widget " + box},
  };
  FixtureDir dir;
  for (const auto& c : cases) {
    const QString source = dir.path(QStringLiteral("fields.pdf"));
    writeAnnotatedPage(source, {"", {c.widget}, "/DA (/Helv 0 Tf 0 g)", {}});
    const QString output = exported(dir, {source});
    ASSERT_FALSE(output.isEmpty()) << c.name;
    QString messages;
    const QImage renderings[] = {plakato::testing::renderPdfPage(output, 1, kDpi),
                                 plakato::testing::ghostscriptPrint(output, kDpi, &messages)};
    for (const QImage& image : renderings) {
      ASSERT_FALSE(image.isNull()) << c.name << messages.toStdString();
      const QColor inside = plakato::testing::sampleColour(image, pixelOf({250, 175}), 3);
      const QColor edge = plakato::testing::sampleColour(image, pixelOf({41, 175}), 1);
      EXPECT_TRUE(coloursClose(inside, QColor(255, 255, 0), 40))
          << c.name << ": background " << plakato::testing::describeColour(inside);
      EXPECT_TRUE(coloursClose(edge, QColor(0, 0, 0), 60))
          << c.name << ": border " << plakato::testing::describeColour(edge);
    }
  }
}

// Free text wraps as Japanese is set: no line begins with a closing mark
// (。、」）！？ー, small kana), none ends with an opening one (「（), and the
// text is whole, in order, across its lines.
TEST(AppearanceText, JapaneseWrapsByItsLineBreakingRules) {
  const std::u32string text = U"「確認しました」、次のページへ進みます。ちょっと待ってください！（メモ）終わり";
  QPDF pdf;
  pdf.emptyPDF();
  plakato::appearance::AppearanceFonts fonts;
  const plakato::appearance::FontChain chain(plakato::appearance::AppearanceFont::standard("Helvetica"),
                                    plakato::appearance::TextPlace{&pdf, &fonts});
  const std::u32string noStart = U"。、」）！？ーょっ", noEnd = U"「（";
  for (double width = 30; width <= 200; width += 7) {
    const std::vector<std::u32string> lines = plakato::appearance::wrappedLines(text, chain, 12, width, 100);
    if (width == 30) {
      EXPECT_GT(lines.size(), 1u) << "the narrowest width breaks the text";
    }
    std::u32string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_FALSE(lines[i].empty()) << "width " << width << ", line " << i;
      if (i > 0) {
        EXPECT_EQ(noStart.find(lines[i].front()), std::u32string::npos) << "width " << width << ", line " << i;
      }
      if (i + 1 < lines.size()) {
        EXPECT_EQ(noEnd.find(lines[i].back()), std::u32string::npos) << "width " << width << ", line " << i;
      }
      joined += lines[i];
    }
    EXPECT_TRUE(joined == text) << "width " << width;
  }
}

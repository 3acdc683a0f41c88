// How long the export takes to lay out one field's value (or one free
// text's text) of N characters, of each kind a value can be: a letter with
// N combining marks in a text field, a multi-line field, a comb field and a
// free text; a comb of N cells alternating Latin and Hebrew; N bidi
// controls; one word of N letters in a narrow multi-line field; plain words
// in a multi-line field; opening brackets (which never end a line) in
// multi-line fields tens of thousands of points wide: N random ( and [, N (,
// N random 「『（. The appearance is drawn in memory, as the export
// draws it in its source, with the system fonts and the note of what is
// left out; the file is neither read nor written.
//
//   textlayout_bench --list              the kinds, one a line
//   textlayout_bench KIND N [RUNS]       the median time of RUNS layouts
//                                        (default 3) of a value of N
//                                        characters, in ms
//   textlayout_bench --export [RUNS]     the median time of RUNS whole
//                                        exports (default 3) of a page
//                                        holding each value no box shows
//                                        whole (tests/support/
//                                        longfieldvalues.h: the form
//                                        layout's test exports the same),
//                                        the source written beforehand and
//                                        read by qpdf in the export, each
//                                        against kExportBoundMs
//
// A kind is one row of kKinds: a name, the annotation's entries and the
// value it makes of N characters. A new kind is one more row.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "appearances/annotations.h"
#include "appearances/embeddedfonts.h"
#include "appearances/fields.h"
#include "standin/export/exportdocuments.h"
#include "standin/document/exporter.h"
#include "support/annotatedpages.h"
#include "support/fixtures.h"
#include "support/longfieldvalues.h"
#include "support/standinapplication.h"

using namespace plakato;

namespace {

// The most the whole export of one such page may take.
constexpr double kExportBoundMs = 5000;

std::u32string marks(size_t n) { return U"a" + std::u32string(n, U'\u0301'); }

std::u32string alternating(size_t n) {
  std::u32string text;
  for (size_t i = 0; i < n; ++i) text += i % 2 ? U'א' : U'a';
  return text;
}

std::u32string bidiControls(size_t n) {
  static const char32_t kControls[] = {0x2066, 0x2067, 0x2068, 0x2069, 0x200E, 0x200F,
                                       0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x061C};
  std::u32string text;
  for (size_t i = 0; i < n; ++i) text += kControls[i % std::size(kControls)];
  return text;
}

std::u32string word(size_t n) { return std::u32string(n, U'x'); }

std::u32string plain(size_t n) {
  const std::u32string words = U"Proof checked, cover matte PP laminate, body text on recycled paper. ";
  std::u32string text;
  while (text.size() < n) text += words;
  text.resize(n);
  return text;
}

// N characters drawn at random from `from`, the same ones every run.
std::u32string randomOf(const std::u32string& from, size_t n) {
  std::mt19937 random(67);
  std::u32string text;
  text.reserve(n);
  for (size_t i = 0; i < n; ++i) text += from[random() % from.size()];
  return text;
}

struct Kind {
  const char* name;
  const char* what;
  std::string entries;  // the annotation's, but its text
  const char* textKey;  // /V or /Contents
  std::function<std::u32string(size_t)> value;
  bool comb = false;  // /MaxLen is N
};

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all{
      {"marks-text", "a + N U+0301 in a text field",
       "/Subtype /Widget /FT /Tx /T (f) /Rect [20 20 280 40] /DA (/Helv 10 Tf 0 g)", "/V", marks},
      {"marks-multiline", "a + N U+0301 in a multi-line field",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 4096 /Rect [20 20 280 280] /DA (/Helv 0 Tf 0 g)", "/V", marks},
      {"marks-comb", "a + N U+0301 in a comb field of 10 cells",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 16777216 /MaxLen 10 /Rect [20 20 280 40] /DA (/Helv 10 Tf 0 g)", "/V",
       marks},
      {"marks-freetext", "a + N U+0301 in a free text",
       "/Subtype /FreeText /Rect [20 20 280 280] /DA (/Helv 12 Tf 0 g)", "/Contents", marks},
      {"comb-mixed", "a comb of N cells alternating a and alef",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 16777216 /Rect [20 20 280 40] /DA (/Helv 10 Tf 0 g)", "/V",
       alternating, true},
      {"bidi-controls", "N bidi controls in a text field",
       "/Subtype /Widget /FT /Tx /T (f) /Rect [20 20 280 40] /DA (/Helv 10 Tf 0 g)", "/V", bidiControls},
      {"long-word", "one word of N letters in a narrow multi-line field",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 4096 /Rect [20 20 60 280] /DA (/Helv 0 Tf 0 g)", "/V", word},
      {"plain", "N characters of words in a multi-line field",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 4096 /Rect [20 20 280 280] /DA (/Helv 0 Tf 0 g)", "/V", plain},
      {"brackets-wide", "N random ( and [ in a multi-line field 40,000 pt wide",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 4096 /Rect [20 20 40020 280] /DA (/Helv 10 Tf 0 g)", "/V",
       [](size_t n) { return randomOf(U"([", n); }},
      {"parens-wider", "N ( in a multi-line field 400,000 pt wide",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 4096 /Rect [20 20 400020 280] /DA (/Helv 10 Tf 0 g)", "/V",
       [](size_t n) { return std::u32string(n, U'('); }},
      {"japanese-brackets-wide", "N random 「『（ in a multi-line field 40,000 pt wide",
       "/Subtype /Widget /FT /Tx /T (f) /Ff 4096 /Rect [20 20 40020 280] /DA (/Helv 10 Tf 0 g)", "/V",
       [](size_t n) { return randomOf(U"「『（", n); }},
  };
  return all;
}

// A page of 300 pt with the annotation of `kind` holding `value`, in
// memory; its drawing's time in ms.
double layOut(const Kind& kind, const std::u32string& value) {
  QPDF pdf;
  pdf.emptyPDF();
  QPDFObjectHandle helvetica = pdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
  std::string entries = kind.entries + " /F 4";
  if (kind.comb) entries += " /MaxLen " + std::to_string(value.size());
  QPDFObjectHandle annotation = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< " + entries + " >>"));
  annotation.replaceKey(kind.textKey, QPDFObjectHandle::newUnicodeString(
                                          QString::fromUcs4(value.data(), qsizetype(value.size())).toStdString()));
  QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 300] >>"));
  page.replaceKey("/Annots", QPDFObjectHandle::newArray({annotation}));
  page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
  pdf.addPage(page, false);
  QPDFObjectHandle form = QPDFObjectHandle::parse("<< /DA (/Helv 0 Tf 0 g) >>");
  form.replaceKey("/DR", QPDFObjectHandle::parse("<< /Font << >> >>"));
  form.getKey("/DR").getKey("/Font").replaceKey("/Helv", helvetica);
  form.replaceKey("/Fields", QPDFObjectHandle::newArray({annotation}));
  pdf.getRoot().replaceKey("/AcroForm", form);

  appearance::AppearanceFonts fonts;
  fonts.drawOn(pdf, 0);
  QElapsedTimer timer;
  timer.start();
  const appearance::TextPlace place{&pdf, &fonts, [] {}};
  if (annotation.getKey("/Subtype").isNameAndEquals("/Widget")) {
    appearance::drawFieldValue(pdf, QPDFAnnotationObjectHelper(annotation), place);
  } else {
    appearance::drawMissingAppearances(pdf, QPDFPageObjectHelper(page), fonts, [] {});
  }
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  if (!annotation.getKey("/AP").isDictionary()) std::fprintf(stderr, "%s: nothing drawn\n", kind.name);
  return ms;
}

// The whole export of a page holding each long value, RUNS times each:
// the median in ms, against the bound. Non-zero when an export failed.
int timeExports(int runs) {
  using namespace plakato::standin::exporttest;
  plakato::testing::FixtureDir dir;
  int failed = 0;
  int n = 0;
  for (const plakato::testing::LongFieldValue& value : plakato::testing::longFieldValues()) {
    const QString source = dir.path(QStringLiteral("long%1.pdf").arg(n));
    plakato::testing::writeAnnotatedPage(source,
                                         {"", {value.annotation(value.text) + " /F 4"}, "/DA (/Helv 0 Tf 0 g)", {}});
    standin::Document document = pagesDocument(1, 200, 200, 0);
    document.editSpreads()[0].frames.append(
        graphicFrame(1, edges(10, 10, 200, 200), source, 1, standin::PdfCrop::Media));
    const QString output = dir.path(QStringLiteral("long-out%1.pdf").arg(n++));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      plakato::testing::StandInApplication standIn;
      QString error;
      QElapsedTimer timer;
      timer.start();
      const bool ok = standin::makePdfExporter()->exportPdf(standIn, document, output,
                                                             standin::kPresetHighQuality, &error, nullptr);
      times.push_back(double(timer.nsecsElapsed()) / 1e6);
      if (!ok) {
        std::fprintf(stderr, "%s: the export failed: %s\n", value.name, qPrintable(error));
        ++failed;
      }
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("export\t%s\t%.1f ms\t(bound %.0f ms%s)\n", value.name, median, kExportBoundMs,
                median <= kExportBoundMs ? "" : ", OVER");
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Kind& kind : kinds()) std::printf("%s\t%s\n", kind.name, kind.what);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--export") == 0) {
    return timeExports(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3);
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: textlayout_bench --list | KIND N [RUNS] | --export [RUNS]\n");
    return 2;
  }
  const auto found = std::find_if(kinds().begin(), kinds().end(),
                                  [&](const Kind& kind) { return std::strcmp(kind.name, argv[1]) == 0; });
  if (found == kinds().end()) {
    std::fprintf(stderr, "no kind %s\n", argv[1]);
    return 2;
  }
  const size_t n = size_t(std::strtoull(argv[2], nullptr, 10));
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::u32string value = found->value(n);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(layOut(*found, value));
  std::sort(times.begin(), times.end());
  std::printf("%s\t%zu\t%.1f ms\n", found->name, n, times[times.size() / 2]);
  return 0;
}

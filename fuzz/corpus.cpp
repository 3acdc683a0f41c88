// Writes the starting corpus of a fuzz target into a folder, one file per
// input, made by the program's own code so that it follows every change of
// the formats:
//   standin_script_fuzzer    every script the program composes
//                            (indesign/scripttexts.h), in each of its
//                            variants, with paths to the run's scratch files,
//                            and a few scripts for the language around them;
//   settings_files_fuzzer    the three settings files as first written and as
//                            the program writes them, with hostile values,
//                            and the shapes the readers take by position;
//   standin_document_fuzzer  the stand-in's document files, from an empty one
//                            to one with every kind of frame.
// Usage: fuzz_corpus TARGET FOLDER

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "common/preferencesfile.h"
#include "indesign/scripttexts.h"
#include "scratch.h"
#include "standin/document/documentfile.h"
#include "standin/document/model.h"
#include "templates/papersizelist.h"
#include "templates/templatelist.h"

using namespace plakato;
namespace fuzz = plakato::fuzz;

namespace {

const QString kApp = standin::Application::kName;

// The composed text; the corpus uses plain numbers, so nothing is refused.
QString text(const ComposedScript& script) {
  if (script.refused()) {
    std::fprintf(stderr, "refused: %s\n", qPrintable(script.refusal));
    std::exit(1);
  }
  return script.source;
}

QString singlePages(int pages, bool facing, BindingSide binding) {
  return text(composeSinglePageDocument(kApp, SinglePageDocumentRequest{pages, 210, 297, 3, facing, binding}));
}

QString spreads(int count, BindingSide binding) {
  return text(composeSpreadDocument(kApp, SpreadDocumentRequest{count, 182, 257, binding, 3}));
}

PlacementRequest placement(const QString& file) {
  PlacementRequest p;
  p.target = 2;
  p.placeOn = PlaceOn::Page;
  p.file = file;
  p.sourcePage = 3;
  p.transparent = false;
  p.crop = 3;
  p.fit = FitMode::ScaleAndCentre;
  p.frame = FrameEdges{-3, -3, 213, 300};
  p.scaleX = 100;
  p.scaleY = 80.5;
  p.offsetX = 1.5;
  p.offsetY = -2;
  p.rotation = 90;
  p.stroke = true;
  return p;
}

QString place(const PlacementRequest& p) { return text(composePlacement(kApp, p)); }

QString caption(int page, const QString& words, const char* swatch) {
  return text(composeCaption(
      kApp, CaptionRequest{page, FrameEdges{10, 20, 60, 25}, words, QString::fromLatin1(swatch), 10}));
}

QString out(const QString& name) { return fuzz::inScratch(QStringLiteral("out/") + name); }

// Writes one input of the corpus under a name.
using Write = std::function<void(const QString& name, const QByteArray& bytes)>;


void scriptCorpus(const Write& write) {
  auto put = [&write](const QString& name, const QString& script) { write(name, script.toUtf8()); };
  // The scripts of one run, separated by form feeds as the fuzz target reads them.
  auto run = [](std::initializer_list<QString> scripts) {
    return QStringList(scripts).join(QChar(u'\f'));
  };
  const QString document = singlePages(4, true, BindingSide::Left);
  put("single-pages", singlePages(3, false, BindingSide::Left));
  put("single-pages-facing", document);
  put("single-pages-facing-right", singlePages(5, true, BindingSide::Right));
  put("spreads", spreads(4, BindingSide::Left));
  put("spreads-right", spreads(2, BindingSide::Right));

  PlacementRequest p = placement(fuzz::inScratch(QStringLiteral("source.pdf")));
  put("place-page", run({document, place(p)}));
  // Every crop code (and one outside them) and every fit code (and one
  // outside them), each in its own input.
  for (int crop : {0, 1, 2, 3, 4, 5, 6, -1}) {
    PlacementRequest c = p;
    c.crop = crop;
    c.transparent = true;
    put(QStringLiteral("place-crop-%1").arg(crop), run({document, place(c)}));
  }
  for (int fit : {0, 1, 2, 3, 9}) {
    PlacementRequest f = p;
    f.fit = FitMode(fit);
    f.stroke = false;
    put(QStringLiteral("place-fit-%1").arg(fit), run({document, place(f)}));
  }
  PlacementRequest spread = p;
  spread.placeOn = PlaceOn::Spread;
  spread.fit = FitMode::Proportional;
  spread.crop = 5;
  spread.transparent = true;
  spread.frame.right = 367;
  put("place-spread", run({spreads(2, BindingSide::Left), place(spread)}));
  PlacementRequest image = p;
  image.file = fuzz::inScratch(QStringLiteral("photo.png"));
  image.fit = FitMode::FillFrame;
  put("place-image", run({document, place(image)}));
  put("caption", run({document, caption(1, QStringLiteral("a \"b\" \\ c\r見本"), "Black")}));
  put("caption-registration", run({document, caption(2, QStringLiteral("図 1"), "Registration")}));
  const struct {
    const char* name;
    QString preset;
  } presets[] = {{"export-trim", QStringLiteral("[高品質印刷]")},
                 {"export-bleed", QStringLiteral("[プレス品質]")},
                 {"export-spreads", QStringLiteral("[見開き印刷]")},
                 {"export-unknown", QStringLiteral("[PDF/X-4]")}};
  for (const auto& e : presets) {
    put(QString::fromLatin1(e.name), run({document, text(composePdfExport(kApp, out("a.pdf"), e.preset))}));
  }
  put("save", run({document, text(composeDocumentSave(kApp, out("job.indd")))}));
  put("job", run({document, place(p), caption(2, "caption", "Registration"),
                   text(composePdfExport(kApp, out("job.pdf"), QStringLiteral("[見開き印刷]"))),
                   text(composeDocumentSave(kApp, out("job.indd"))),
                   text(composePageCount(kApp, out("job.indd")))}));
  put("page-count", text(composePageCount(kApp, fuzz::inScratch(QStringLiteral("saved.indd")))));
  put("preset-list", text(composePresetList(kApp)));
  put("activate", text(composeActivateSelf()));
  put("language",
       QStringList{"set s to 0", "repeat with i from 1 to 5", "if i > 2 then", "set s to s + i * 2 - 1 / 2",
                   "else", "set s to s & \"x\"", "end if", "end repeat", "try",
                   "return {s, {a:1}, 3 as real}", "on error m number n from f partial result r to t",
                   "return m", "end try"}
           .join(QChar(u'\r')));
}

// A template whose every column holds its own text, so a shift would show.
Template numberedTemplate(const QString& prefix) {
  Template t;
  for (int k = 0; k < Template::kColumnCount; ++k) t.columns[size_t(k)] = prefix + QString::number(k);
  return t;
}

void settingsCorpus(const Write& write) {
  // As first written, and as the program writes them at close.
  write("preferences-default", defaultPreferencesBytes());
  write("sizes-default", defaultPaperSizeFileBytes());
  write("templates-default", defaultTemplateFileBytes());
  const QString hostile = QStringLiteral("A & B <x> \"q\" 'a'\t\n\r ]]> 日本語 𠮷");
  write("preferences-written", preferencesBytes(StartupPreferences{"1", hostile, "0"}));
  QList<PaperSize> sizes = builtInPaperSizes();
  sizes[2].isDefault = true;
  sizes.insert(3, PaperSize{hostile, QStringLiteral("297.5"), QStringLiteral("&amp;"), true});
  write("sizes-written", paperSizeListBytes(sizes));
  Template odd = numberedTemplate(QStringLiteral("v"));
  odd.columns[0] = hostile;
  odd.columns[42] = QStringLiteral("/Users/名前/PDF & 出力/");
  write("templates-written", templateListBytes({numberedTemplate(QString()), odd}));
  write("templates-empty", templateListBytes({}));

  // The shapes the readers take by position, and some they refuse.
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  const struct {
    const char* name;
    QByteArray text;
  } shapes[] = {
      {"two-groups", head + "<r><g><i value=\"1\"/><i value=\"a\"/><i value=\"0\"/></g>"
                            "<h name=\"x\"><i value=\"0\" name=\"A\" height=\"1\" width=\"2\" default=\"1\"/></h></r>"},
      {"inside-items", head + "<r><g><i value=\"a\"><x value=\"inner\">t</x></i><i value=\"b\"/></g></r>"},
      {"comments-and-text", head + "<!-- c --><r>text<?pi x?><g><![CDATA[<i>]]><!-- d --><i value=\"&#x3042;&#9;\"/></g></r>"},
      {"doctype-entity", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"ent\">]><r><g><i value=\"&e;&amp;\"/></g></r>"},
      {"namespaced", "<p:r xmlns:p=\"urn:x\"><p:g><p:i p:value=\"1\" value=\"2\"/></p:g></p:r>"},
      {"latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><g><i value=\"\xe9t\xe9\"/></g></r>"},
      {"utf-16", QByteArray("\xff\xfe<\0r\0>\0<\0g\0/\0>\0<\0/\0r\0>\0", 22)},
      {"byte-order-mark", "\xef\xbb\xbf<r><g><i value=\"x\"/></g></r>"},
      {"five-levels", "<r><g><i><x><y/></x></i></g></r>"},
      {"cut-short", head + "<r><g><i value=\"1\"/>"},
      {"bare-ampersand", "<r><g><i value=\"A & B\"/></g></r>"},
      {"empty", QByteArray()},
  };
  for (const auto& shape : shapes) write(QString::fromLatin1(shape.name), shape.text);
}

void documentCorpus(const Write& write) {
  standin::Document empty;
  write("document-one-page", standin::DocumentFile::serialize(empty));

  standin::Document rich;
  rich.setPagesPerDocument(5);
  rich.name = QStringLiteral("見本 \"1\".indd");
  standin::Frame placed;
  placed.bounds = standin::Bounds{-3, -3, 300, 213};
  placed.pageId = rich.spreads()[1].pages[0].id;
  placed.strokeWeightPt = 0.3;
  placed.strokeSwatch = QStringLiteral("Black");
  standin::PlacedGraphic graphic;
  graphic.file = QStringLiteral("/Users/名前/source.pdf");
  graphic.page = 2;
  graphic.crop = standin::PdfCrop::Bleed;
  graphic.transparentBackground = true;
  graphic.ops = {{standin::GraphicOp::Kind::RotateTo, 90, 0},
                 {standin::GraphicOp::Kind::ScaleHorizontalTo, 80.5, 0},
                 {standin::GraphicOp::Kind::FitProportionally, 0, 0},
                 {standin::GraphicOp::Kind::MoveBy, 1.25, -2}};
  placed.graphic = graphic;
  rich.addFrame(1, placed);
  standin::Frame caption;
  caption.bounds = standin::Bounds{10, 20, 60, 25};
  caption.text.contents = QStringLiteral("図 \"1\" \\ 見本\r2");
  caption.text.pointSize = 9;
  caption.text.fillSwatch = QStringLiteral("Registration");
  caption.text.justification = standin::Justification::Center;
  caption.text.verticalJustification = standin::VerticalJustification::Center;
  rich.addFrame(2, caption);
  write("document-rich", standin::DocumentFile::serialize(rich));

  standin::Document singles;
  singles.setFacingPages(false);
  singles.setBinding(standin::PageBinding::RightToLeft);
  singles.setPagesPerDocument(3);
  singles.setRulerOrigin(standin::RulerOrigin::Spine);
  write("document-single-pages", standin::DocumentFile::serialize(singles));
}

const struct {
  const char* target;
  void (*corpus)(const Write&);
} kTargets[] = {
    {"standin_script_fuzzer", scriptCorpus},
    {"settings_files_fuzzer", settingsCorpus},
    {"standin_document_fuzzer", documentCorpus},
};

}  // namespace

int main(int argc, char** argv) {
  const auto target = argc == 3 ? std::find_if(std::begin(kTargets), std::end(kTargets),
                                               [&](const auto& t) { return std::strcmp(t.target, argv[1]) == 0; })
                                : std::end(kTargets);
  if (target == std::end(kTargets)) {
    std::fprintf(stderr, "usage: %s TARGET FOLDER\ntargets:", argv[0]);
    for (const auto& t : kTargets) std::fprintf(stderr, " %s", t.target);
    std::fprintf(stderr, "\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[2]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", argv[2]);
    return 1;
  }
  int written = 0;
  bool failed = false;
  target->corpus([&](const QString& name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) {
      ++written;
    } else {
      failed = true;
    }
  });
  if (failed) {
    std::fprintf(stderr, "not every input could be written to %s\n", argv[2]);
    return 1;
  }
  std::printf("%d inputs of the starting corpus of %s written to %s\n", written, target->target, argv[2]);
  return 0;
}

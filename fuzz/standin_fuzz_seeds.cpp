// Writes the starting corpus of the stand-in fuzz target: every script the
// program composes (indesign/scripttexts.h), in each of its variants, with
// values that reach the fuzz target's scratch files, and a few scripts for
// the language around them.
// Usage: standin_fuzz_seeds FOLDER

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "indesign/scripttexts.h"
#include "scratch.h"
#include "standin/document/model.h"

using namespace plakato;
namespace fuzz = plakato::fuzz;

namespace {

const QString kApp = standin::Application::kName;

// The composed text; the seeds are plain numbers, so nothing is refused.
QString text(const ComposedScript& script) {
  // A refused script ends the program with status 1 and its reason on stderr, so no seed is ever
  // written from a refusal.
  if (script.refused()) {
    std::fprintf(stderr, "refused: %s\n", qPrintable(script.refusal));
    std::exit(1);
  }
  return script.source;
}

// Page size 210 by 297 and the fourth field 3 stay fixed; only the page count, facing and binding
// change between seeds.
QString singlePages(int pages, bool facing, BindingSide binding) {
  return text(composeSinglePageDocument(kApp, SinglePageDocumentRequest{pages, 210, 297, 3, facing, binding}));
}

QString spreads(int count, BindingSide binding) {
  return text(composeSpreadDocument(kApp, SpreadDocumentRequest{count, 182, 257, binding, 3}));
}

// The base placement that the seeds below copy and change: its frame reaches 3 past the 210 by 297
// page on every side (-3 to 213, -3 to 300), with an uneven scale of 100 by 80.5 and a rotation of
// 90.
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

// A path in fuzz::outputFolder().
QString out(const QString& name) { return fuzz::outputFolder() + QLatin1Char('/') + name; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  int written = 0;
  // Counts only files that could be opened, so the final count may fall short of the seeds
  // composed.
  auto write = [&](const QString& name, const QString& script) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
      file.write(script.toUtf8());
      ++written;
    }
  };
  // The scripts of one run, separated by form feeds as the fuzz target reads them.
  auto run = [](std::initializer_list<QString> scripts) {
    return QStringList(scripts).join(QChar(u'\f'));
  };
  // Four facing pages bound left, put first in most runs so that placements, captions and exports
  // have pages to act on.
  const QString document = singlePages(4, true, BindingSide::Left);
  write("single-pages", singlePages(3, false, BindingSide::Left));
  write("single-pages-facing", document);
  write("single-pages-facing-right", singlePages(5, true, BindingSide::Right));
  write("spreads", spreads(4, BindingSide::Left));
  write("spreads-right", spreads(2, BindingSide::Right));

  PlacementRequest p = placement(fuzz::sourcePdf());
  write("place-page", run({document, place(p)}));
  // Every crop code (and one outside them) and every fit code (and one
  // outside them), each in its own input.
  for (int crop : {0, 1, 2, 3, 4, 5, 6, -1}) {
    PlacementRequest c = p;
    c.crop = crop;
    // Each crop seed also turns transparency on, and each fit seed below turns the stroke off, so
    // both families differ from place-page in a second field too.
    c.transparent = true;
    write(QStringLiteral("place-crop-%1").arg(crop), run({document, place(c)}));
  }
  for (int fit : {0, 1, 2, 3, 9}) {
    PlacementRequest f = p;
    // The cast lets 9 reach the composer as a FitMode whatever the enumerators are.
    f.fit = FitMode(fit);
    f.stroke = false;
    write(QStringLiteral("place-fit-%1").arg(fit), run({document, place(f)}));
  }
  PlacementRequest spread = p;
  spread.placeOn = PlaceOn::Spread;
  spread.fit = FitMode::Proportional;
  spread.crop = 5;
  spread.transparent = true;
  // 367 is twice the 182 page width plus 3, matching the frame's left edge at -3 across a two-page
  // spread.
  spread.frame.right = 367;
  write("place-spread", run({spreads(2, BindingSide::Left), place(spread)}));
  PlacementRequest image = p;
  image.file = fuzz::sourceImage();
  image.fit = FitMode::FillFrame;
  write("place-image", run({document, place(image)}));
  // The words hold a quote, a backslash, a carriage return and non-Latin text, characters a script
  // string literal must carry through.
  write("caption", run({document, caption(1, QStringLiteral("a \"b\" \\ c\r見本"), "Black")}));
  write("caption-registration", run({document, caption(2, QStringLiteral("図 1"), "Registration")}));
  const struct {
    const char* seedName;
    QString preset;
  } presets[] = {{"export-trim", QStringLiteral("[高品質印刷]")},
                 {"export-bleed", QStringLiteral("[プレス品質]")},
                 {"export-spreads", QStringLiteral("[見開き印刷]")},
                 {"export-unknown", QStringLiteral("[PDF/X-4]")}};
  // Each preset name is exported from the same document to the same file a.pdf, one seed per
  // preset.
  for (const auto& e : presets) {
    write(QString::fromLatin1(e.seedName), run({document, text(composePdfExport(kApp, out("a.pdf"), e.preset))}));
  }
  write("save", run({document, text(composeDocumentSave(kApp, out("job.indd")))}));
  // One input that chains every step in job order: document, placement, caption, export, save,
  // then a page count of the file just saved.
  write("job", run({document, place(p), caption(2, "caption", "Registration"),
                   text(composePdfExport(kApp, out("job.pdf"), QStringLiteral("[見開き印刷]"))),
                   text(composeDocumentSave(kApp, out("job.indd"))),
                   text(composePageCount(kApp, out("job.indd")))}));
  // Asked with no document script before it, against the file fuzz::savedDocument() names.
  write("page-count", text(composePageCount(kApp, fuzz::savedDocument())));
  write("preset-list", text(composePresetList(kApp)));
  write("activate", text(composeActivateSelf()));
  // Lines joined by carriage returns that cover loops, conditions, arithmetic, concatenation,
  // lists, records, coercion and a try block whose error handler takes every parameter.
  write("language",
       QStringList{"set s to 0", "repeat with i from 1 to 5", "if i > 2 then", "set s to s + i * 2 - 1 / 2",
                   "else", "set s to s & \"x\"", "end if", "end repeat", "try",
                   "return {s, {a:1}, 3 as real}", "on error m number n from f partial result r to t",
                   "return m", "end try"}
           .join(QChar(u'\r')));
  std::printf("%d seeds written to %s\n", written, argv[1]);
  // Fails when no seed file at all could be written.
  return written > 0 ? 0 : 1;
}

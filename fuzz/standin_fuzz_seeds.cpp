// Writes the seed corpus of the stand-in fuzz target: every script the
// builders compose, with values that reach the fuzz target's scratch files,
// and a few scripts for the language around them.
// Usage: standin_fuzz_seeds FOLDER

#include <QDir>
#include <QFile>
#include <cstdio>

#include "scratch.h"
#include "standin/builderscripts.h"

using namespace plakato::standin::testing;
namespace fuzz = plakato::fuzz;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  int written = 0;
  auto seed = [&](const QString& name, const QString& script) {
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
  const QString document = singlePageDocumentScript("4", "210", "297", "3", "1", "0");
  seed("single-pages", singlePageDocumentScript("3", "210", "297", "3", "0", "0"));
  seed("single-pages-facing", document);
  seed("spreads", spreadDocumentScript("4", "182", "257", "0", "3"));
  seed("spreads-right", spreadDocumentScript("2", "182", "257", "1", "0"));

  Placement p;
  p.pf = escaped(fuzz::sourcePdf());
  p.pp = "2";
  p.pfs = "3";
  p.fit = "1";
  p.stroke = "1";
  p.ro = "90";
  seed("place-page", run({document, placementScript(p)}));
  p.pageMode = 0;
  p.fit = "3";
  p.crop = "5";
  p.transparent = "1";
  seed("place-spread", run({spreadDocumentScript("2", "182", "257", "0", "3"), placementScript(p)}));
  p.pf = escaped(fuzz::sourceImage());
  p.fit = "2";
  p.pageMode = 1;
  seed("place-image", run({document, placementScript(p)}));
  seed("caption", run({document, captionScript("1", "10", "20", "60", "25", escaped("a \"b\" \\ c"),
                                              "Black", "10")}));
  seed("export", run({document, exportScript(escaped(fuzz::outputFolder() + "/a.pdf"), "[プレス品質]")}));
  seed("save", run({document, saveScript(escaped(fuzz::outputFolder() + "/job.indd"))}));
  seed("job", run({document, placementScript(p),
                   captionScript("2", "0", "0", "50", "10", "caption", "Registration", "9"),
                   exportScript(escaped(fuzz::outputFolder() + "/job.pdf"), "[見開き印刷]"),
                   saveScript(escaped(fuzz::outputFolder() + "/job.indd")),
                   pageCountScript(escaped(fuzz::outputFolder() + "/job.indd"))}));
  seed("page-count", pageCountScript(escaped(fuzz::savedDocument())));
  seed("preset-list", presetListScript());
  seed("activate", activateSelfScript());
  seed("language",
       joined({"set s to 0", "repeat with i from 1 to 5", "if i > 2 then", "set s to s + i * 2 - 1 / 2",
               "else", "set s to s & \"x\"", "end if", "end repeat", "try", "return {s, {a:1}, 3 as real}",
               "on error m number n from f partial result r to t", "return m", "end try"}));
  std::printf("%d seeds written to %s\n", written, argv[1]);
  return written > 0 ? 0 : 1;
}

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
  seed("place-page", document + "\r" + placementScript(p));
  p.pageMode = 0;
  p.fit = "3";
  p.crop = "5";
  p.transparent = "1";
  seed("place-spread", spreadDocumentScript("2", "182", "257", "0", "3") + "\r" + placementScript(p));
  p.pf = escaped(fuzz::sourceImage());
  p.fit = "2";
  p.pageMode = 1;
  seed("place-image", document + "\r" + placementScript(p));
  seed("caption", document + "\r" +
                      captionScript("1", "10", "20", "60", "25", escaped("a \"b\" \\ c"), "Black", "10"));
  seed("export", document + "\r" + exportScript(escaped(fuzz::outputFolder() + "/a.pdf"), "[プレス品質]"));
  seed("save", document + "\r" + saveScript(escaped(fuzz::outputFolder() + "/job.indd")));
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

#pragma once
// Command line shared by the benchmarks that work on one generated PDF:
//   NAME [--pages N] [--runs R] PATH
// The numbered PDF of N pages (default 5000) is written to PATH unless it is
// there already; R (default 15) is how often the measured step repeats.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "support/fixtures.h"

namespace plakato::bench {

struct SourcePdf {
  int pages = 5000;
  int runs = 15;
  QString path;
};

inline std::optional<SourcePdf> sourcePdfFromArguments(const QStringList& args, const char* name) {
  SourcePdf source;
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--pages") && i + 1 < args.size()) {
      source.pages = args[++i].toInt();
    } else if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
      source.runs = args[++i].toInt();
    } else {
      source.path = args[i];
    }
  }
  if (source.path.isEmpty() || source.pages < 1 || source.runs < 1) {
    std::fprintf(stderr, "usage: %s [--pages N] [--runs R] PATH\n", name);
    return std::nullopt;
  }
  if (!QFileInfo::exists(source.path)) {
    QElapsedTimer writing;
    writing.start();
    testing::writeNumberedPdf(source.path, source.pages);
    std::printf("wrote %d pages (%.1f MB) in %.0f ms\n", source.pages,
                double(QFileInfo(source.path).size()) / 1e6, double(writing.nsecsElapsed()) / 1e6);
  }
  return source;
}

}  // namespace plakato::bench

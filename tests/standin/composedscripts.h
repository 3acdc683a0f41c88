#pragma once
// The program's own scripts for the tests of the stand-in: each helper calls
// the composer the program uses (indesign/scripttexts.h), so what the stand-in
// runs here is exactly what the program sends. Values are passed as the
// program passes them (raw texts; the composers escape them).
//
// Hand-made scripts for language features and errors are written inline in
// the tests; withLine() derives one from a composed script by replacing one
// of its lines, for values the composers refuse to write.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>

#include "indesign/scripttexts.h"
#include "standin/document/model.h"

namespace plakato::standin::testing {

inline QString appName() { return Application::kName; }

inline QString joined(const QStringList& lines) { return lines.join(u'\r'); }

// The composed text; a composition the composer refuses fails the test.
inline QString scriptText(const ComposedScript& script) {
  EXPECT_FALSE(script.refused()) << script.refusal.toStdString();
  return script.source;
}

inline QString singlePageDocumentScript(std::int64_t pages, double widthMm, double heightMm,
                                        double bleedMm, bool facingPages = false,
                                        BindingSide binding = BindingSide::Left,
                                        const QString& app = appName()) {
  return scriptText(composeSinglePageDocument(
      app, SinglePageDocumentRequest{pages, widthMm, heightMm, bleedMm, facingPages, binding}));
}

inline QString spreadDocumentScript(std::int64_t spreads, double widthMm, double heightMm,
                                    BindingSide binding, double bleedMm,
                                    const QString& app = appName()) {
  return scriptText(composeSpreadDocument(
      app, SpreadDocumentRequest{spreads, widthMm, heightMm, binding, bleedMm}));
}

// A placement of page 1 of `file` on page 1 in the frame 0, 0 – 100, 150 mm,
// crop PDF, scaled only at 100 %, no move, no rotation, no stroke: the tests
// change what they look at.
inline PlacementRequest placementRequest(const QString& file) {
  PlacementRequest r;
  r.target = 1;
  r.placeOn = PlaceOn::Page;
  r.file = file;
  r.sourcePage = 1;
  r.transparent = false;
  r.crop = 3;
  r.fit = FitMode::Scale;
  r.frame = FrameEdges{0, 0, 100, 150};
  r.scaleX = r.scaleY = 100;
  r.offsetX = r.offsetY = 0;
  r.rotation = 0;
  r.stroke = false;
  return r;
}

inline QString placementScript(const PlacementRequest& request, const QString& app = appName()) {
  return scriptText(composePlacement(app, request));
}

inline CaptionRequest captionRequest(std::int64_t page, double left, double top, double right,
                                     double bottom, const QString& text, const QString& colour,
                                     double pointSize) {
  return CaptionRequest{page, FrameEdges{left, top, right, bottom}, text, colour, pointSize};
}

// Arguments in the composer's order: page, left, top, right, bottom, text,
// swatch, point size.
inline QString captionScript(std::int64_t page, double left, double top, double right,
                             double bottom, const QString& text, const QString& colour,
                             double pointSize, const QString& app = appName()) {
  return scriptText(
      composeCaption(app, captionRequest(page, left, top, right, bottom, text, colour, pointSize)));
}

inline QString exportScript(const QString& path, const QString& preset, const QString& app = appName()) {
  return scriptText(composePdfExport(app, path, preset));
}

inline QString saveScript(const QString& path, const QString& app = appName()) {
  return scriptText(composeDocumentSave(app, path));
}

inline QString presetListScript(const QString& app = appName()) {
  return scriptText(composePresetList(app));
}

inline QString pageCountScript(const QString& path, const QString& app = appName()) {
  return scriptText(composePageCount(app, path));
}

inline QString activateSelfScript() { return scriptText(composeActivateSelf()); }

// The script with its line `from` replaced by `to`; the test fails when the
// script has no such line.
inline QString withLine(const QString& script, const QString& from, const QString& to) {
  QStringList lines = script.split(u'\r');
  const qsizetype at = lines.indexOf(from);
  EXPECT_GE(at, 0) << "no line " << from.toStdString();
  if (at >= 0) lines[at] = to;
  return joined(lines);
}

}  // namespace plakato::standin::testing

#pragma once
// The program's own scripts for the tests of the stand-in: each helper calls
// the composer the program uses (indesign/scripttexts.h), so what the stand-in
// runs here is exactly what the program sends. Values are passed as the
// program passes them (raw texts; the composers escape them).
//
// Hand-made scripts for language features and errors are written inline in
// the tests; withLine() derives one from a composed script by replacing one
// of its lines, for values the composers refuse to splice.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "indesign/scripttexts.h"
#include "standin/model.h"

namespace plakato::standin::testing {

inline QString appName() { return Application::kName; }

inline QString joined(const QStringList& lines) { return lines.join(u'\r'); }

// The composed text; a composition the composer refuses fails the test.
inline QString scriptText(const ComposedScript& script) {
  EXPECT_FALSE(script.refused()) << script.refusal.toStdString();
  return script.source;
}

inline QString singlePageDocumentScript(const QString& pages, const QString& widthMm,
                                        const QString& heightMm, const QString& bleedMm,
                                        const QString& facing, const QString& binding,
                                        const QString& app = appName()) {
  return scriptText(composeSinglePageDocument(app, pages, widthMm, heightMm, bleedMm, facing, binding));
}

inline QString spreadDocumentScript(const QString& spreads, const QString& widthMm,
                                    const QString& heightMm, const QString& binding,
                                    const QString& bleedMm, const QString& app = appName()) {
  return scriptText(composeSpreadDocument(app, spreads, widthMm, heightMm, binding, bleedMm));
}

// A placement of page 1 of `file` on page 1 in the frame 0, 0 – 100, 150 mm,
// crop PDF, fit "0" at 100 %, no move, no rotation, no stroke: the tests
// change what they look at.
inline PlacementRequest placementRequest(const QString& file) {
  PlacementRequest r;
  r.page = QStringLiteral("1");
  r.file = file;
  r.sourcePage = QStringLiteral("1");
  r.transparent = QStringLiteral("0");
  r.crop = QStringLiteral("3");
  r.fit = QStringLiteral("0");
  r.left = QStringLiteral("0");
  r.top = QStringLiteral("0");
  r.right = QStringLiteral("100");
  r.bottom = QStringLiteral("150");
  r.scaleX = r.scaleY = QStringLiteral("100");
  r.offsetX = r.offsetY = QStringLiteral("0");
  r.rotation = QStringLiteral("0");
  r.stroke = QStringLiteral("0");
  r.pageMode = 1;
  return r;
}

inline QString placementScript(const PlacementRequest& request, const QString& app = appName()) {
  return scriptText(composePlacement(app, request));
}

inline CaptionRequest captionRequest(const QString& page, const QString& left, const QString& top,
                                     const QString& right, const QString& bottom, const QString& text,
                                     const QString& colour, const QString& pointSize) {
  return CaptionRequest{page, left, top, right, bottom, text, colour, pointSize, QString()};
}

// Arguments in the composer's order: page, left, top, right, bottom, text,
// swatch, point size.
inline QString captionScript(const QString& page, const QString& left, const QString& top,
                             const QString& right, const QString& bottom, const QString& text,
                             const QString& colour, const QString& pointSize,
                             const QString& app = appName()) {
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

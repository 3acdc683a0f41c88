#pragma once
// The AppleScript texts the program sends to the page-layout application,
// composed without running them. LayoutApplication (layoutapplication.h) runs
// them; tests read them.
//
// Every script is a list of lines joined by a carriage return, no indentation,
// no line end after the last line. Values enter the script in two ways only:
//   - inside a string literal ("…"): the value is escaped for AppleScript
//     (backslash, double quote, CR and LF), so whatever it holds it stays one
//     literal and cannot change any other part of the script;
//   - as a bare number or as the number of a measurement text ("210mm",
//     "10 pt"): the value must be a plain decimal number (a whole number where
//     a count or a page is meant). Anything else is refused before a single
//     line is composed, with a reply of the form a failing compile gives.
// Arguments that only choose lines (facing pages, binding, transparency, crop,
// fit, stroke, page or spread) are compared and never inserted.

#include <QString>
#include <QStringList>

#include "indesign/layoutscripts.h"

namespace plakato {

// A composed script, or why it could not be composed.
struct ComposedScript {
  QString source;   // the script text; empty when refused
  QString refusal;  // "Compile error: -2741\nDetails: …" naming the value that is not a number
  bool refused() const { return !refusal.isEmpty(); }
  QStringList lines() const;  // source split at CR
};

// The body of an AppleScript string literal holding text exactly: "\" becomes
// "\\", a double quote "\"", CR "\r" and LF "\n"; everything else is kept.
QString escapeAppleScriptString(const QString& text);
// The same between double quotes.
QString appleScriptStringLiteral(const QString& text);

// Brings this application to the front (addresses the current application,
// not the page-layout application).
ComposedScript composeActivateSelf();

// A document of single pages. pages: a whole number; width, height, bleed:
// millimetres. facing "0": no facing pages; binding "0": left to right.
ComposedScript composeSinglePageDocument(const QString& applicationName, const QString& pages,
                                         const QString& widthMm, const QString& heightMm,
                                         const QString& bleedMm, const QString& facing,
                                         const QString& binding);

// A document of two-page spreads. spreads: a whole number; binding: a number,
// 0 = left to right, tested by the script itself.
ComposedScript composeSpreadDocument(const QString& applicationName, const QString& spreads,
                                     const QString& widthMm, const QString& heightMm,
                                     const QString& binding, const QString& bleedMm);

ComposedScript composePlacement(const QString& applicationName, const PlacementRequest& request);

ComposedScript composeCaption(const QString& applicationName, const CaptionRequest& request);

// Export of the active document as PDF to path with the named preset.
ComposedScript composePdfExport(const QString& applicationName, const QString& path,
                                const QString& presetName);

// Saving the active document to path, then closing it.
ComposedScript composeDocumentSave(const QString& applicationName, const QString& path);

// The names of the PDF export presets, each followed by CR, as the
// application's Japanese file menu lists them.
ComposedScript composePresetList(const QString& applicationName);

// The page count of a layout document. The document is closed again only when
// the script itself opened it: a document the operator already had open stays
// open with its unsaved changes.
ComposedScript composePageCount(const QString& applicationName, const QString& path);

}  // namespace plakato

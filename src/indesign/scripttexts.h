#pragma once
// The AppleScript texts the program sends to the page-layout application,
// composed without running them. LayoutApplication (layoutapplication.h) runs
// them; tests read them.
//
// Every script is a list of lines joined by a carriage return, no indentation,
// no line end after the last line. Values enter the script in two ways only:
//   - inside a string literal ("…"): the text is escaped for AppleScript
//     (backslash, double quote, CR and LF), so whatever it holds it stays one
//     literal and cannot change any other part of the script;
//   - as a bare number or as the number of a measurement text ("210mm",
//     "10 pt"): the request's number written with formatNumber, a plain
//     decimal. Counts and page numbers are whole by their type; a length,
//     scale, offset, angle or size that is not finite (infinity, NaN) is
//     refused before a single line is composed, with a reply of the form a
//     failing compile gives.
// Flags and choices (facing pages, binding, transparency, crop, fit, stroke,
// page or spread) choose lines; only the spread document's binding enters as
// the number 0 or 1, which its script tests.

#include <QString>
#include <QStringList>

#include "indesign/layoutscripts.h"

namespace plakato {

// A composed script, or why it could not be composed.
struct ComposedScript {
  QString source;   // the script text; empty when refused
  QString refusal;  // "Compile error: -2741\nDetails: …" naming the number that is not finite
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

// A document of single pages; the binding is written only with facing pages.
ComposedScript composeSinglePageDocument(const QString& applicationName,
                                         const SinglePageDocumentRequest& request);

// A document of two-page spreads, made as a facing-pages document whose first
// and last single pages are deleted again.
ComposedScript composeSpreadDocument(const QString& applicationName,
                                     const SpreadDocumentRequest& request);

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

#pragma once
// The operations on the page-layout application that the engines and the run
// control use. LayoutApplication (layoutapplication.h) composes each as one
// AppleScript and runs it; tests record the calls instead.

#include <QString>
#include <QtGlobal>

#include "common/jobsettings.h"

namespace plakato {

// One page of a source file placed into a new frame. Every value is text as it
// enters the script; numbers are plain decimals in millimetres, percent or
// degrees.
struct PlacementRequest {
  QString page;        // page (pageMode != 0) or spread (pageMode == 0) that receives the frame, 1-based
  QString file;        // the source file's native path
  QString sourcePage;  // page of the source file, 1-based
  QString transparent; // "1": transparent background
  QString crop;        // "0".."6": PDF crop code
  QString fit;         // "0".."3": fit code
  QString left, top, right, bottom;  // frame edges in mm, spread coordinates
  QString scaleX, scaleY;            // percent
  QString offsetX, offsetY;          // mm
  QString rotation;    // degrees, counter-clockwise positive
  QString stroke;      // "0": no stroke; anything else: 0.3 pt black
  qint64 pageMode = 1; // 0: spread, anything else: page
  friend bool operator==(const PlacementRequest&, const PlacementRequest&) = default;
};

// A caption text frame on a page.
struct CaptionRequest {
  QString page;        // page counted through the whole document, 1-based
  QString left, top, right, bottom;  // mm
  QString text;
  QString colour;      // swatch name
  QString pointSize;   // points
  QString unused;      // passed along by the callers, never used
  friend bool operator==(const CaptionRequest&, const CaptionRequest&) = default;
};

class LayoutScripts {
 public:
  virtual ~LayoutScripts() = default;

  // A new document of single pages. facing "0" = off; binding "0" = left to right.
  virtual bool makeSinglePageDocument(const QString& pages, const QString& widthMm,
                                      const QString& heightMm, const QString& bleedMm,
                                      const QString& facing, const QString& binding) = 0;
  // A new document of `spreads` two-page spreads. binding "0" = left to right.
  virtual bool makeSpreadDocument(const QString& spreads, const QString& widthMm,
                                  const QString& heightMm, const QString& binding,
                                  const QString& bleedMm) = 0;
  virtual bool placePage(const PlacementRequest& request) = 0;
  virtual bool addCaption(const CaptionRequest& request) = 0;
  // Export the active document as PDF / save and close it, into the folder of
  // the output settings or through a save dialog.
  virtual bool exportPdf(const QString& outputName, const OutputSettings& settings) = 0;
  virtual bool saveDocument(const QString& outputName, const OutputSettings& settings) = 0;
  // Query replies, returned as they come.
  virtual QString listPdfPresets() = 0;
  virtual QString countDocumentPages(const QString& path) = 0;
  // Brings this application back to the front.
  virtual void activateSelf() = 0;
};

}  // namespace plakato

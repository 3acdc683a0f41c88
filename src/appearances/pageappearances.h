#pragma once
// What the export draws on a placed page before it prints it, in one place:
// the export (standin/export/exportsources.cpp) draws it on the pages it
// places, and the file preview (diagrams/filepreview.h) on the page it shows,
// so that the preview shows the page as the export prints it.
//
// The readers lay out a form field's value themselves where it has no
// appearance or where the form asks for new ones (/NeedAppearances), and
// draw the common annotations without an appearance from their entries; the
// export prints only appearances, so it draws them first with its own code
// (fields.h, annotations.h), in a copy of the file in memory.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <functional>
#include <memory>

#include "appearances/drawing.h"
#include "appearances/embeddedfonts.h"

namespace plakato::appearance {

// Whether the form of `pdf` asks for new appearances of its fields
// (/AcroForm /NeedAppearances true).
bool formRenewsAppearances(QPDF& pdf);

// Whether PageAppearances draws something on `page` of `pdf`, or
// changes what a reader lays out itself: an annotation on it prints and has
// no normal appearance, or the form asks for new appearances and a form
// field's widget on it prints. Each annotation the page lists is looked at
// once, and `checkPoint` with it; the caller bounds their number
// (readingbudget.h: kMostAnnotationsOnAPage).
bool drawsOnPage(QPDF& pdf, QPDFObjectHandle page, const CheckPoint& checkPoint = {});

// Whether a failure met while one field is drawn gives the whole drawing up
// (the caller's stop, memory that ran short): true rethrows it; false leaves
// that field as it was, or printing nothing where it had no appearance, and
// the drawing goes on.
using GivesUpDrawing = std::function<bool(const std::exception&)>;

// Draws what the export prints of a file's pages that comes without an
// appearance, into `pdf` itself, a page at a time:
//  - where the form asks for new appearances, check boxes and radio buttons
//    are set to their fields' values (as qpdf sets them for such a form),
//    and every text and choice field that prints is drawn anew; elsewhere
//    those without an appearance are (drawFieldValue());
//  - then every annotation that prints and still has no normal appearance
//    (drawMissingAppearances()).
// The system fonts of the drawn text are noted in `fonts`, with the page
// each is drawn on (AppearanceFonts::drawOn()). `checkPoint` is looked at
// for each annotation and in the loops of its drawing. What the form holds
// is read once, for every page drawn.
class PageAppearances {
 public:
  PageAppearances(QPDF& pdf, AppearanceFonts& fonts, CheckPoint checkPoint, GivesUpDrawing givesUp);
  ~PageAppearances();
  PageAppearances(const PageAppearances&) = delete;
  PageAppearances& operator=(const PageAppearances&) = delete;

  // Draws on `page`, the page `index` (0-based) of the file.
  void draw(QPDFPageObjectHelper page, int index);

 private:
  void look() const {
    if (checkPoint_) checkPoint_();
  }

  QPDF& pdf_;
  AppearanceFonts& fonts_;
  CheckPoint checkPoint_;
  GivesUpDrawing givesUp_;
  bool renewed_ = false;
  std::unique_ptr<QPDFAcroFormDocumentHelper> forms_;  // where the form renews its fields
};

}  // namespace plakato::appearance

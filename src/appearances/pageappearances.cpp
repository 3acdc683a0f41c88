#include "appearances/pageappearances.h"

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

#include "appearances/annotations.h"
#include "appearances/fields.h"

namespace plakato::appearance {

bool formRenewsAppearances(QPDF& pdf) {
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  QPDFObjectHandle asked = form.isDictionary() ? form.getKey("/NeedAppearances") : QPDFObjectHandle();
  return asked.isBool() && asked.getBoolValue();
}

bool drawsOnPage(QPDF& pdf, QPDFObjectHandle page, const CheckPoint& checkPoint) {
  QPDFObjectHandle annotations = page.isDictionary() ? page.getKey("/Annots") : QPDFObjectHandle();
  if (!annotations.isArray()) return false;
  const bool renewed = formRenewsAppearances(pdf);
  for (QPDFObjectHandle annotation : annotations.aitems()) {
    if (checkPoint) checkPoint();
    if (!annotation.isDictionary() || !prints(annotation)) continue;
    if (normalAppearance(annotation).isNull()) return true;
    // A reader lays every field of such a form out itself.
    if (renewed && annotation.getKey("/Subtype").isNameAndEquals("/Widget")) return true;
  }
  return false;
}

PageAppearances::PageAppearances(QPDF& pdf, AppearanceFonts& fonts, CheckPoint checkPoint, GivesUpDrawing givesUp)
    : pdf_(pdf), fonts_(fonts), checkPoint_(std::move(checkPoint)), givesUp_(std::move(givesUp)),
      renewed_(formRenewsAppearances(pdf)) {
  if (renewed_) forms_ = std::make_unique<QPDFAcroFormDocumentHelper>(pdf);
}

PageAppearances::~PageAppearances() = default;

void PageAppearances::draw(QPDFPageObjectHelper page, int index) {
  fonts_.drawOn(pdf_, index);
  // A form that asks for new appearances gets them for every text and
  // choice field of the page; check boxes and radio buttons keep theirs,
  // set to their values (as qpdf sets them for such a form).
  if (forms_) {
    for (QPDFAnnotationObjectHelper& widget : forms_->getWidgetAnnotationsForPage(page)) {
      look();
      try {
        QPDFFormFieldObjectHelper field = forms_->getFieldForAnnotation(widget);
        if (field.getFieldType() == "/Btn" && (field.isCheckbox() || field.isRadioButton())) {
          field.setV(field.getValue());
        }
      } catch (const std::exception& e) {
        if (givesUp_(e)) throw;
      }
    }
  }
  // The text and choice fields whose appearance is made here: all of them
  // when the form asks for new ones, else those without any (a reader draws
  // those from their value), in a file without a form (/AcroForm) as well,
  // from their own /DA and /DR. Each is made whole, as the readers make it:
  // its background and border from /MK, then its value, laid out as the
  // readers lay it out (fields.h).
  const TextPlace place{&pdf_, &fonts_, checkPoint_};
  for (QPDFAnnotationObjectHelper& widget : page.getAnnotations("/Widget")) {
    look();
    QPDFObjectHandle annotation = widget.getObjectHandle();
    if (!prints(annotation)) continue;  // never part of the page
    QPDFObjectHandle type = inheritedFieldValue(annotation, "/FT");
    if (!type.isNameAndEquals("/Tx") && !type.isNameAndEquals("/Ch")) continue;
    if (!renewed_ && !widget.getAppearanceStream("/N").isNull()) continue;
    QPDFObjectHandle previous = annotation.getKey("/AP");
    try {
      drawFieldValue(pdf_, widget, place);
    } catch (const std::exception& e) {
      // A field that cannot be drawn keeps what it had (or prints
      // nothing), and the rest of the page is still drawn.
      if (givesUp_(e)) throw;
      if (previous.isNull()) {
        annotation.removeKey("/AP");
      } else {
        annotation.replaceKey("/AP", previous);
      }
    }
  }
  // Then whatever prints and still has no appearance, as a reader draws it.
  drawMissingAppearances(pdf_, page, fonts_, checkPoint_);
}

}  // namespace plakato::appearance

/*
 * Turns output settings to and from the sixteen-text list the templates store. It also derives,
 * from the fit flags, which fit places the pages.
 */
#include "common/jobsettings.h"

#include "common/settingrules.h"

namespace plakato {

QStringList OutputSettings::toList() const {
  QStringList list{presetName, pdfFolder, askPdfFolder, inddFolder, askInddFolder, noInddSave};
  for (const QString& part : nameParts) list << part;
  return list;
}

OutputSettings OutputSettings::fromList(const QStringList& fields) {
  // A short list fills the missing fields with empty texts; fields past the sixteenth are ignored.
  auto at = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
  OutputSettings s;
  s.presetName = at(0);
  s.pdfFolder = at(1);
  s.askPdfFolder = at(2);
  s.inddFolder = at(3);
  s.askInddFolder = at(4);
  s.noInddSave = at(5);
  for (int i = 0; i < 10; ++i) s.nameParts[size_t(i)] = at(6 + i);
  return s;
}

bool OutputSettings::isEmpty() const {
  for (const QString& f : toList()) {
    if (!f.isEmpty()) return false;
  }
  return true;
}

std::optional<FitButton> JobSettings::fitInEffect() const {
  // The test order decides ties: with Frame and Proportional both on, Frame is the fit in effect.
  for (FitButton button : {FitButton::Centre, FitButton::Frame, FitButton::Proportional}) {
    if (fit.testFlag(button)) return button;
  }
  return std::nullopt;
}

bool JobSettings::scaleFieldsApply() const { return applyFitToggles(fit, std::nullopt).scaleFieldsEnabled; }

bool JobSettings::offsetFieldsApply() const { return applyFitToggles(fit, std::nullopt).offsetFieldsEnabled; }

}  // namespace plakato

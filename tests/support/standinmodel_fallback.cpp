// The few document-model methods that the export tests and the imposition
// benchmark call, for builds in which the model's own implementation
// (src/standin/model.cpp) is not linked yet. Every definition is weak: where
// the real one exists, the linker takes it and these are never used. The
// tests build their documents by filling spreads, pages and frames directly,
// so they do not depend on what a new document holds.

#include "standin/model.h"

namespace plakato::standin {

__attribute__((weak)) Document::Document() = default;

__attribute__((weak)) QRectF Document::pageRectInSpread(int spreadIndex, int indexInSpread) const {
  const int count = int(spreads.at(spreadIndex).pages.size());
  const int position = preferences.binding == PageBinding::RightToLeft
                           ? count - 1 - indexInSpread
                           : indexInSpread;
  return QRectF(position * preferences.pageWidth, 0, preferences.pageWidth,
                preferences.pageHeight);
}

__attribute__((weak)) QRectF Document::spreadRect(int spreadIndex) const {
  const int count = int(spreads.at(spreadIndex).pages.size());
  return QRectF(0, 0, count * preferences.pageWidth, preferences.pageHeight);
}

}  // namespace plakato::standin

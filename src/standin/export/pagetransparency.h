#pragma once
// Whether a page's content depends on what lies below it: a blend mode other
// than Normal, a soft mask or an opacity below 1 anywhere in the resources it
// draws with (its graphics states, its images, the forms, patterns and Type 3
// glyphs it draws, and theirs). Such a page, placed, must be drawn as the
// isolated group a page is on its own: over the white paper of the output a
// blend mode would otherwise mix with that white instead of with nothing.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <set>
#include <tuple>

namespace plakato::standin {

class TransparencyScan {
 public:
  // True when the resource dictionary `resources` of a file holds anything
  // that composites with its backdrop. Each object is looked at once per
  // scan; what was found to hold none is not looked at again for this file.
  bool dependsOnBackdrop(const QPDF& file, QPDFObjectHandle resources);

 private:
  // Objects found to hold none, by file and by what they stood for there.
  std::set<std::tuple<const QPDF*, int, QPDFObjGen>> opaque_;
};

}  // namespace plakato::standin

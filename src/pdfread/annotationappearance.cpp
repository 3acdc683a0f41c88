/*
 * Reads annotation and form-field dictionaries through qpdf handles and never changes them. prints
 * tests bits of /F. normalAppearance goes from /AP to /N, and picks a sub-entry by /AS when /N is
 * a dictionary of states. inheritedFieldValue climbs /Parent with a visited set and a depth cap,
 * and inheritedFieldInteger keeps only integer results.
 */
#include "pdfread/annotationappearance.h"

#include <qpdf/Constants.h>

#include <QRectF>
#include <optional>
#include <set>

#include "pdfread/formfields.h"
#include "pdfread/pdfgeometry.h"

namespace plakato {

bool prints(QPDFObjectHandle annotation) {
  QPDFObjectHandle flags = annotation.getKey("/F");
  // A missing or non-integer /F counts as 0, so that annotation does not print.
  const long long value = flags.isInteger() ? flags.getIntValue() : 0;
  return (value & an_print) && !(value & (an_hidden | an_invisible));
}

QPDFObjectHandle normalAppearance(QPDFObjectHandle annotation) {
  QPDFObjectHandle appearances = annotation.getKey("/AP");
  if (!appearances.isDictionary()) return QPDFObjectHandle::newNull();
  QPDFObjectHandle normal = appearances.getKey("/N");
  if (normal.isDictionary()) {
    QPDFObjectHandle state = annotation.getKey("/AS");
    // A dictionary of states with no /AS name gives null rather than any one of its states.
    normal = state.isName() ? normal.getKey(state.getName()) : QPDFObjectHandle::newNull();
  }
  if (!normal.isStream()) return QPDFObjectHandle::newNull();
  const std::optional<QRectF> box = pdfRectangle(normal.getDict().getKey("/BBox"));
  if (!box || box->width() <= 0 || box->height() <= 0) return QPDFObjectHandle::newNull();
  return normal;
}

QPDFObjectHandle inheritedFieldValue(QPDFObjectHandle field, const char* key) {
  std::set<QPDFObjGen> seen;
  // The bound is inclusive: up to kDeepestFieldTree + 1 dictionaries are read.
  for (int depth = 0; field.isDictionary() && depth <= kDeepestFieldTree; ++depth) {
    QPDFObjectHandle value = field.getKey(key);
    if (!value.isNull()) return value;
    // Only indirect objects have an object and generation number to record. A loop made of direct
    // objects is ended by the depth cap alone.
    if (field.isIndirect() && !seen.insert(field.getObjGen()).second) break;
    field = field.getKey("/Parent");
  }
  return QPDFObjectHandle::newNull();
}

std::optional<long long> inheritedFieldInteger(QPDFObjectHandle field, const char* key) {
  QPDFObjectHandle value = inheritedFieldValue(field, key);
  if (value.isInteger()) return value.getIntValue();
  return std::nullopt;
}

}  // namespace plakato

#include "standin/export/pagetransparency.h"

#include <array>
#include <string>
#include <vector>

namespace plakato::standin {

namespace {

// What an object stands for where it was found.
enum class Role { Resources, GraphicsStates, GraphicsState, XObjects, XObject, Patterns, Pattern, Fonts, Font };

// The blend modes of PDF; an array of them means the first one the reader
// knows.
bool isKnownBlendMode(const std::string& name) {
  static const std::array<const char*, 17> known{
      "/Normal",     "/Compatible", "/Multiply",   "/Screen",     "/Overlay",  "/Darken",
      "/Lighten",    "/ColorDodge", "/ColorBurn",  "/HardLight",  "/SoftLight", "/Difference",
      "/Exclusion",  "/Hue",        "/Saturation", "/Color",      "/Luminosity"};
  for (const char* mode : known) {
    if (name == mode) return true;
  }
  return false;
}

bool blendsWithBackdrop(QPDFObjectHandle mode) {
  std::string name;
  if (mode.isName()) {
    name = mode.getName();
  } else if (mode.isArray()) {
    for (QPDFObjectHandle item : mode.aitems()) {
      if (item.isName() && isKnownBlendMode(item.getName())) {
        name = item.getName();
        break;
      }
    }
  }
  return isKnownBlendMode(name) && name != "/Normal" && name != "/Compatible";
}

bool belowOne(QPDFObjectHandle number) { return number.isNumber() && number.getNumericValue() < 1; }

bool graphicsStateIsTransparent(QPDFObjectHandle state) {
  if (blendsWithBackdrop(state.getKey("/BM"))) return true;
  QPDFObjectHandle mask = state.getKey("/SMask");
  if (mask.isDictionary()) return true;
  return belowOne(state.getKey("/CA")) || belowOne(state.getKey("/ca"));
}

bool imageIsTransparent(QPDFObjectHandle dict) {
  if (dict.getKey("/SMask").isStream()) return true;
  QPDFObjectHandle inData = dict.getKey("/SMaskInData");
  return inData.isInteger() && inData.getIntValue() > 0;
}

}  // namespace

bool TransparencyScan::dependsOnBackdrop(const QPDF& file, QPDFObjectHandle resources) {
  std::vector<std::pair<Role, QPDFObjectHandle>> pending{{Role::Resources, resources}};
  std::set<std::pair<int, QPDFObjGen>> seen;  // indirect objects looked at in this scan, by role
  // Each indirect object once in each role: a loop of forms drawing each
  // other ends here.
  const auto firstVisit = [&](Role role, QPDFObjectHandle object) {
    if (!object.isIndirect()) return true;
    const auto key = std::make_pair(int(role), object.getObjGen());
    if (opaque_.count(std::make_tuple(&file, key.first, key.second))) return false;
    return seen.insert(key).second;
  };
  // The values of a dictionary of named resources, each in `role`: one copy
  // of them (qpdf's item iterators copy the keys and look each up again).
  const auto pushValues = [&](QPDFObjectHandle dictionary, Role role) {
    for (auto& [name, value] : dictionary.getDictAsMap()) pending.emplace_back(role, value);
  };
  while (!pending.empty()) {
    auto [role, object] = pending.back();
    pending.pop_back();
    if (!firstVisit(role, object)) continue;
    QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
    if (!dict.isDictionary()) continue;
    switch (role) {
      case Role::Resources:
        // The graphics states last, so looked at first: a page that blends
        // by its own state is told without walking its forms and fonts.
        pending.emplace_back(Role::Fonts, dict.getKey("/Font"));
        pending.emplace_back(Role::Patterns, dict.getKey("/Pattern"));
        pending.emplace_back(Role::XObjects, dict.getKey("/XObject"));
        pending.emplace_back(Role::GraphicsStates, dict.getKey("/ExtGState"));
        break;
      case Role::GraphicsStates: pushValues(dict, Role::GraphicsState); break;
      case Role::XObjects: pushValues(dict, Role::XObject); break;
      case Role::Patterns: pushValues(dict, Role::Pattern); break;
      case Role::Fonts: pushValues(dict, Role::Font); break;
      case Role::GraphicsState:
        if (graphicsStateIsTransparent(dict)) return true;
        break;
      case Role::XObject:
        if (dict.getKey("/Subtype").isNameAndEquals("/Image")) {
          if (imageIsTransparent(dict)) return true;
        } else {
          pending.emplace_back(Role::Resources, dict.getKey("/Resources"));
        }
        break;
      case Role::Pattern:
        // A tiling pattern draws with resources of its own, a shading
        // pattern may carry a graphics state.
        pending.emplace_back(Role::Resources, dict.getKey("/Resources"));
        pending.emplace_back(Role::GraphicsState, dict.getKey("/ExtGState"));
        break;
      case Role::Font:
        // Type 3 glyphs are drawn with their font's resources.
        if (dict.getKey("/Subtype").isNameAndEquals("/Type3")) {
          pending.emplace_back(Role::Resources, dict.getKey("/Resources"));
        }
        break;
    }
  }
  // Nothing was found: everything looked at is known to hold none.
  for (const auto& [role, id] : seen) opaque_.insert(std::make_tuple(&file, role, id));
  return false;
}

}  // namespace plakato::standin

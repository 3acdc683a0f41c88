#include "appearances/systemfonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "common/regularfile.h"

namespace plakato::fonts {

namespace {

// Where a mark goes on its letter, by its combining class: across (at the
// letter's start, centred, at its end, or between it and the next letter)
// and in height (above, below, or over it where it is).
enum class Across { Start, Centre, End, Between };
enum class Height { Above, Below, Over };
struct Placement {
  Across across = Across::Centre;
  Height height = Height::Above;
  bool apart = true;  // a gap between it and what it stands on; none for the attached classes
};

// The placement of a mark of the combining class `combining`: the classes
// of position (200 and up) and the overlays (1). None for a class of fixed
// position (Hebrew points, Arabic harakat, a nukta, a virama), whose place
// only its font knows.
std::optional<Placement> placementOf(unsigned combining) {
  switch (combining) {
    case 1: return Placement{Across::Centre, Height::Over, false};      // overlay
    case 200: return Placement{Across::Start, Height::Below, false};    // attached below left
    case 202: return Placement{Across::Centre, Height::Below, false};   // attached below
    case 214: return Placement{Across::Centre, Height::Above, false};   // attached above
    case 216: return Placement{Across::End, Height::Above, false};      // attached above right
    case 218: return Placement{Across::Start, Height::Below, true};     // below left
    case 220: return Placement{Across::Centre, Height::Below, true};    // below
    case 222: return Placement{Across::End, Height::Below, true};       // below right
    case 228: return Placement{Across::Start, Height::Above, true};     // above left
    case 230: return Placement{Across::Centre, Height::Above, true};    // above
    case 232: return Placement{Across::End, Height::Above, true};       // above right
    case 233: return Placement{Across::Between, Height::Below, true};   // double below
    case 234: return Placement{Across::Between, Height::Above, true};   // double above
    case 240: return Placement{Across::Centre, Height::Below, true};    // iota subscript
    default: return std::nullopt;
  }
}

// The advances of a sub-font whose every glyph is kWidening font units
// wider than its parent's (MemoryFont::placeUnattachedMarks()).
constexpr hb_position_t kWidening = 64;
hb_position_t widenedAdvance(hb_font_t* font, void*, hb_codepoint_t glyph, void*) {
  return hb_font_get_glyph_h_advance(hb_font_get_parent(font), glyph) + kWidening;
}
void widenedAdvances(hb_font_t* font, void*, unsigned count, const hb_codepoint_t* glyphs, unsigned glyphStride,
                     hb_position_t* advances, unsigned advanceStride, void*) {
  hb_font_get_glyph_h_advances(hb_font_get_parent(font), count, glyphs, glyphStride, advances, advanceStride);
  for (unsigned i = 0; i < count; ++i) {
    *reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advances) + size_t(i) * advanceStride) += kWidening;
  }
}
hb_font_funcs_t* widenedFunctions() {
  static hb_font_funcs_t* const functions = [] {
    hb_font_funcs_t* made = hb_font_funcs_create();
    hb_font_funcs_set_glyph_h_advance_func(made, widenedAdvance, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advances_func(made, widenedAdvances, nullptr, nullptr);
    hb_font_funcs_make_immutable(made);
    return made;
  }();
  return functions;
}

// A font read into memory and opened from those bytes with FreeType (its
// measures) and HarfBuzz (its shaping), kept for the process.
class MemoryFont : public SystemFont {
 public:
  MemoryFont(std::unique_ptr<std::string> bytes, FT_Face face, hb_face_t* shaperFace, int index)
      : bytes_(std::move(bytes)), face_(face), shaperFace_(shaperFace), shaper_(hb_font_create(shaperFace)),
        index_(index) {
    const char* name = FT_Get_Postscript_Name(face_);
    for (const char* c = name ? name : ""; *c; ++c) {
      // A PDF name without the characters it would have to escape.
      const unsigned char u = static_cast<unsigned char>(*c);
      if (u > 32 && u < 127 && !std::strchr("()<>[]{}/%#", *c)) postScriptName_ += *c;
    }
    if (postScriptName_.empty()) postScriptName_ = "Font";
    units_ = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
    // HarfBuzz's positions in font units, as FreeType's advances are read.
    hb_font_set_scale(shaper_, int(units_), int(units_));
    widened_ = hb_font_create_sub_font(shaper_);
    hb_font_set_funcs(widened_, widenedFunctions(), nullptr, nullptr);
    hb_font_make_immutable(widened_);
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
    ascent_ = scaled(face_->ascender);
    descent_ = scaled(face_->descender);
    capHeight_ = os2 && os2->version >= 2 && os2->sCapHeight > 0 ? scaled(os2->sCapHeight) : ascent_;
    italicAngle_ = post ? double(post->italicAngle) / 65536.0 : 0;
    fixedPitch_ = FT_IS_FIXED_WIDTH(face_);
    // The IBM family class of OS/2: 1 to 7 are the serif classes.
    serif_ = os2 && (os2->sFamilyClass >> 8) >= 1 && (os2->sFamilyClass >> 8) <= 7;
    box_ = {scaled(face_->bbox.xMin), scaled(face_->bbox.yMin), scaled(face_->bbox.xMax), scaled(face_->bbox.yMax)};
  }
  ~MemoryFont() override {
    hb_font_destroy(widened_);
    hb_font_destroy(shaper_);
    hb_face_destroy(shaperFace_);
    FT_Done_Face(face_);
  }

  int faceIndex() const override { return index_; }
  std::string_view data() const override { return *bytes_; }
  const std::string& postScriptName() const override { return postScriptName_; }

  // FreeType reads a face through a stream of its own, which is not to be
  // read on two threads at once (the export on the main thread, the file
  // preview on its own): one at a time. HarfBuzz's shaping is safe as it is.
  unsigned glyph(char32_t c) const override {
    const std::lock_guard lock(faceLock_);
    return FT_Get_Char_Index(face_, FT_ULong(c));
  }
  double advance(unsigned glyph) const override {
    FT_Fixed value = 0;
    {
      const std::lock_guard lock(faceLock_);
      if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &value) != 0) return 0;
    }
    return scaled(double(value));
  }

  std::vector<ShapedGlyph> shape(const std::u32string& text, size_t start, size_t length, bool rightToLeft,
                                 const std::string& script, const std::string& language) const override {
    std::vector<ShapedGlyph> shaped;
    if (length == 0 || start + length > text.size()) return shaped;
    const auto shapedBy = [&](hb_font_t* font) {
      hb_buffer_t* buffer = hb_buffer_create();
      // Each character keeps a cluster of its own unless glyphs join them (a
      // ligature) or split them: the text each glyph stands for is known.
      hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
      // Default-ignorable characters (bidi controls, joiners, selectors) do
      // their work here and are drawn as nothing: no glyph of their own.
      hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
      hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), unsigned(start),
                          int(length));
      hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      if (!script.empty()) hb_buffer_set_script(buffer, hb_script_from_string(script.c_str(), int(script.size())));
      if (!language.empty()) {
        hb_buffer_set_language(buffer, hb_language_from_string(language.c_str(), int(language.size())));
      }
      hb_buffer_guess_segment_properties(buffer);
      hb_shape(font, buffer, nullptr, 0);
      return buffer;
    };
    hb_buffer_t* buffer = shapedBy(shaper_);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<bool> placed;
    if (unplacedMark(text, infos, positions, count)) {
      hb_buffer_t* widened = shapedBy(widened_);
      placed = placeUnattachedMarks(text, infos, positions, count, rightToLeft, widened);
      hb_buffer_destroy(widened);
    }
    shaped.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      ShapedGlyph glyph;
      glyph.glyph = infos[i].codepoint;
      glyph.cluster = infos[i].cluster;
      glyph.advance = scaled(positions[i].x_advance);
      glyph.xOffset = scaled(positions[i].x_offset);
      glyph.yOffset = scaled(positions[i].y_offset);
      glyph.placedOnLetter = i < placed.size() && placed[i];
      shaped.push_back(glyph);
    }
    hb_buffer_destroy(buffer);
    return shaped;
  }

  double ascent() const override { return ascent_; }
  double descent() const override { return descent_; }
  double capHeight() const override { return capHeight_; }
  double italicAngle() const override { return italicAngle_; }
  std::vector<double> boundingBox() const override { return box_; }
  bool fixedPitch() const override { return fixedPitch_; }
  bool serif() const override { return serif_; }

 private:
  double scaled(double units) const { return std::round(units * 1000.0 / units_); }

  // The character of glyph `k` where it is a nonspacing mark's (drawn with
  // no advance, or the mark's own glyph); 0 for any other.
  char32_t markOf(const std::u32string& text, const hb_glyph_info_t* infos, const hb_glyph_position_t* positions,
                  unsigned k) const {
    if (infos[k].cluster >= text.size()) return 0;
    const char32_t c = text[infos[k].cluster];
    if (hb_unicode_general_category(hb_unicode_funcs_get_default(), c) !=
        HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK) {
      return 0;
    }
    hb_codepoint_t nominal = 0;
    const bool own = hb_font_get_nominal_glyph(shaper_, c, &nominal) && nominal == infos[k].codepoint;
    return positions[k].x_advance == 0 || own ? c : 0;
  }
  // Whether a mark lies where the shaper would leave it unattached: no
  // offset.
  bool unplacedMark(const std::u32string& text, const hb_glyph_info_t* infos, const hb_glyph_position_t* positions,
                    unsigned count) const {
    for (unsigned k = 0; k < count; ++k) {
      if (positions[k].x_offset == 0 && positions[k].y_offset == 0 && markOf(text, infos, positions, k)) return true;
    }
    return false;
  }

  // A nonspacing mark the shaper left where its letter's advance ends (no
  // offset; no advance of its own, or the font's whole advance where the
  // font does not class it as a mark) because the font does not attach it
  // there (DejaVu Sans Mono has no place for an acute on "ọ" nor a grave on
  // "Ẹ", and sets a low line in a cell of its own: the mark printed on the
  // next letter, past the word's end or beside its letter) is placed on its
  // letter by the glyphs' extents, with no advance, as its combining class
  // says: centred over the letter and what stands on it already, a
  // sixteenth of the size above it; below it and what hangs from it; or
  // over it, an overlay (the positional classes; those of Hebrew, Arabic
  // and the Indic scripts, which their fonts place, are left as they are).
  //
  // Which marks the font attaches, the shaping with every glyph widened
  // (`widened`) tells: a mark the font attaches to its letter moves with
  // the letter's advance, one it leaves does not (an anchor can put it
  // exactly where it would lie unattached, with the letter's own advance;
  // not with two). A mark the font attaches stays where the font puts it;
  // one it attaches to a mark placed here goes with that mark (it moves
  // with neither advance, but has an offset of its own). In font units, in
  // the glyphs' drawing order. Which glyphs it placed so.
  std::vector<bool> placeUnattachedMarks(const std::u32string& text, const hb_glyph_info_t* infos,
                                         hb_glyph_position_t* positions, unsigned count, bool rightToLeft,
                                         hb_buffer_t* widened) const {
    std::vector<bool> placed(count);
    unsigned widenedCount = 0;
    const hb_glyph_info_t* widenedInfos = hb_buffer_get_glyph_infos(widened, &widenedCount);
    const hb_glyph_position_t* widenedPositions = hb_buffer_get_glyph_positions(widened, &widenedCount);
    if (widenedCount != count) return placed;
    for (unsigned k = 0; k < count; ++k) {
      if (widenedInfos[k].codepoint != infos[k].codepoint) return placed;  // shaped otherwise: nothing is sure
    }
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    const hb_position_t gap = hb_position_t(units_ / 16);
    std::vector<hb_position_t> pens(count);  // where each glyph's advance begins

    // Along the text, twice: first the marks to place lose their advance,
    // then, their letters' places known, they are placed. The letter the
    // marks stand on, the ink of it and of its marks so far (top and
    // bottom, y up), the glyph before, and how far that one was moved when
    // it was a mark placed here.
    for (const bool placing : {false, true}) {
      for (unsigned k = 1; placing && k < count; ++k) pens[k] = pens[k - 1] + positions[k - 1].x_advance;
      constexpr unsigned kNone = ~0u;
      unsigned base = kNone;
      hb_glyph_extents_t baseInk{};
      hb_position_t top = 0, bottom = 0;
      hb_position_t movedX = 0, movedY = 0;
      bool afterMark = false;
      for (unsigned step = 0; step < count; ++step) {
        const unsigned k = rightToLeft ? count - 1 - step : step;
        const char32_t mark = markOf(text, infos, positions, k);
        hb_glyph_extents_t ink{};
        const bool inked = hb_font_get_glyph_extents(shaper_, infos[k].codepoint, &ink) && ink.width > 0 &&
                           ink.height < 0;
        const bool followsMark = std::exchange(afterMark, mark != 0 && base != kNone);
        const hb_position_t beforeX = std::exchange(movedX, 0), beforeY = std::exchange(movedY, 0);
        if (!mark) {
          base = kNone;
          if (positions[k].x_advance != 0 && inked) {
            base = k;
            baseInk = ink;
            top = positions[k].y_offset + ink.y_bearing;
            bottom = top + ink.height;
          }
          continue;
        }
        if (base == kNone) continue;
        hb_glyph_position_t& at = positions[k];
        const hb_glyph_position_t& wide = widenedPositions[k];
        const bool still = at.x_offset == wide.x_offset && at.y_offset == wide.y_offset;
        const std::optional<Placement> place = placementOf(hb_unicode_combining_class(unicode, mark));
        hb_codepoint_t nominal = 0;
        const bool unattached = still && at.x_offset == 0 && at.y_offset == 0 && place && inked &&
                                hb_font_get_nominal_glyph(shaper_, mark, &nominal) &&
                                nominal == infos[k].codepoint;
        if (!placing) {
          if (unattached) at.x_advance = 0;
          continue;
        }
        if (unattached) {
          const hb_position_t baseLeft = pens[base] + positions[base].x_offset + baseInk.x_bearing;
          const hb_position_t markLeft = pens[k] + ink.x_bearing;
          switch (place->across) {
            case Across::Start: at.x_offset = baseLeft - markLeft; break;
            case Across::End: at.x_offset = baseLeft + baseInk.width - ink.width - markLeft; break;
            case Across::Between:  // a mark over two letters, centred on the end of the first
              at.x_offset = (rightToLeft ? baseLeft : baseLeft + baseInk.width) - ink.width / 2 - markLeft;
              break;
            case Across::Centre: at.x_offset = baseLeft + (baseInk.width - ink.width) / 2 - markLeft; break;
          }
          const hb_position_t space = place->apart ? gap : 0;
          if (place->height == Height::Above) {
            at.y_offset = top + space - (ink.y_bearing + ink.height);
            if (at.y_offset < 0) at.y_offset /= 2;  // a mark drawn high is lowered half way at most
          } else if (place->height == Height::Below) {
            at.y_offset = std::min<hb_position_t>(0, bottom - space - ink.y_bearing);  // never raised
          }
          movedX = at.x_offset;
          movedY = at.y_offset;
          placed[k] = true;
        } else if (still && followsMark && (beforeX != 0 || beforeY != 0)) {
          // Attached by the font to the mark before, placed here: it goes
          // with it.
          at.x_offset += beforeX;
          at.y_offset += beforeY;
          movedX = beforeX;
          movedY = beforeY;
        }
        if (inked) {
          top = std::max(top, at.y_offset + ink.y_bearing);
          bottom = std::min(bottom, at.y_offset + ink.y_bearing + ink.height);
        }
      }
    }
    return placed;
  }

  std::unique_ptr<std::string> bytes_;  // FreeType and HarfBuzz read it in place
  FT_Face face_;
  mutable std::mutex faceLock_;
  hb_face_t* shaperFace_;
  hb_font_t* shaper_;
  hb_font_t* widened_ = nullptr;  // the shaper with every glyph's advance widened
  int index_;
  std::string postScriptName_;
  double units_ = 1000;
  double ascent_ = 800, descent_ = -200, capHeight_ = 700, italicAngle_ = 0;
  bool fixedPitch_ = false, serif_ = false;
  std::vector<double> box_;
};

struct InstalledFace;

// A font fontconfig lists, opened when first needed.
struct Candidate {
  const InstalledFace* face = nullptr;  // of the faces listed once (Fonts::installedFaces())
  bool opened = false;
  const MemoryFont* font = nullptr;  // null when it cannot be used
};

// Whether HarfBuzz can subset the face: a font whose tables it cannot take
// apart is never chosen, as its text could not be embedded.
bool subsets(hb_face_t* face) {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) return false;
  hb_set_add(hb_subset_input_glyph_set(input), 0);
  hb_face_t* subset = hb_subset_or_fail(face, input);
  hb_subset_input_destroy(input);
  if (!subset) return false;
  hb_face_destroy(subset);
  return true;
}

// The families of the fonts scripts/install-deps.sh installs
// (fonts-dejavu-core, fonts-ipafont-gothic, fonts-ipafont-mincho,
// fonts-ipaexfont), in the order each kind of face looks through them: its
// own kind first, then the others. Text is set in these alone, in their
// regular faces, whatever else the machine holds (a math or symbol font
// another package brings, a font a configuration prefers): the same file
// prints the same on every machine set up so. IPAGothic sets Latin in
// half-width cells, and is the monospaced Japanese face.
const char* const kSansFamilies[] = {"DejaVu Sans",      "IPAGothic",    "IPAexGothic", "IPAPGothic", "DejaVu Sans Mono",
                                     "DejaVu Serif",     "IPAMincho",    "IPAexMincho", "IPAPMincho"};
const char* const kSerifFamilies[] = {"DejaVu Serif",     "IPAMincho",    "IPAexMincho", "IPAPMincho", "DejaVu Sans",
                                      "IPAGothic",        "IPAexGothic",  "IPAPGothic",  "DejaVu Sans Mono"};
const char* const kMonoFamilies[] = {"DejaVu Sans Mono", "IPAGothic",    "IPAexGothic", "IPAPGothic", "DejaVu Sans",
                                     "DejaVu Serif",     "IPAMincho",    "IPAexMincho", "IPAPMincho"};

// The regular face of an installed family, as fontconfig lists it.
struct InstalledFace {
  std::string family;
  std::string path;
  int index = 0;
  FcCharSet* characters = nullptr;  // owned by the listed set
  FcLangSet* languages = nullptr;   // likewise
};

class Fonts {
 public:
  const SystemFont* fontFor(char32_t c, Family family, const std::string& language) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto key = std::make_tuple(int(family), language, c);
    if (auto found = chosen_.find(key); found != chosen_.end()) return found->second;
    const SystemFont* font = search(c, family, language);
    chosen_.emplace(key, font);
    return font;
  }

 private:
  const SystemFont* search(char32_t c, Family family, const std::string& language) {
    for (Candidate& candidate : candidates(family, language)) {
      if (candidate.face->characters && !FcCharSetHasChar(candidate.face->characters, FcChar32(c))) continue;
      if (!candidate.opened) open(candidate);
      if (candidate.font && candidate.font->glyph(c) != 0) return candidate.font;
    }
    return nullptr;
  }

  // The installed families' faces for the kind of face and the language:
  // those made for the language first (as fontconfig tells it from their
  // characters: the language itself, then another territory's), each group
  // in the kind's order of families.
  std::vector<Candidate>& candidates(Family family, const std::string& language) {
    auto [found, added] = sorted_.try_emplace(std::make_pair(int(family), language));
    if (!added) return found->second;
    const auto& order = family == Family::Serif ? kSerifFamilies : family == Family::Mono ? kMonoFamilies
                                                                                            : kSansFamilies;
    std::vector<std::pair<std::pair<int, size_t>, const InstalledFace*>> ranked;
    for (const InstalledFace& face : installedFaces()) {
      const size_t place = size_t(std::find_if(std::begin(order), std::end(order),
                                               [&](const char* name) { return face.family == name; }) -
                                  std::begin(order));
      int fit = 0;
      if (!language.empty()) {
        fit = face.languages ? int(FcLangSetHasLang(face.languages, reinterpret_cast<const FcChar8*>(
                                                                        language.c_str())))
                             : int(FcLangDifferentLang);
      }
      ranked.push_back({{fit, place}, &face});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, face] : ranked) {
      Candidate candidate;
      candidate.face = face;
      found->second.push_back(candidate);
    }
    return found->second;
  }

  // Each installed family's regular face (upright, of normal width, the
  // weight nearest the regular one; of two alike the first by its file's
  // path) that is TrueType, as the fonts are embedded as CIDFontType2.
  // Listed once.
  const std::vector<InstalledFace>& installedFaces() {
    if (listed_) return installed_;
    listed_ = true;
    if (!FcInit()) return installed_;
    for (const char* name : kSansFamilies) {
      FcPattern* pattern = FcPatternCreate();
      if (!pattern) continue;
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
      FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_OUTLINE, FC_VARIABLE, FC_WEIGHT,
                                              FC_SLANT, FC_WIDTH, FC_CHARSET, FC_LANG, nullptr);
      FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
      if (objects) FcObjectSetDestroy(objects);
      FcPatternDestroy(pattern);
      if (!set) continue;
      sets_.push_back(set);
      const auto number = [](FcPattern* font, const char* object, double otherwise) {
        double value = otherwise;
        FcPatternGetDouble(font, object, 0, &value);
        return value;
      };
      const FcPattern* best = nullptr;
      std::tuple<double, std::string, int> bestKey;
      for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        FcBool outline = FcTrue, variable = FcFalse;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            std::string(reinterpret_cast<const char*>(format)) != "TrueType") {
          continue;
        }
        FcPatternGetBool(font, FC_OUTLINE, 0, &outline);
        FcPatternGetBool(font, FC_VARIABLE, 0, &variable);
        if (!outline || variable) continue;
        if (number(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN) continue;
        if (number(font, FC_WIDTH, FC_WIDTH_NORMAL) != FC_WIDTH_NORMAL) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        auto key = std::make_tuple(std::abs(number(font, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR),
                                   std::string(reinterpret_cast<const char*>(file)), index);
        if (!best || key < bestKey) {
          best = font;
          bestKey = std::move(key);
        }
      }
      if (!best) continue;
      InstalledFace face;
      face.family = name;
      face.path = std::get<1>(bestKey);
      face.index = std::get<2>(bestKey);
      FcCharSet* characters = nullptr;
      if (FcPatternGetCharSet(best, FC_CHARSET, 0, &characters) == FcResultMatch) face.characters = characters;
      FcLangSet* languages = nullptr;
      if (FcPatternGetLangSet(best, FC_LANG, 0, &languages) == FcResultMatch) face.languages = languages;
      installed_.push_back(std::move(face));
    }
    return installed_;
  }

  void open(Candidate& candidate) {
    candidate.opened = true;
    // A file several families or languages list is opened once.
    const auto key = std::make_pair(candidate.face->path, candidate.face->index);
    if (auto shared = opened_.find(key); shared != opened_.end()) {
      candidate.font = shared->second;
      return;
    }
    opened_[key] = nullptr;
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    // The bytes are read once: what is measured now is what is embedded
    // at the export's end, whatever becomes of the file meanwhile.
    QFile file(QString::fromStdString(candidate.face->path));
    if (!openRegularFile(file)) return;
    const QByteArray read = file.readAll();
    if (read.isEmpty()) return;
    auto bytes = std::make_unique<std::string>(read.constData(), size_t(read.size()));
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes->data()), FT_Long(bytes->size()),
                           candidate.face->index, &face) != 0) {
      return;
    }
    // Outlines in a glyf table (CIDFontType2), a Unicode map, and a licence
    // that lets the font be embedded as a subset.
    FT_ULong length = 0;
    const FT_UShort licence = FT_Get_FSType_Flags(face);
    const bool usable = FT_IS_SFNT(face) && FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &length) == 0 &&
                        length > 0 && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0 &&
                        !(licence & (FT_FSTYPE_RESTRICTED_LICENSE_EMBEDDING | FT_FSTYPE_BITMAP_EMBEDDING_ONLY |
                                     FT_FSTYPE_NO_SUBSETTING));
    if (!usable) {
      FT_Done_Face(face);
      return;
    }
    // HarfBuzz reads the same bytes.
    hb_blob_t* blob = hb_blob_create(bytes->data(), unsigned(bytes->size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* shaperFace = hb_face_create(blob, unsigned(candidate.face->index));
    hb_blob_destroy(blob);
    if (!subsets(shaperFace)) {
      hb_face_destroy(shaperFace);
      FT_Done_Face(face);
      return;
    }
    faces_.push_back(std::make_unique<MemoryFont>(std::move(bytes), face, shaperFace, candidate.face->index));
    opened_[key] = faces_.back().get();
    candidate.font = faces_.back().get();
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::vector<FcFontSet*> sets_;
  bool listed_ = false;
  std::vector<InstalledFace> installed_;
  std::map<std::pair<int, std::string>, std::vector<Candidate>> sorted_;
  std::map<std::pair<std::string, int>, const MemoryFont*> opened_;
  std::vector<std::unique_ptr<MemoryFont>> faces_;
  std::map<std::tuple<int, std::string, char32_t>, const SystemFont*> chosen_;
};

}  // namespace

const SystemFont* systemFontFor(char32_t c, Family family, const std::string& language) {
  // Kept to the process's end: the fonts chosen are handed out by pointer.
  static Fonts* fonts = new Fonts;
  return fonts->fontFor(c, family, language);
}

}  // namespace plakato::fonts

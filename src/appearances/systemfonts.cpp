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
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "common/regularfile.h"

namespace plakato::fonts {

namespace {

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
    hb_shape(shaper_, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    shaped.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
      ShapedGlyph glyph;
      glyph.glyph = infos[i].codepoint;
      glyph.cluster = infos[i].cluster;
      glyph.advance = scaled(positions[i].x_advance);
      glyph.xOffset = scaled(positions[i].x_offset);
      glyph.yOffset = scaled(positions[i].y_offset);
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

  std::unique_ptr<std::string> bytes_;  // FreeType and HarfBuzz read it in place
  FT_Face face_;
  mutable std::mutex faceLock_;
  hb_face_t* shaperFace_;
  hb_font_t* shaper_;
  int index_;
  std::string postScriptName_;
  double units_ = 1000;
  double ascent_ = 800, descent_ = -200, capHeight_ = 700, italicAngle_ = 0;
  bool fixedPitch_ = false, serif_ = false;
  std::vector<double> box_;
};

// A font fontconfig offers, opened when first needed.
struct Candidate {
  std::string path;
  int index = 0;
  FcCharSet* characters = nullptr;  // owned by the sorted set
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
      if (candidate.characters && !FcCharSetHasChar(candidate.characters, FcChar32(c))) continue;
      if (!candidate.opened) open(candidate);
      if (candidate.font && candidate.font->glyph(c) != 0) return candidate.font;
    }
    return nullptr;
  }

  // The fonts fontconfig sorts for the family and the language: TrueType
  // outlines only, as they are embedded as CIDFontType2.
  std::vector<Candidate>& candidates(Family family, const std::string& language) {
    auto [found, added] = sorted_.try_emplace(std::make_pair(int(family), language));
    if (!added) return found->second;
    if (!FcInit()) return found->second;
    std::string name = family == Family::Serif ? "serif" : family == Family::Mono ? "monospace" : "sans-serif";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (!pattern) return found->second;
    if (!language.empty()) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!set) return found->second;
    sets_.push_back(set);
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcChar8* file = nullptr;
      FcChar8* format = nullptr;
      FcBool outline = FcFalse;
      int index = 0;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          std::string(reinterpret_cast<const char*>(format)) != "TrueType") {
        continue;
      }
      if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) continue;
      FcBool variable = FcFalse;
      if (FcPatternGetBool(font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable) continue;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      Candidate candidate;
      candidate.path = reinterpret_cast<const char*>(file);
      candidate.index = index;
      FcCharSet* characters = nullptr;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch) candidate.characters = characters;
      found->second.push_back(std::move(candidate));
    }
    return found->second;
  }

  void open(Candidate& candidate) {
    candidate.opened = true;
    // A file several families or languages list is opened once.
    const auto key = std::make_pair(candidate.path, candidate.index);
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
    QFile file(QString::fromStdString(candidate.path));
    if (!openRegularFile(file)) return;
    const QByteArray read = file.readAll();
    if (read.isEmpty()) return;
    auto bytes = std::make_unique<std::string>(read.constData(), size_t(read.size()));
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(bytes->data()), FT_Long(bytes->size()),
                           candidate.index, &face) != 0) {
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
    hb_face_t* shaperFace = hb_face_create(blob, unsigned(candidate.index));
    hb_blob_destroy(blob);
    if (!subsets(shaperFace)) {
      hb_face_destroy(shaperFace);
      FT_Done_Face(face);
      return;
    }
    faces_.push_back(std::make_unique<MemoryFont>(std::move(bytes), face, shaperFace, candidate.index));
    opened_[key] = faces_.back().get();
    candidate.font = faces_.back().get();
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::vector<FcFontSet*> sets_;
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

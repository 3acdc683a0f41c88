#include "appearances/systemfonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace plakato::fonts {

namespace {

// A font opened with FreeType, kept open for the process.
class FreeTypeFont : public SystemFont {
 public:
  FreeTypeFont(FT_Face face, std::string path, int index) : face_(face), path_(std::move(path)), index_(index) {
    const char* name = FT_Get_Postscript_Name(face_);
    for (const char* c = name ? name : ""; *c; ++c) {
      // A PDF name without the characters it would have to escape.
      const unsigned char u = static_cast<unsigned char>(*c);
      if (u > 32 && u < 127 && !std::strchr("()<>[]{}/%#", *c)) postScriptName_ += *c;
    }
    if (postScriptName_.empty()) postScriptName_ = "Font";
    units_ = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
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
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  const std::string& path() const override { return path_; }
  int faceIndex() const override { return index_; }
  const std::string& postScriptName() const override { return postScriptName_; }

  unsigned glyph(char32_t c) const override { return FT_Get_Char_Index(face_, FT_ULong(c)); }
  double advance(unsigned glyph) const override {
    FT_Fixed value = 0;
    if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &value) != 0) return 0;
    return scaled(double(value));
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

  FT_Face face_;
  std::string path_;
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
  const FreeTypeFont* font = nullptr;  // null when it cannot be used
};

class Fonts {
 public:
  const SystemFont* fontFor(char32_t c, Family family) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto key = std::make_pair(int(family), c);
    if (auto found = chosen_.find(key); found != chosen_.end()) return found->second;
    const SystemFont* font = search(c, family);
    chosen_.emplace(key, font);
    return font;
  }

 private:
  const SystemFont* search(char32_t c, Family family) {
    for (Candidate& candidate : candidates(family)) {
      if (candidate.characters && !FcCharSetHasChar(candidate.characters, FcChar32(c))) continue;
      if (!candidate.opened) open(candidate);
      if (candidate.font && candidate.font->glyph(c) != 0) return candidate.font;
    }
    return nullptr;
  }

  // The fonts fontconfig sorts for the family, for Japanese text: TrueType
  // outlines only, as they are embedded as CIDFontType2.
  std::vector<Candidate>& candidates(Family family) {
    auto [found, added] = sorted_.try_emplace(int(family));
    if (!added) return found->second;
    if (!FcInit()) return found->second;
    const char* name = family == Family::Serif ? "serif:lang=ja" : family == Family::Mono ? "monospace:lang=ja"
                                                                                           : "sans-serif:lang=ja";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return found->second;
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
    // A file several families list is opened once.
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
    FT_Face face = nullptr;
    if (FT_New_Face(library_, candidate.path.c_str(), candidate.index, &face) != 0) return;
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
    faces_.push_back(std::make_unique<FreeTypeFont>(face, candidate.path, candidate.index));
    opened_[key] = faces_.back().get();
    candidate.font = faces_.back().get();
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::vector<FcFontSet*> sets_;
  std::map<int, std::vector<Candidate>> sorted_;
  std::map<std::pair<std::string, int>, const FreeTypeFont*> opened_;
  std::vector<std::unique_ptr<FreeTypeFont>> faces_;
  std::map<std::pair<int, char32_t>, const SystemFont*> chosen_;
};

}  // namespace

const SystemFont* systemFontFor(char32_t c, Family family) {
  // Kept to the process's end: the fonts chosen are handed out by pointer.
  static Fonts* fonts = new Fonts;
  return fonts->fontFor(c, family);
}

}  // namespace plakato::fonts

#include "appearances/embeddedfonts.h"

#include <hb-subset.h>
#include <hb.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>

#include "appearances/drawing.h"

namespace plakato::appearance {

namespace {

// Lets unique_ptr release a HarfBuzz object through its own destroy function, so every throw below
// frees what was already made.
template <typename T, void (*Destroy)(T*)>
struct HbDeleter {
  void operator()(T* object) const { Destroy(object); }
};
using Blob = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using Face = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using SubsetInput = std::unique_ptr<hb_subset_input_t, HbDeleter<hb_subset_input_t, hb_subset_input_destroy>>;
using SubsetPlan = std::unique_ptr<hb_subset_plan_t, HbDeleter<hb_subset_plan_t, hb_subset_plan_destroy>>;

// Four upper-case hex digits of the low 16 bits: 0x3A gives "003A".
std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// The six capital letters a subset's name begins with, from what it holds,
// so that the same text makes the same name.
std::string subsetTag(const std::string& name, const std::map<unsigned, std::u32string>& glyphs) {
  // A 64-bit FNV-1a hash, seeded with its offset basis and multiplied by its prime, over the name,
  // then each glyph number and its characters. The map is ordered by glyph, so the same glyphs and
  // texts give the same tag whatever order use() met them in.
  unsigned long long hash = 1469598103934665603ULL;
  const auto mix = [&](unsigned long long value) {
    hash ^= value;
    hash *= 1099511628211ULL;
  };
  for (char c : name) mix(static_cast<unsigned char>(c));
  for (const auto& [glyph, text] : glyphs) {
    mix(glyph);
    for (char32_t c : text) mix(c);
    mix(0x110000);  // the text's end
  }
  std::string tag;
  // Six base-26 digits taken from the hash's low end, each as a letter: a hash of 27 gives 'B',
  // then 1 gives 'B', then 0 gives four 'A's, so "BBAAAA".
  for (int i = 0; i < 6; ++i) {
    tag += char('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

// The characters each glyph stands for; a glyph that stands for none of
// its own (drawn with others for one character) is not listed.
std::string toUnicodeCMap(const std::map<unsigned, std::u32string>& glyphs) {
  // Two-byte codes from 0000 to FFFF, matching the two-byte CIDs that Identity-H shows.
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto at = glyphs.begin();
  while (at != glyphs.end()) {
    std::string block;
    int count = 0;
    // At most 100 mappings per beginbfchar block, the CMap format's limit. Glyphs with empty text
    // are skipped without counting, and a pass that finds none of them writes no block.
    for (; at != glyphs.end() && count < 100; ++at) {
      if (at->second.empty()) continue;
      block += "<" + hex4(at->first) + "> <" + utf16Hex(at->second) + ">\n";
      ++count;
    }
    if (count > 0) cmap += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
  }
  return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The widths of the glyphs, runs of consecutive CIDs in one array each.
QPDFObjectHandle widthsOf(const fonts::SystemFont& font, const std::map<unsigned, std::u32string>& glyphs) {
  // Builds the /W form "first [w1 w2 …]". Glyphs 3, 4 and 7 give [3 [w3 w4] 7 [w7]], because
  // `next` holds one past the last glyph and a gap starts a new run. No glyphs give an empty
  // array.
  QPDFObjectHandle widths = QPDFObjectHandle::newArray();
  QPDFObjectHandle run;
  unsigned next = 0;
  for (const auto& entry : glyphs) {
    const unsigned glyph = entry.first;
    if (!run.isInitialized() || glyph != next) {
      if (run.isInitialized()) widths.appendItem(run);
      widths.appendItem(QPDFObjectHandle::newInteger(glyph));
      run = QPDFObjectHandle::newArray();
    }
    // Zero decimal places with trailing zeros trimmed, so each advance is written in whole units.
    run.appendItem(QPDFObjectHandle::newReal(font.advance(glyph), 0, true));
    next = glyph + 1;
  }
  if (run.isInitialized()) widths.appendItem(run);
  return widths;
}

QPDFObjectHandle numbers(const std::vector<double>& values) {
  QPDFObjectHandle array = QPDFObjectHandle::newArray();
  for (double value : values) array.appendItem(QPDFObjectHandle::newReal(value, 0, true));
  return array;
}

QPDFObjectHandle stream(QPDF& into, const std::string& data) { return QPDFObjectHandle::newStream(&into, data); }

// A font that draws nothing, in the place of one that cannot be embedded:
// a Type 3 font without glyphs, whatever codes are shown in it.
QPDFObjectHandle blankFont(QPDF& into) {
  // 256 zero widths, so every code from 0 to 255 advances nothing. With no CharProcs and no
  // Differences, nothing is painted.
  std::string widths;
  for (int i = 0; i < 256; ++i) widths += " 0";
  return into.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << >> "
      "/Encoding << /Type /Encoding /Differences [] >> /FirstChar 0 /LastChar 255 /Widths [" + widths +
      " ] /Resources << >> >>"));
}

// The characters a note of what was left out names: each once, the first
// few (a message names no more).
void addCharacters(std::u32string& into, const std::u32string& characters) {
  // Caps a note at 64 characters. The linear find stays cheap because the string never grows past
  // that.
  constexpr size_t kMost = 64;
  for (char32_t c : characters) {
    if (into.size() >= kMost) return;
    if (into.find(c) == std::u32string::npos) into += c;
  }
}

}  // namespace

// Code points beyond Unicode become U+FFFD, and those above the BMP become a surrogate pair.
// U+1F600 gives v = 0xF600, high 0xD800 + 0x3D and low 0xDC00 + 0x200, so "D83DDE00".
std::string utf16Hex(const std::u32string& text) {
  std::string hex;
  for (char32_t c : text) {
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x10000) {
      hex += hex4(unsigned(c));
    } else {
      const char32_t v = c - 0x10000;
      hex += hex4(0xD800 + unsigned(v >> 10)) + hex4(0xDC00 + unsigned(v & 0x3FF));
    }
  }
  return hex;
}

QPDFObjectHandle embeddedFont(QPDF& into, const fonts::SystemFont& font,
                              const std::map<unsigned, std::u32string>& glyphs) {
  // Prefix of every exception thrown here, so each error names the font.
  const std::string failed = "cannot embed the font " + font.postScriptName() + ": ";
  // The bytes the font was measured and shaped from, read when it was first
  // chosen: the file may have changed or gone since.
  const std::string_view measured = font.data();
  if (measured.empty()) throw std::runtime_error(failed + "it holds nothing");
  // HarfBuzz reads the font's bytes in place, read-only and with no destroy callback. The subset's
  // own bytes are copied into the stream below before the blobs and faces are released at return.
  Blob blob(hb_blob_create(measured.data(), unsigned(measured.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  Face face(hb_face_create(blob.get(), unsigned(font.faceIndex())));
  SubsetInput input(hb_subset_input_create_or_fail());
  if (!face || !input) throw std::runtime_error(failed + "out of memory");
  // Bytes HarfBuzz reads as no font at all make an empty face: no glyphs.
  const unsigned count = hb_face_get_glyph_count(face.get());
  if (count == 0) throw std::runtime_error(failed + "it holds no glyphs");
  // The map's last key is its highest glyph, so this one test rejects any glyph the face does not
  // have.
  if (!glyphs.empty() && glyphs.rbegin()->first >= count) throw std::runtime_error(failed + "it lacks a glyph drawn");
  hb_set_t* kept = hb_subset_input_glyph_set(input.get());
  // Glyph 0, the .notdef glyph, is kept beside every drawn glyph.
  hb_set_add(kept, 0);
  for (const auto& entry : glyphs) hb_set_add(kept, entry.first);
  // What a CIDFontType2 does not use: the layout and vertical tables.
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "vhea", "vmtx", "VORG", "DSIG"}) {
    hb_set_add(dropped, hb_tag_from_string(tag, 4));
  }
  // The plan is kept alive after executing, because its old-to-new glyph mapping is read below.
  SubsetPlan plan(hb_subset_plan_create_or_fail(face.get(), input.get()));
  if (!plan) throw std::runtime_error(failed + "it cannot be subset");
  Face subset(hb_subset_plan_execute_or_fail(plan.get()));
  if (!subset) throw std::runtime_error(failed + "it cannot be subset");
  Blob bytes(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(bytes.get(), &length);
  if (!data || length == 0) throw std::runtime_error(failed + "its subset is empty");

  // The content gives the font's own glyph numbers as CIDs; the subset
  // numbers its glyphs anew.
  const hb_map_t* renumbered = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
  const unsigned highest = glyphs.empty() ? 0 : glyphs.rbegin()->first;
  // Two big-endian bytes for each CID from 0 to the highest drawn. CIDs not written stay 0, which
  // is .notdef. Glyph 300 renumbered 5 sets bytes 600 and 601 to 0x00 and 0x05.
  std::string cidToGid(2 * (size_t(highest) + 1), '\0');
  for (const auto& entry : glyphs) {
    const hb_codepoint_t mapped = hb_map_get(renumbered, entry.first);
    // A glyph the plan did not renumber is left mapped to 0.
    if (mapped == HB_MAP_VALUE_INVALID) continue;
    cidToGid[2 * entry.first] = char((mapped >> 8) & 0xFF);
    cidToGid[2 * entry.first + 1] = char(mapped & 0xFF);
  }

  // The subset name is the tag, a plus sign, then the PostScript name, so different subsets of one
  // font get different names.
  const std::string name = subsetTag(font.postScriptName(), glyphs) + "+" + font.postScriptName();
  QPDFObjectHandle file = stream(into, std::string(data, length));
  // /Length1 gives the length of the TrueType data that FontFile2 holds.
  file.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(length));

  QPDFObjectHandle descriptor = QPDFObjectHandle::newDictionary();
  descriptor.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
  descriptor.replaceKey("/FontName", QPDFObjectHandle::newName("/" + name));
  // Symbolic: its glyphs are reached by CID, not by a standard encoding.
  descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(4 | (font.fixedPitch() ? 1 : 0) |
                                                                (font.serif() ? 2 : 0)));
  descriptor.replaceKey("/FontBBox", numbers(font.boundingBox()));
  descriptor.replaceKey("/ItalicAngle", QPDFObjectHandle::newReal(font.italicAngle(), 2, true));
  descriptor.replaceKey("/Ascent", QPDFObjectHandle::newReal(font.ascent(), 0, true));
  descriptor.replaceKey("/Descent", QPDFObjectHandle::newReal(font.descent(), 0, true));
  descriptor.replaceKey("/CapHeight", QPDFObjectHandle::newReal(font.capHeight(), 0, true));
  descriptor.replaceKey("/StemV", QPDFObjectHandle::newInteger(80));
  descriptor.replaceKey("/FontFile2", file);

  QPDFObjectHandle descendant = QPDFObjectHandle::newDictionary();
  descendant.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  descendant.replaceKey("/Subtype", QPDFObjectHandle::newName("/CIDFontType2"));
  descendant.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + name));
  descendant.replaceKey("/CIDSystemInfo",
                        QPDFObjectHandle::parse("<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"));
  descendant.replaceKey("/FontDescriptor", into.makeIndirectObject(descriptor));
  // /DW applies only to CIDs absent from /W, and every drawn glyph is listed there.
  descendant.replaceKey("/DW", QPDFObjectHandle::newInteger(1000));
  descendant.replaceKey("/W", widthsOf(font, glyphs));
  descendant.replaceKey("/CIDToGIDMap", stream(into, cidToGid));

  QPDFObjectHandle type0 = QPDFObjectHandle::newDictionary();
  type0.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  type0.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
  type0.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + name));
  // With Identity-H the content's two-byte codes are CIDs, which are the original glyph numbers,
  // reached in the subset through /CIDToGIDMap.
  type0.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
  type0.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({into.makeIndirectObject(descendant)}));
  type0.replaceKey("/ToUnicode", stream(into, toUnicodeCMap(glyphs)));
  return into.makeIndirectObject(type0);
}

// Every later note of left-out text records this file and page. Before the first call they are
// null and 0.
void AppearanceFonts::drawOn(QPDF& pdf, int page) {
  pdf_ = &pdf;
  page_ = page;
}

QPDFObjectHandle AppearanceFonts::standIn(QPDF& pdf, const fonts::SystemFont* font) {
  // operator[] adds a null handle on the first request for this pair. Each (file, font) pair
  // therefore gets one indirect object, reused afterwards.
  QPDFObjectHandle& object = standIns_[std::make_pair(&pdf, font)];
  if (!object.isInitialized()) {
    // Pointed away from in the output; whole only where the file itself is
    // rendered (completeStandIns).
    object = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type0 /BaseFont /" +
                                                            font->postScriptName() + " /Encoding /Identity-H >>"));
  }
  return object;
}

bool AppearanceFonts::use(const fonts::SystemFont* font, const std::vector<std::pair<unsigned, std::u32string>>& glyphs,
                          const QString& part) {
  // The empty glyph map is made only on a font's first use, and only then is the font appended to
  // order_, which sets the order finish() embeds in.
  auto [found, added] = glyphs_.try_emplace(font);
  if (added) order_.push_back(font);
  bool agrees = true;
  std::u32string characters;
  for (const auto& [glyph, text] : glyphs) {
    // emplace keeps a glyph's first text. A later, different text, including text where the first
    // was empty, makes the result false without changing the map.
    const auto [mapped, first] = found->second.emplace(glyph, text);
    agrees = agrees && (first || mapped->second == text);
    characters += text;
  }
  // Where the font's text lies, should the font fail to embed.
  auto& places = drawn_[font];
  const Subject subject{pdf_, page_, part};
  // Consecutive uses in one part share an entry. A return to a part after another starts a new
  // entry, whose notes noteLeftOut() merges again later.
  if (places.empty() || places.back().first != subject) places.emplace_back(subject, std::u32string());
  addCharacters(places.back().second, characters);
  return agrees;
}

void AppearanceFonts::leaveOut(char32_t c, const QString& part) {
  noteLeftOut(Subject{pdf_, page_, part}, std::string(), std::u32string(1, c));
}

void AppearanceFonts::leaveOutMarks(const std::u32string& marks, const QString& part) {
  noteLeftOut(Subject{pdf_, page_, part}, std::string(), marks, true);
}

void AppearanceFonts::noteLeftOut(const Subject& subject, const std::string& font, const std::u32string& characters,
                                  bool tooManyMarks) {
  // Looks for a note with the same file, page, part, font and kind, and adds the characters to it,
  // so each such note keeps up to 64 characters.
  LeftOut* note = nullptr;
  for (LeftOut& noted : leftOut_) {
    if (noted.pdf == std::get<0>(subject) && noted.page == std::get<1>(subject) &&
        noted.part == std::get<2>(subject) && noted.font == font && noted.tooManyMarks == tooManyMarks) {
      note = &noted;
      break;
    }
  }
  if (!note) {
    leftOut_.push_back(
        LeftOut{std::get<0>(subject), std::get<1>(subject), std::get<2>(subject), {}, font, tooManyMarks});
    note = &leftOut_.back();
  }
  addCharacters(note->characters, characters);
}

void AppearanceFonts::fontsNamed(QPDF& pdf, QPDFObjectHandle appearance,
                                 const std::vector<std::pair<std::string, const fonts::SystemFont*>>& names) {
  // An appearance that names no system font is not recorded, since finish() would have nothing to
  // repoint in it.
  if (!names.empty()) named_.push_back(Named{&pdf, appearance, names});
}

void AppearanceFonts::completeStandIns(QPDF& pdf) {
  for (auto& [key, object] : standIns_) {
    if (key.first != &pdf) continue;
    const auto glyphs = glyphs_.find(key.second);
    if (glyphs == glyphs_.end()) continue;
    QPDFObjectHandle whole;
    try {
      whole = embeddedFont(pdf, *key.second, glyphs->second);
    } catch (const std::runtime_error&) {
      // Measured without its text, as it will print (finish() notes it).
      whole = blankFont(pdf);
    }
    pdf.replaceObject(object.getObjGen(), whole.shallowCopy());
  }
}

void AppearanceFonts::finish(QPDF& output,
                             const std::function<QPDFObjectHandle(QPDF&, QPDFObjectHandle)>& copy) {
  // No font reached use(), so no font is made and no appearance changed.
  if (order_.empty()) return;
  std::map<const fonts::SystemFont*, QPDFObjectHandle> made;
  QPDFObjectHandle blank;
  for (const fonts::SystemFont* font : order_) {
    try {
      // glyphs_ holds every font in order_, because use() adds both together.
      made[font] = embeddedFont(output, *font, glyphs_[font]);
    } catch (const std::runtime_error&) {
      // Its text is left out, and said so: the export goes on.
      if (!blank.isInitialized()) blank = blankFont(output);
      made[font] = blank;
      // These notes carry the font's PostScript name, so they stay apart from notes of characters
      // that no font has.
      for (const auto& [subject, characters] : drawn_[font]) noteLeftOut(subject, font->postScriptName(), characters);
    }
  }
  for (const Named& named : named_) {
    QPDFObjectHandle copied = copy(*named.pdf, named.appearance);
    if (!copied.isStream()) continue;
    QPDFObjectHandle resources = copied.getDict().getKey("/Resources");
    QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
    if (!fonts.isDictionary()) continue;
    for (const auto& [name, font] : named.names) {
      const auto found = made.find(font);
      if (found != made.end()) fonts.replaceKey(name, found->second);
    }
  }
}

// Hands back the notes and leaves the list empty, so notes already taken are not returned again.
std::vector<AppearanceFonts::LeftOut> AppearanceFonts::takeLeftOut() { return std::exchange(leftOut_, {}); }

}  // namespace plakato::appearance

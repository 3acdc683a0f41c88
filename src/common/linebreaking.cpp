/*
 * Tells whether a character may not begin, or may not end, a line under Japanese line breaking, by
 * finding it in fixed lists of marks.
 */
#include "common/linebreaking.h"

#include <string_view>

namespace plakato {

bool neverStartsLine(char32_t c) {
  // Built at compile time; find() scans the whole list, so a lookup is a few dozen comparisons.
  static constexpr std::u32string_view kMarks =
      U",.:;!?)]}’”»‐"
      U"、。，．！？）］｝〕〉》」』】〙〗〟｠｣｡､"
      U"・：；゛゜ヽヾゝゞ々〻ー～〜‥…゠"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶｧｨｩｪｫｬｭｮｯｰ･";
  // The small katakana for Ainu (ㇰ to ㇿ).
  return (c >= 0x31F0 && c <= 0x31FF) || kMarks.find(c) != std::u32string_view::npos;
}

bool neverEndsLine(char32_t c) {
  static constexpr std::u32string_view kMarks = U"([{‘“«（［｛〔〈《「『【〘〖〝｟｢";
  return kMarks.find(c) != std::u32string_view::npos;
}

}  // namespace plakato

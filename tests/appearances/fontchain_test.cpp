// Text set in the chain of fonts: Latin in the standard fonts as it always
// was, other scripts in a system font made for them, shaped with HarfBuzz
// and drawn in the order they are read; the glyphs drawn go into the
// embedded subset with the characters they stand for. (The fonts of
// scripts/install-deps.sh: DejaVu Sans and the IPA fonts.)
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "appearances/embeddedfonts.h"
#include "appearances/systemfonts.h"
#include "appearances/text.h"
#include "appearances/textorder.h"

using namespace plakato::appearance;
using plakato::fonts::Family;
using plakato::fonts::SystemFont;
using plakato::fonts::systemFontFor;

namespace {

// The glyph numbers a content shows in a CID font, in the order drawn.
std::vector<unsigned> shownGlyphs(const std::string& content) {
  std::vector<unsigned> glyphs;
  static const QRegularExpression hex(QStringLiteral("<([0-9A-F]+)>"));
  for (auto match = hex.globalMatch(QString::fromStdString(content)); match.hasNext();) {
    const QString digits = match.next().captured(1);
    for (qsizetype i = 0; i + 4 <= digits.size(); i += 4) glyphs.push_back(digits.mid(i, 4).toUInt(nullptr, 16));
  }
  return glyphs;
}

// The codes a content shows in simple fonts, as written, in the order drawn.
std::string shownCodes(const std::string& content) {
  std::string codes;
  static const QRegularExpression literal(QStringLiteral("\\(((?:\\\\.|[^\\\\)])*)\\) Tj"));
  for (auto match = literal.globalMatch(QString::fromLatin1(content.c_str())); match.hasNext();) {
    codes += match.next().captured(1).toLatin1().toStdString();
  }
  return codes;
}

struct Chain {
  QPDF pdf;
  AppearanceFonts fonts;
  Chain() { pdf.emptyPDF(); }
  FontChain helvetica() { return FontChain(AppearanceFont::standard("Helvetica"), TextPlace{&pdf, &fonts}); }
};

}  // namespace

// Latin that the standard fonts have is shown as before: one string of
// WinAnsi codes in the appearance's font.
TEST(FontChain, LatinInTheStandardFontsIsShownAsItWas) {
  Chain chain;
  const FontChain fonts = chain.helvetica();
  Drawing drawing;
  EXPECT_EQ(fonts.show(drawing, U"Café (3)", 12), "/F0 12 Tf (Caf\xE9 \\(3\\)) Tj\n");
  EXPECT_DOUBLE_EQ(fonts.width(U"Café", 10), (722 + 556 + 278 + 556) * 10 / 1000.0);
  EXPECT_TRUE(drawing.systemFonts.empty());
}

// Hebrew is drawn right to left: its last letter first. A bracket in it
// faces the other way.
TEST(FontChain, HebrewIsDrawnFromItsEnd) {
  Chain chain;
  const FontChain fonts = chain.helvetica();
  const SystemFont* font = systemFontFor(U'ש', Family::Sans, "he");
  ASSERT_NE(font, nullptr) << "a font with Hebrew (DejaVu Sans)";
  Drawing drawing;
  const std::string content = fonts.show(drawing, U"שלום", 12);
  ASSERT_EQ(drawing.systemFonts.size(), 1u) << content;
  const std::vector<unsigned> expected{font->glyph(U'ם'), font->glyph(U'ו'), font->glyph(U'ל'), font->glyph(U'ש')};
  EXPECT_EQ(shownGlyphs(content), expected) << content;
  // In a Hebrew paragraph, "(1)" after a word is drawn on its left as "(1)":
  // its brackets mirrored, read right to left.
  Drawing mixed;
  const std::string withNumber = fonts.show(mixed, U"שלום (1)", 12, true);
  EXPECT_EQ(shownCodes(withNumber), "\\(1\\) ") << withNumber;
  EXPECT_GT(withNumber.find('<'), withNumber.rfind(") Tj")) << "the word is drawn on the right: " << withNumber;
}

// Arabic letters are joined: the shaper draws their joined forms, not the
// forms they have alone, from the word's end; and a word is narrower or
// wider than its letters set apart, as the joined forms are.
TEST(FontChain, ArabicIsJoinedAndDrawnFromItsEnd) {
  Chain chain;
  const FontChain fonts = chain.helvetica();
  const SystemFont* font = systemFontFor(U'س', Family::Sans, "ar");
  ASSERT_NE(font, nullptr) << "a font with Arabic (DejaVu Sans)";
  Drawing drawing;
  const std::u32string word = U"سلم";  // seen, lam, meem: three joined letters
  const std::vector<unsigned> glyphs = shownGlyphs(fonts.show(drawing, word, 12));
  ASSERT_EQ(glyphs.size(), 3u);
  const std::vector<unsigned> alone{font->glyph(U'م'), font->glyph(U'ل'), font->glyph(U'س')};
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(glyphs[i], alone[i]) << "letter " << i << " is in a joined form";
  double apart = 0;
  for (char32_t c : word) apart += fonts.width(std::u32string(1, c), 12);
  EXPECT_NE(fonts.width(word, 12), apart);
}

// Cyrillic and Greek are set in a proportional font made for them, not in
// a Japanese font's full-width forms; Japanese in a Japanese font.
TEST(FontChain, EachScriptIsSetInAFontForItsLanguage) {
  const struct {
    const char* name;
    char32_t c;
    const char* language;
    const char* font;  // the beginning of its PostScript name
  } cases[] = {
      {"Cyrillic", U'П', "ru", "DejaVuSans"},
      {"Greek", U'λ', "el", "DejaVuSans"},
      {"Latin beyond WinAnsi", U'Ł', "en", "DejaVuSans"},
      {"Hebrew", U'ש', "he", "DejaVuSans"},
      {"Japanese", U'校', "ja", "IPA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SystemFont* font = systemFontFor(c.c, Family::Sans, c.language);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(QString::fromStdString(font->postScriptName()).left(int(std::strlen(c.font))),
              QString::fromLatin1(c.font));
  }
  // Cyrillic letters are narrower than a full width (1000).
  const SystemFont* cyrillic = systemFontFor(U'П', Family::Sans, "ru");
  ASSERT_NE(cyrillic, nullptr);
  EXPECT_LT(cyrillic->advance(cyrillic->glyph(U'и')), 700);
}

// A glyph stands for the characters it was drawn for: a ligature for its
// letters, in the font's /ToUnicode map (right to left from the last, as
// the whole run is read back from its end); a glyph drawn for other text
// elsewhere leaves the text to /ActualText; a character no font has is left
// out and noted with the part it belongs to.
TEST(FontChain, GlyphsStandForTheirCharactersAndWhatIsLeftOutIsNoted) {
  Chain chain;
  TextPlace place{&chain.pdf, &chain.fonts};
  place.part = QStringLiteral("フィールド「備考」");
  chain.fonts.drawOn(chain.pdf, 2);
  const FontChain fonts(AppearanceFont::standard("Helvetica"), place);
  Drawing drawing;
  // Lam and alef make one glyph (a ligature) in DejaVu Sans.
  const std::string content = fonts.show(drawing, U"لا" U"\U0010FFFD", 12);
  EXPECT_EQ(shownGlyphs(content).size(), 1u) << content;
  EXPECT_EQ(content.find("ActualText"), std::string::npos) << content;
  const std::vector<AppearanceFonts::LeftOut> leftOut = chain.fonts.takeLeftOut();
  ASSERT_EQ(leftOut.size(), 1u);
  EXPECT_EQ(leftOut[0].pdf, &chain.pdf);
  EXPECT_EQ(leftOut[0].page, 2);
  EXPECT_EQ(leftOut[0].part, place.part);
  EXPECT_EQ(leftOut[0].characters, std::u32string(U"\U0010FFFD"));
  EXPECT_TRUE(leftOut[0].font.empty());
  EXPECT_TRUE(chain.fonts.takeLeftOut().empty());
  // The same glyph drawn again for other text: the text is given apart.
  const SystemFont* font = systemFontFor(U'ل', Family::Sans, "ar");
  ASSERT_NE(font, nullptr);
  const unsigned ligature = shownGlyphs(content).front();
  EXPECT_FALSE(chain.fonts.use(font, {{ligature, U"x"}}, place.part));
  EXPECT_FALSE(chain.fonts.use(font, {{ligature, U"لا"}}, place.part));
  EXPECT_TRUE(chain.fonts.use(font, {{ligature, U"ال"}}, place.part));
}

// A text wrapped at one size after another with the same widths (as a field
// whose box decides its size is wrapped) breaks at each size as a text
// wrapped there alone: a width measured at one size serves every other.
TEST(FontChain, WidthsKeptAcrossSizesWrapAsAFreshWrapping) {
  Chain chain;
  const FontChain fonts = chain.helvetica();
  const std::u32string text =
      U"  Proof checked: cover matte PP, 特記事項：表紙はマットPP加工。「校正」は金曜日まで、"
      U"שלום (עולם) 123 and a wordmuchtoolongforanylineofthisbox.\nSecond paragraph, "
      U"e\u0301 Кириллица   \n\nafter an empty one";
  TextWidths kept(fonts);
  size_t mostLines = 0;
  for (double size = 20; size > 1; --size) {
    std::vector<bool> keptDirections, freshDirections;
    const std::vector<std::u32string> wrapped = wrappedLines(text, kept, size, 150, 1000, &keptDirections);
    EXPECT_EQ(wrapped, wrappedLines(text, fonts, size, 150, 1000, &freshDirections)) << "size " << size;
    EXPECT_EQ(keptDirections, freshDirections) << "size " << size;
    EXPECT_EQ(kept.width(text, size), fonts.width(text, size)) << "size " << size;
    mostLines = std::max(mostLines, wrapped.size());
  }
  EXPECT_GT(mostLines, 10u) << "the largest sizes break the text into many lines";
}

// A letter with nonspacing marks is set in one font that has them all, never
// with a simple font's spacing accent for the mark (WinAnsi's "˜" for
// U+0303, MacRoman's "˙" for U+0307): the whole of it in a system font,
// the mark a glyph of its own that the shaper places over the letter (it
// moves back over the letter, or takes no width). A letter of the simple
// font alone stays in it.
TEST(FontChain, AMarkIsSetWithItsLetterInAFontThatHasBoth) {
  Chain chain;
  QPDFObjectHandle macRoman = QPDFObjectHandle::parse(
      "<< /Font << /MacR << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /MacRomanEncoding >> >> >>");
  const struct {
    const char* name;
    AppearanceFont font;
    std::u32string letter;
    char32_t mark;
  } cases[] = {
      {"x and a tilde in WinAnsi", AppearanceFont::standard("Helvetica"), U"x", U'\u0303'},
      {"m and a breve in WinAnsi", AppearanceFont::standard("Helvetica"), U"m", U'\u0306'},
      {"W and a macron in WinAnsi", AppearanceFont::standard("Helvetica"), U"W", U'\u0304'},
      {"q and a dot above in MacRoman", *AppearanceFont::fromResources(macRoman, "/MacR"), U"q", U'\u0307'},
      {"m and a dieresis in MacRoman", *AppearanceFont::fromResources(macRoman, "/MacR"), U"m", U'\u0308'},
      {"z and a cedilla in MacRoman", *AppearanceFont::fromResources(macRoman, "/MacR"), U"z", U'\u0327'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.font.code(c.mark).has_value());
    const FontChain fonts(c.font, TextPlace{&chain.pdf, &chain.fonts, {}});
    Drawing drawing;
    const std::string content = fonts.show(drawing, c.letter + c.mark, 40);
    EXPECT_EQ(shownCodes(content), "") << content;
    ASSERT_EQ(drawing.systemFonts.size(), 1u) << content;
    const SystemFont* font = drawing.systemFonts.front().second;
    const std::vector<unsigned> glyphs = shownGlyphs(content);
    ASSERT_EQ(glyphs.size(), 2u) << content;
    EXPECT_EQ(glyphs[0], font->glyph(c.letter[0])) << content;
    // The mark takes no room of its own: the pair is as wide as its letter.
    EXPECT_NEAR(fonts.width(c.letter + c.mark, 40), font->advance(glyphs[0]) * 40 / 1000, 0.01);
    Drawing alone;
    EXPECT_EQ(shownCodes(fonts.show(alone, c.letter, 40)), std::string(1, char(c.letter[0])));
  }
  EXPECT_TRUE(chain.fonts.takeLeftOut().empty());
}

// Default-ignorable characters do their work and draw nothing: bidi
// controls, marks of direction, joiners, variation selectors and soft
// hyphens among Latin, Cyrillic and Hebrew draw what the text draws without
// them, and are never noted as left out; a text of them alone draws nothing.
TEST(FontChain, DefaultIgnorableCharactersDrawNothing) {
  Chain chain;
  TextPlace place{&chain.pdf, &chain.fonts, {}};
  place.part = QStringLiteral("フィールド「f」");
  const FontChain fonts(AppearanceFont::standard("Helvetica"), place);
  const struct {
    const char* name;
    std::u32string text, without;
  } cases[] = {
      {"marks of direction and an empty isolate in Latin", U"ab\u200Ec\u2067\u2069d\u200F", U"abcd"},
      {"a joiner and a selector after Latin", U"a\u200Db\u00A9\uFE0F", U"ab\u00A9"},
      {"a mark of direction in Hebrew", U"שלום\u200F", U"שלום"},
      {"an Arabic letter mark and a non-joiner", U"\u061Cسلم\u200C", U"سلم"},
      {"embeddings and overrides closed at once", U"a\u202A\u202C\u202B\u202C\u202D\u202C\u202E\u202Cb", U"ab"},
      {"a soft hyphen inside a word", U"Wa\u00ADter", U"Water"},
      {"a soft hyphen in Cyrillic", U"При\u00ADвет", U"Привет"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing withControls, plain;
    const std::string drawn = fonts.show(withControls, c.text, 12);
    const std::string expected = fonts.show(plain, c.without, 12);
    EXPECT_EQ(shownCodes(drawn), shownCodes(expected)) << drawn;
    EXPECT_EQ(shownGlyphs(drawn), shownGlyphs(expected)) << drawn;
    EXPECT_DOUBLE_EQ(fonts.width(c.text, 12), fonts.width(c.without, 12));
  }
  Drawing nothing;
  EXPECT_EQ(fonts.show(nothing, U"\u2066\u2067\u2068\u2069\u200E\u200F\u202A\u202E\u061C\u200D\uFE0F", 12), "");
  EXPECT_TRUE(chain.fonts.takeLeftOut().empty());
}

// A font whose name says it is a Mincho sets Japanese in a serif face (a
// Mincho: IPAMincho here), whatever font takes its place for Latin; any
// other in a sans-serif face (IPAGothic).
TEST(FontChain, AMinchoSetsJapaneseInAMinchoFace) {
  Chain chain;
  const struct {
    const char* named;
    const char* face;  // the beginning of the Japanese font's PostScript name
  } cases[] = {
      {"/HeiseiMin-W3", "IPAMincho"},
      {"/KozMinPro-Regular", "IPAMincho"},
      {"/MS-Mincho", "IPAMincho"},
      {"/F1 KozMinPr6N-Regular", "IPAMincho"},
      {"/F2 \x82\x6C\x82\x72\x96\xBE\x92\xA9", "IPAMincho"},  // "ＭＳ明朝" in Shift_JIS
      {"/Helv", "IPAGothic"},
      {"/HeiseiKakuGo-W5", "IPAGothic"},
      {"/MinionPro-Regular", "IPAGothic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const FontChain fonts(AppearanceFont::standard("Helvetica"), TextPlace{&chain.pdf, &chain.fonts, {}}, c.named);
    Drawing drawing;
    fonts.show(drawing, U"校正済み", 12);
    ASSERT_EQ(drawing.systemFonts.size(), 1u);
    EXPECT_EQ(QString::fromStdString(drawing.systemFonts.front().second->postScriptName())
                  .left(int(std::strlen(c.face))),
              QString::fromLatin1(c.face));
  }
}

// A text's characters carry no more than 30 non-starters each (Unicode's
// stream-safe format): the marks beyond are left out, and named, each
// once; the invisible controls beyond go unnamed. What is kept is composed
// (NFC). A value of marks in an order composing would have to sort, or of
// many letters each composed with its accent, is read at once.
TEST(FontChain, ACharacterCarriesNoMoreThanThirtyMarks) {
  const auto pdfText = [](const std::u32string& text) {
    return QPDFObjectHandle::newUnicodeString(QString::fromUcs4(text.data(), qsizetype(text.size())).toStdString());
  };
  std::u32string alternating = U"a", apart, together;
  for (int i = 0; i < 100000; ++i) {
    alternating += i % 2 ? U'\u0316' : U'\u0301';
    apart += U"a\u0301";
    together += U'\u00E1';
  }
  const struct {
    const char* name;
    std::u32string text;
    std::u32string read;
    std::u32string leftOut;
  } cases[] = {
      {"thirty marks are kept", U"x" + std::u32string(30, U'\u0323'), U"x" + std::u32string(30, U'\u0323'), U""},
      {"a letter with a hundred acutes", U"a" + std::u32string(100, U'\u0301'),
       U"\u00E1" + std::u32string(29, U'\u0301'), U"\u0301"},
      {"joiners beyond go unnamed", U"x" + std::u32string(40, U'\u200D') + U"y", U"x" + std::u32string(30, U'\u200D') + U"y",
       U""},
      {"each letter has its own", U"e" + std::u32string(20, U'\u0301') + U"e" + std::u32string(20, U'\u0301'),
       U"\u00E9" + std::u32string(19, U'\u0301') + U"\u00E9" + std::u32string(19, U'\u0301'), U""},
      {"a hundred thousand marks in two classes", alternating, std::u32string(), U"\u0301\u0316"},
      {"a hundred thousand letters with their accents apart", apart, together, U""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::u32string leftOut;
    int looks = 0;
    const std::u32string read = textOf(pdfText(c.text), [&] { ++looks; }, &leftOut);
    if (!c.read.empty()) {
      EXPECT_EQ(read, c.read);
    } else {
      EXPECT_LE(read.size(), 1 + 2 * kMostNonStarters);
    }
    EXPECT_EQ(leftOut, c.leftOut);
    EXPECT_GT(looks, 0);
  }
}

// Boundaries are found a window at a time and come out as the finder gives
// them over the whole text; where none lies in a whole window the text is
// cut before a character that stands alone, and a character too long is
// cut in pieces.
TEST(FontChain, BoundariesAreFoundAWindowAtATime) {
  const auto all = [](QTextBoundaryFinder::BoundaryType type, const std::u32string& text) {
    std::vector<size_t> found;
    TextBoundaries boundaries(type, text);
    for (size_t at = 0; at < text.size();) found.push_back(at = boundaries.next());
    return found;
  };
  const auto whole = [](QTextBoundaryFinder::BoundaryType type, const std::u32string& text) {
    const QString utf16 = QString::fromUcs4(text.data(), qsizetype(text.size()));
    QTextBoundaryFinder finder(type, utf16);
    std::vector<size_t> found;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
      if (type == QTextBoundaryFinder::Line && at < utf16.size() &&
          !(finder.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity)) {
        continue;
      }
      found.push_back(size_t(QStringView(utf16).left(at).toUcs4().size()));
    }
    return found;
  };
  std::u32string words;
  while (words.size() < 3 * TextBoundaries::kWindow) words += U"Proof, 校正済み「確認」。 e\u0301t\u00E9 שלום 𝐀𝐁 (3) ";
  for (QTextBoundaryFinder::BoundaryType type : {QTextBoundaryFinder::Line, QTextBoundaryFinder::Grapheme}) {
    SCOPED_TRACE(int(type));
    EXPECT_EQ(all(type, words), whole(type, words));
  }

  // A word longer than a window: cut, never before a mark.
  std::u32string word;
  while (word.size() < 2 * TextBoundaries::kWindow) word += U"ab\u0301\u0301\u0301\u0301\u0301\u0301";
  TextBoundaries breaks(QTextBoundaryFinder::Line, word);
  const size_t cut = breaks.next();
  EXPECT_TRUE(breaks.cut());
  EXPECT_LE(cut, TextBoundaries::kWindow);
  EXPECT_GE(cut, TextBoundaries::kWindow - 2 * TextBoundaries::kLookAhead);
  EXPECT_FALSE(isNonStarter(word[cut]));
  size_t last = cut;
  for (size_t at = cut; at < word.size(); at = breaks.next()) last = at;
  EXPECT_EQ(breaks.next(), word.size());
  EXPECT_GT(last, cut);

  // A million Hangul leading consonants are one character by the rules: in
  // pieces of kMostInACharacter.
  const std::u32string jamo(1000000, U'\u1100');
  TextBoundaries characters(QTextBoundaryFinder::Grapheme, jamo);
  size_t pieces = 0;
  for (size_t at = 0, next = 0; at < jamo.size(); at = next, ++pieces) {
    next = characters.next();
    ASSERT_EQ(next - at, std::min(TextBoundaries::kMostInACharacter, jamo.size() - at));
  }
  EXPECT_EQ(pieces, (jamo.size() + TextBoundaries::kMostInACharacter - 1) / TextBoundaries::kMostInACharacter);
}

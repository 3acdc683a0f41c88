#include "common/ui/messagetext.h"

#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QStringView>

#include "common/linebreaking.h"
#include "common/numbers.h"

namespace plakato {

namespace {

constexpr char32_t kWordJoiner = 0x2060;
// The most characters kept together as one phrase; a longer one breaks
// inside, where the closing and opening marks allow.
constexpr qsizetype kLongestPhrase = 20;

bool within(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

bool isSpace(char32_t c) { return QChar::isSpace(c); }

bool isJapanese(char32_t c) {
  return !isSpace(c) && (within(c, 0x3000, 0x30FF) || within(c, 0x31F0, 0x31FF) || within(c, 0x3400, 0x4DBF) ||
                         within(c, 0x4E00, 0x9FFF) || within(c, 0xF900, 0xFAFF) || within(c, 0xFF01, 0xFFEF) ||
                         within(c, 0x20000, 0x3FFFF) || c == 0x2025 || c == 0x2026);
}

// Marks after which a line may end: commas, full stops, closing brackets.
bool endsClause(char32_t c) {
  static const QStringView marks = u"、。，．！？）］｝〕〉》」』】〙〗〟｠｣｡､";
  return c <= 0xFFFF && marks.contains(QChar(char16_t(c)));
}

bool isHiragana(char32_t c) { return within(c, 0x3041, 0x3096); }

// The first character of a word: a kanji, a katakana, a letter or a digit.
bool startsWord(char32_t c) {
  return within(c, 0x4E00, 0x9FFF) || within(c, 0x3400, 0x4DBF) || within(c, 0xF900, 0xFAFF) ||
         within(c, 0x20000, 0x3FFFF) || within(c, 0x30A1, 0x30FA) || within(c, 0xFF66, 0xFF9D) ||
         within(c, 0xFF10, 0xFF19) || within(c, 0xFF21, 0xFF3A) || within(c, 0xFF41, 0xFF5A) ||
         (c < 0x3000 && QChar::isLetterOrNumber(c));
}

// Whether the closing and opening marks let a line break between a and b.
bool marksAllowBreak(char32_t a, char32_t b) { return !neverStartsLine(b) && !neverEndsLine(a); }

// Whether a line may break between a and b, in a phrase or between phrases.
bool phraseBreak(char32_t a, char32_t b) {
  if (!marksAllowBreak(a, b)) return false;
  return endsClause(a) || neverEndsLine(b) || (isHiragana(a) && startsWord(b));
}

// Byte counts with their digits in threes ("1,048,576 バイト"), the count
// kept on the line of its unit.
QString groupedByteCounts(const QString& text) {
  static const QRegularExpression count(QStringLiteral("(?<![0-9.,])([0-9]{4,})( ?)(?=バイト)"));
  QString grouped;
  qsizetype at = 0;
  QRegularExpressionMatchIterator matches = count.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    grouped += text.mid(at, match.capturedStart() - at);
    grouped += groupedDigits(match.captured(1));
    if (!match.captured(2).isEmpty()) grouped += QChar(char16_t(0x00A0));  // a space that does not break
    at = match.capturedEnd();
  }
  return grouped + text.mid(at);
}

}  // namespace

QString messageBoxText(const QString& text) {
  const QList<uint> characters = groupedByteCounts(text).toUcs4();
  const qsizetype count = characters.size();
  // joined[i]: no line may break between characters i and i + 1.
  QList<bool> joined(count, false);
  for (qsizetype i = 0; i + 1 < count; ++i) {
    const char32_t a = characters[i], b = characters[i + 1];
    if (isSpace(a) || isSpace(b)) continue;
    if (!isJapanese(a) && !isJapanese(b)) continue;  // Latin text, Qt's rules
    joined[i] = !phraseBreak(a, b);
  }
  // A phrase too long for a line breaks where the marks allow.
  for (qsizetype first = 0; first < count;) {
    qsizetype last = first;
    while (last < count && joined[last]) ++last;
    if (last - first >= kLongestPhrase) {
      for (qsizetype i = first; i < last; ++i) {
        joined[i] = !marksAllowBreak(characters[i], characters[i + 1]);
      }
    }
    first = last + 1;
  }
  QString shown;
  shown.reserve(count * 2);
  for (qsizetype i = 0; i < count; ++i) {
    const char32_t c = characters[i];
    shown += QString::fromUcs4(&c, 1);
    if (joined[i]) shown += QChar(char16_t(kWordJoiner));
  }
  return shown;
}

QString withoutWordJoiners(const QString& text) {
  QString plain = text;
  return plain.remove(QChar(char16_t(kWordJoiner)));
}

}  // namespace plakato

#pragma once
// A message's text as a message box shows it: numbers that stand with a unit
// or a counter with their digits grouped from five on (groupedDigits(),
// common/numbers.h: "60,000 個", "1,048,576 バイト", "2048 MB"), each number
// kept on the line of its unit, and lines broken only between words, where
// Japanese allows.
//
// Qt breaks Japanese between any two characters but a few (UAX #14), and
// knows no Japanese words: a word cut in two ("空き / 領域", "バ / イト",
// "できませ / ん。"), a number apart from its unit ("2048 / MB", "3 /
// ページです") and a small kana at the start of a line are left to it. The
// words are ICU's (its dictionary of Japanese words: "ディスク|の|空き|領域|
// が|あり|ませ|ん"). Here a line may break only
// - after a comma, a full stop, a closing bracket (、。，．！？）」』】 …),
// - before an opening bracket (（「『【 …),
// - between words where a phrase's ending in kana gives way to the next
//   word (a word of hiragana alone followed by a word that begins with a
//   kanji, a katakana, a letter or a digit: "画像の / データが /
//   壊れています"), so that a phrase's words stay together,
// - at a space, as Qt does,
// and never before a closing mark, a small kana, ー or 々, nor after an
// opening bracket, nor inside a number or between a number and what follows
// it (its unit or counter; a space between them becomes one that does not
// break, U+00A0, as do the spaces of "23,000 × 23,000"). A phrase longer
// than fits a line breaks between its words, and a word longer than that
// inside it, by the marks' rules only. Between the characters where no break
// may fall a word joiner (U+2060) is put, which shows nothing and takes no
// room; Qt's line breaking keeps the two together. Text of other scripts is
// left to Qt.

#include <QString>

namespace plakato {

QString messageBoxText(const QString& text);

// The text without the word joiners messageBoxText() puts in.
QString withoutWordJoiners(const QString& text);

}  // namespace plakato

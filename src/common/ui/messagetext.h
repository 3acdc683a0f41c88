#pragma once
// A message's text as a message box shows it: byte counts with their digits
// grouped ("1,048,576 バイト", the space before the unit one that does not
// break, U+00A0), and lines broken only where Japanese allows.
//
// Qt breaks Japanese between any two characters but a few (UAX #14): a
// word cut in two ("バ / イト", "できませ / ん。") and a small kana at the
// start of a line are left to it. Here a line may break only
// - after a comma, a full stop, a closing bracket (、。，．！？）」』】 …),
// - before an opening bracket (（「『【 …),
// - where kana of a phrase's ending give way to its next word (a hiragana
//   followed by a kanji, a katakana, a letter or a digit: "画像の / データが
//   / 壊れています"),
// - at a space, as Qt does,
// and never before a closing mark, a small kana, ー or 々, nor after an
// opening bracket. A phrase longer than fits a line is broken inside it by
// those last rules only. Between the characters where no break may fall a
// word joiner (U+2060) is put, which shows nothing and takes no room; Qt's
// line breaking keeps the two together. Text of other scripts is left to Qt.

#include <QString>

namespace plakato {

QString messageBoxText(const QString& text);

// The text without the word joiners messageBoxText() puts in.
QString withoutWordJoiners(const QString& text);

}  // namespace plakato

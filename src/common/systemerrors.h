#pragma once
// The system's own reason for a failed file operation (the text Qt's file
// classes give: the C library's error text, or Qt's Japanese translation
// of the four texts Qt words itself), told in Japanese. The messages that
// follow a failure message are Japanese throughout; the system's English
// text stays beside the Japanese wording so nothing of the reason is lost,
// and one error reads the same wherever it shows.

#include <QString>

namespace plakato {

// "No space left on device", and Qt's "デバイスに空き容量がありません" for it,
// -> "ディスクの空き領域がありません（No space left on device）". A text the
// program has no wording for, or one in Japanese that is no system's text
// for an error number, is returned as it is.
QString japaneseSystemError(const QString& systemText);

// Whether text is the system's text for an error number: the C library's
// (in English or in the program's locale) or Qt's (qt_error_string(), which
// translates some).
bool isSystemErrorText(const QString& text);

}  // namespace plakato

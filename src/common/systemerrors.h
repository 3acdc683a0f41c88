#pragma once
// The system's own reason for a failed file operation (the text Qt's file
// classes give: the C library's error text), told in Japanese. The messages
// that follow a failure message are Japanese throughout; the system's text
// stays beside the Japanese wording so nothing of the reason is lost.

#include <QString>

namespace plakato {

// "No space left on device" -> "空き領域がありません（No space left on device）".
// A text the program has no wording for, or one already in Japanese (a
// Japanese locale's C library), is returned as it is.
QString japaneseSystemError(const QString& systemText);

}  // namespace plakato

#pragma once
// Qt's own texts in Japanese: the file dialogs' "Look in:", "File name:",
// "Files of type:", the context menus of the text fields and the like come
// from Qt's translation catalogue qtbase_ja.qm (Debian's
// qt6-translations-l10n), loaded once at start-up.

#include <QString>

namespace plakato {

// Installs Qt's Japanese translations from folder (default: Qt's own
// translations folder). Answers false, and changes nothing, when the
// catalogue is missing or cannot be read; the program then runs on with
// Qt's English texts.
bool installQtTranslations(const QString& folder = QString());

// The folder Qt's translations are installed in.
QString qtTranslationsFolder();

}  // namespace plakato

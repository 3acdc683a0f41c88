#pragma once
// The output name: the base name (no extension) under which a run's PDF and
// layout document are written, composed from the ten save-name parts of the
// output settings, the first file-list row's name and one clock reading.
//
// Every part is either one of the keywords of namePartItems(), "なし" for
// nothing, or free text that stands for itself. The composed name is made safe
// for use as a file name inside the chosen folder: it can never hold a path
// separator, so it can never leave that folder.

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "common/filenames.h"
#include "common/jobsettings.h"

namespace plakato {

inline constexpr int kNamePartCount = 10;

// The ten items every name-part box offers, in this order:
// "先頭ファイル名", "年月日", "年", "月", "日", "時分秒", "時", "分", "秒", "なし".
const std::array<QString, kNamePartCount>& namePartItems();

// The item texts by meaning, for readers that test one of them.
inline const QString kFirstFileNamePart = QStringLiteral("先頭ファイル名");
inline const QString kNoNamePart = QStringLiteral("なし");

// The characters a name part refuses as it is typed (kRefusedNameCharacters,
// common/filenames.h) are also never left in a composed name.

// The message shown when a refused character is typed or pasted into a name
// part: "ファイル名に " + the character + " は使えません。".
QString refusedNameCharacterMessage(const QString& character);

// A file name without its final extension: everything before the last ".".
// "report.pdf" -> "report", "photo.jpgs.jpg" -> "photo.jpgs", "name." -> "name",
// ".hidden" -> "", "noext" and "白ページ" stay whole.
QString withoutExtension(const QString& fileName);

// The piece one part adds to the name. firstFileName is the Name of the first
// file-list row, or nothing when the list is empty (the part "先頭ファイル名"
// then stands for itself). The piece is returned as it comes, not yet made safe.
QString expandNamePart(const QString& part, const std::optional<QString>& firstFileName,
                       const QDateTime& at);

// The ten parts expanded in order and joined without separator, then made
// safe (makeNameSafe). Every date and time piece comes from the one reading `at`.
QString composeOutputName(const std::array<QString, kNamePartCount>& parts,
                          const std::optional<QString>& firstFileName, const QDateTime& at);

// The output name of a run: the stored parts of `settings`, the first row of
// `rows` (if any) and the clock reading `at`.
QString composeOutputName(const OutputSettings& settings, const QList<FileListRow>& rows,
                          const QDateTime& at);

// True when the name can be written as a file in its folder: not empty and
// neither "." nor "..". A run refuses any other name with
// unusableOutputNameMessage() and counts the export as failed.
bool isUsableOutputName(const QString& name);

// "保存名が正しくないため、書き出せません。"
QString unusableOutputNameMessage();

}  // namespace plakato

/*
 * Turns the ten save-name parts into an output base name: each part is compared by whole text with
 * the keyword items and replaced by the first file's name without extension, a piece of one clock
 * reading, nothing, or itself; the pieces are then joined and passed to makeNameSafe.
 */
#include "run/outputname.h"

namespace plakato {

const std::array<QString, kNamePartCount>& namePartItems() {
  // Built once, on the first call. Its order must match the indexes that expandNamePart tests,
  // items[0] to items[9].
  static const std::array<QString, kNamePartCount> items = {
      kFirstFileNamePart,        QStringLiteral("年月日"), QStringLiteral("年"),
      QStringLiteral("月"),      QStringLiteral("日"),     QStringLiteral("時分秒"),
      QStringLiteral("時"),      QStringLiteral("分"),     QStringLiteral("秒"),
      kNoNamePart};
  return items;
}

QString refusedNameCharacterMessage(const QString& character) {
  return QStringLiteral("ファイル名に ") + character + QStringLiteral(" は使えません。");
}

QString withoutExtension(const QString& fileName) {
  // lastIndexOf gives -1 when there is no dot; otherwise left(dot) drops the last dot and
  // everything after it.
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? fileName : fileName.left(dot);
}

namespace {

// Pads to width two with '0', so 7 becomes "07"; a longer number is not cut.
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

QString expandNamePart(const QString& part, const std::optional<QString>& firstFileName,
                       const QDateTime& at) {
  const auto& items = namePartItems();
  const QDate date = at.date();
  const QTime time = at.time();
  // Checked in item order. Text equal to no item falls through and stands for itself.
  if (part == items[0]) return firstFileName ? withoutExtension(*firstFileName) : part;
  // The year is not padded; the month and day always take two digits.
  if (part == items[1]) return QString::number(date.year()) + twoDigits(date.month()) + twoDigits(date.day());
  if (part == items[2]) return QString::number(date.year());
  if (part == items[3]) return twoDigits(date.month());
  if (part == items[4]) return twoDigits(date.day());
  // For example, 9:05:07 gives "090507".
  if (part == items[5]) return twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second());
  if (part == items[6]) return twoDigits(time.hour());
  if (part == items[7]) return twoDigits(time.minute());
  if (part == items[8]) return twoDigits(time.second());
  if (part == items[9]) return QString();
  return part;
}

QString composeOutputName(const std::array<QString, kNamePartCount>& parts,
                          const std::optional<QString>& firstFileName, const QDateTime& at) {
  QString name;
  for (const QString& part : parts) name += expandNamePart(part, firstFileName, at);
  return makeNameSafe(name);
}

QString composeOutputName(const OutputSettings& settings, const QList<FileListRow>& rows,
                          const QDateTime& at) {
  std::optional<QString> first;
  // Only the first row's name is used; with an empty list, first stays empty.
  if (!rows.isEmpty()) first = rows.first().name;
  return composeOutputName(settings.nameParts, first, at);
}

bool isUsableOutputName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

QString unusableOutputNameMessage() {
  return QStringLiteral("保存名が正しくないため、書き出せません。");
}

}  // namespace plakato

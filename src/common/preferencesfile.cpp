#include "common/preferencesfile.h"

#include <QDomDocument>
#include <QDomElement>

#include "common/xmltext.h"

namespace plakato {

namespace {

const char* const kItemNames[3] = {"起動時設定", "テンプレート名", "作業終了後"};

QByteArray itemLine(int index, const QString& value) {
  return QByteArray("<Item name=\"") + kItemNames[index] + "\" value=\"" + escapeXmlAttribute(value).toUtf8() +
         "\" />";
}

QByteArray eightLines(const StartupPreferences& p, const QByteArray& lineEnd, bool endAfterLast) {
  const QByteArray lines[8] = {
      QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
      QByteArray("<pdf-plakato>"),
      QByteArray("<Coefficient name=\"StartUP\">"),
      itemLine(0, p.autoRun),
      itemLine(1, p.templateName),
      itemLine(2, p.quitAfterRun),
      QByteArray("</Coefficient>"),
      QByteArray("</pdf-plakato>"),
  };
  QByteArray text;
  for (int i = 0; i < 8; ++i) {
    text += lines[i];
    if (i < 7 || endAfterLast) text += lineEnd;
  }
  return text;
}

}  // namespace

StartupPreferences defaultPreferences() {
  return StartupPreferences{QStringLiteral("0"), QString(), QStringLiteral("0")};
}

QByteArray defaultPreferencesBytes() { return eightLines(defaultPreferences(), "\n", false); }

QByteArray preferencesBytes(const StartupPreferences& preferences) {
  return eightLines(preferences, "\n", true);
}

PreferencesReading readPreferences(const QByteArray& bytes, const StartupPreferences& start) {
  PreferencesReading reading;
  reading.values = start;

  QDomDocument document;
  QString message;
  int line = 0;
  int column = 0;
  if (!document.setContent(bytes, &message, &line, &column)) {
    reading.parserMessage = message;
    return reading;
  }
  reading.wellFormed = true;

  QString* const fields[3] = {&reading.values.autoRun, &reading.values.templateName,
                              &reading.values.quitAfterRun};
  const QDomElement root = document.documentElement();
  for (QDomElement group = root.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
    QDomElement item = group.firstChildElement();
    int j = 0;
    for (; j < 3 && !item.isNull(); ++j, item = item.nextSiblingElement()) {
      *fields[j] = item.attribute(QStringLiteral("value"));
    }
    if (j < 3) reading.incompleteGroup = true;
    if (j > 0) ++reading.groupsRead;
  }
  return reading;
}

}  // namespace plakato

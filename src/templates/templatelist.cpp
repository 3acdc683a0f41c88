#include "templates/templatelist.h"

#include <QDir>

#include "common/environment.h"
#include "common/xmltext.h"

namespace plakato {

namespace {

QList<Template> templatesFromDocument(const QDomDocument& document) {
  QList<Template> templates;
  for (const QDomElement& element : listfile::childElements(document.documentElement())) {
    Template t;
    int column = 0;
    for (const QDomElement& item : listfile::childElements(element)) {
      if (column == Template::kColumnCount) break;
      t.columns[size_t(column++)] = item.attribute(QStringLiteral("value"));
    }
    templates << t;
  }
  return templates;
}

}  // namespace

QString templateListPath() { return QDir(settingsFolder()).filePath(QStringLiteral("tmplist.xml")); }

QByteArray defaultTemplateFileBytes() {
  const auto& names = templateItemNames();
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n"
                                "<Coefficient name=\"Template\">\n");
  for (int k = 0; k < Template::kColumnCount; ++k) {
    const QString name = k == 41 ? QStringLiteral("Window6.PopupMenu1") : names[size_t(k)];
    text += QStringLiteral("<Item name=\"") + name + QStringLiteral("\" value=\"\" />");
    if (k >= 47 && k <= 55) text += QStringLiteral("    ");
    text += QLatin1Char('\n');
  }
  text += QStringLiteral("</Coefficient>\n</pdf-plakato>");
  return text.toUtf8();
}

std::optional<QList<Template>> parseTemplateList(const QByteArray& bytes, QString* error) {
  QDomDocument document;
  if (!listfile::parseListDocument(bytes, &document, error)) return std::nullopt;
  return templatesFromDocument(document);
}

TemplateListLoad readTemplateList() {
  TemplateListLoad load;
  const QString path = templateListPath();
  listfile::Opened opened = listfile::openListFile(path);
  load.access = opened.access;
  switch (opened.status) {
    case listfile::Opened::Status::Missing:
      listfile::replaceFile(path, defaultTemplateFileBytes());
      load.defaultFileWritten = true;
      break;
    case listfile::Opened::Status::Unreadable:
      load.unreadable = true;
      load.unreadableKeptAs = opened.keptAs;
      break;
    case listfile::Opened::Status::Parsed:
      load.templates = templatesFromDocument(opened.document);
      break;
  }
  return load;
}

QByteArray templateListBytes(const QList<Template>& templates) {
  const auto& names = templateItemNames();
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n");
  for (const Template& t : templates) {
    text += QStringLiteral("<Coefficient name=\"Template\">\n");
    for (int k = 0; k < Template::kColumnCount; ++k) {
      text += QStringLiteral("<Item name=\"") + escapeXmlAttribute(names[size_t(k)]) +
              QStringLiteral("\" value=\"") + escapeXmlAttribute(t.columns[size_t(k)]) +
              QStringLiteral("\" />\n");
    }
    text += QStringLiteral("</Coefficient>\n");
  }
  text += QStringLiteral("</pdf-plakato>");
  return text.toUtf8();
}

bool writeTemplateList(const QList<Template>& templates, ListFileAccess access) {
  const QString path = templateListPath();
  if (!listfile::mayReplace(path, access)) return false;
  const QByteArray bytes = templateListBytes(templates);

  if (!listfile::readsBackUnchanged(templates, bytes, templateListBytes, parseTemplateList,
                                    [](const Template& t) { return t.name(); })) {
    return false;
  }
  return listfile::replaceFile(path, bytes);
}

}  // namespace plakato

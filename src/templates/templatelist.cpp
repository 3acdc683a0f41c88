#include "templates/templatelist.h"

#include <QDir>
#include <array>
#include <functional>

#include "common/environment.h"
#include "common/xmltext.h"

namespace plakato {

namespace {

// Reads the templates of a template list file in one pass, handing each to
// add in file order: every group is a template, and its k-th entry gives
// column k from its "value" attribute (entries after the 57th are ignored).
// source: the open file, or its bytes.
template <typename Source>
bool readTemplates(Source& source, const std::function<void(Template&&)>& add, QString* error) {
  Template current;
  int column = 0;
  // Templates mostly hold the same values as the one before them ("0", "1",
  // the same folder): an equal value shares that text instead of taking
  // memory of its own.
  std::array<QString, Template::kColumnCount> previous;
  SettingsXmlVisitor visitor;
  visitor.groupStart = [&] {
    current = Template{};
    column = 0;
  };
  visitor.entry = [&](const QXmlStreamAttributes& attributes) {
    if (column < Template::kColumnCount) {
      const QStringView value = attributes.value(QLatin1String("value"));
      QString& last = previous[size_t(column)];
      if (last != value) last = value.toString();
      current.columns[size_t(column)] = last;
    }
    ++column;
  };
  visitor.groupEnd = [&] { add(std::move(current)); };
  return listfile::readList(source, visitor, error);
}

// The reader of the entries for listfile::readsBackUnchanged(): a file or its bytes.
const auto kTemplatesReader = [](auto& source, const std::function<void(Template&&)>& add, QString* error) {
  return readTemplates(source, add, error);
};

}  // namespace

QString templateListPath() { return QDir(settingsFolder()).filePath(QStringLiteral("tmplist.xml")); }

QByteArray defaultTemplateFileBytes() {
  const auto& names = templateItemNames();
  SettingsXmlWriter xml;
  xml.declaration();
  xml.start("pdf-plakato");
  xml.start("Coefficient", {{"name", u"Template"}});
  for (int k = 0; k < Template::kColumnCount; ++k) {
    const QStringView name = k == 41 ? QStringView(u"Window6.PopupMenu1") : QStringView(names[size_t(k)]);
    xml.empty("Item", {{"name", name}, {"value", u""}}, SettingsXmlWriter::EmptyEnd::Spaced);
    if (k >= 47 && k <= 55) xml.append("    ");
  }
  xml.end("Coefficient");
  xml.end("pdf-plakato");
  return xml.take();
}

std::optional<QList<Template>> parseTemplateList(const QByteArray& bytes, QString* error) {
  QList<Template> templates;
  if (!readTemplates(bytes, [&](Template&& t) { templates.append(std::move(t)); }, error)) return std::nullopt;
  return templates;
}

TemplateListLoad readTemplateList() {
  TemplateListLoad load;
  const QString path = templateListPath();
  QList<Template> templates;
  const listfile::Opened opened = listfile::openListFile(path, [&](QIODevice& file, QString* error) {
    return readTemplates(file, [&](Template&& t) { templates.append(std::move(t)); }, error);
  });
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
      load.templates = std::move(templates);
      break;
  }
  return load;
}

namespace {

void writeTemplates(SettingsXmlWriter& xml, const QList<Template>& templates) {
  const auto& names = templateItemNames();
  xml.declaration();
  xml.start("pdf-plakato");
  for (const Template& t : templates) {
    xml.start("Coefficient", {{"name", u"Template"}});
    for (int k = 0; k < Template::kColumnCount; ++k) {
      xml.empty("Item", {{"name", names[size_t(k)]}, {"value", t.columns[size_t(k)]}},
                SettingsXmlWriter::EmptyEnd::Spaced);
    }
    xml.end("Coefficient");
  }
  xml.end("pdf-plakato");
}

}  // namespace

QByteArray templateListBytes(const QList<Template>& templates) {
  SettingsXmlWriter xml;
  writeTemplates(xml, templates);
  return xml.take();
}

bool writeTemplateList(const QList<Template>& templates, ListFileAccess access) {
  const QString path = templateListPath();
  if (!listfile::mayReplace(path, access)) return false;
  return listfile::replaceFile(
      path, [&](SettingsXmlWriter& xml) { writeTemplates(xml, templates); },
      [&](QIODevice& written) {
        return listfile::readsBackUnchanged(templates, written, templateListBytes, kTemplatesReader,
                                            [](const Template& t) { return t.name(); });
      });
}

}  // namespace plakato

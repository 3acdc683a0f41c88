#include "templates/papersizelist.h"

#include <QDir>

#include "common/environment.h"
#include "common/xmltext.h"

namespace plakato {

const std::array<ConstructionPaperSizeRow, 13>& constructionPaperSizeRows() {
  static const std::array<ConstructionPaperSizeRow, 13> rows = {{
      {QStringLiteral("A6"), QStringLiteral("148"), QStringLiteral("105"), QStringLiteral("0")},
      {QStringLiteral("A5"), QStringLiteral("210"), QStringLiteral("148"), QStringLiteral("0")},
      {QStringLiteral("A4"), QStringLiteral("297"), QStringLiteral("210"), QStringLiteral("1")},
      {QStringLiteral("A3"), QStringLiteral("420"), QStringLiteral("297"), QStringLiteral("0")},
      {QStringLiteral("B6"), QStringLiteral("182"), QStringLiteral("128"), QStringLiteral("0")},
      {QStringLiteral("B5"), QStringLiteral("257"), QStringLiteral("182"), QStringLiteral("0")},
      {QStringLiteral("B4"), QStringLiteral("364"), QStringLiteral("257"), QStringLiteral("0")},
      {QStringLiteral("B3"), QStringLiteral("515"), QStringLiteral("364"), QStringLiteral("0")},
      {QStringLiteral("名刺"), QStringLiteral("91"), QStringLiteral("55"), QStringLiteral("0")},
      {QStringLiteral("はがき"), QStringLiteral("148"), QStringLiteral("100"), QStringLiteral("0")},
      {QStringLiteral("菊四"), QStringLiteral("469"), QStringLiteral("318"), QStringLiteral("0")},
      {QStringLiteral("A判4裁"), QStringLiteral("440"), QStringLiteral("312"), QStringLiteral("0")},
      {QStringLiteral("サイズ編集…"), QString(), QString(), QString()},
  }};
  return rows;
}

QList<PaperSize> builtInPaperSizes() {
  QList<PaperSize> sizes;
  for (const ConstructionPaperSizeRow& row : constructionPaperSizeRows()) {
    sizes << PaperSize{row.name, row.height, row.width, false};
  }
  return sizes;
}

QString paperSizeListPath() { return QDir(settingsFolder()).filePath(QStringLiteral("sizelist.xml")); }

QByteArray defaultPaperSizeFileBytes() {
  // The file as first shipped: group and entries indented by a blank and tabs,
  // a blank before "/>", no default marks, LF between lines and none at the end.
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n"
                                " \t<Coefficient name=\"PaperSize\">\n");
  for (const ConstructionPaperSizeRow& row : constructionPaperSizeRows()) {
    text += QStringLiteral(" \t\t<Item name=\"%1\" height=\"%2\" width=\"%3\" />\n")
                .arg(row.name, row.height, row.width);
  }
  text += QStringLiteral(" \t</Coefficient>\n</pdf-plakato>");
  return text.toUtf8();
}

namespace {

// Groups and entries by position; deeper elements, text and comments are not read.
QList<PaperSize> sizesFromDocument(const QDomDocument& document) {
  QList<PaperSize> sizes;
  for (const QDomElement& group : listfile::childElements(document.documentElement())) {
    for (const QDomElement& entry : listfile::childElements(group)) {
      PaperSize size;
      size.name = entry.attribute(QStringLiteral("name"));
      size.height = entry.attribute(QStringLiteral("height"));
      size.width = entry.attribute(QStringLiteral("width"));
      size.isDefault = entry.attribute(QStringLiteral("default")) == QLatin1String("1");
      sizes << size;
    }
  }
  return sizes;
}

}  // namespace

std::optional<QList<PaperSize>> parsePaperSizeList(const QByteArray& bytes, QString* error) {
  QDomDocument document;
  if (!listfile::parseListDocument(bytes, &document, error)) return std::nullopt;
  return sizesFromDocument(document);
}

int startingPaperSizeIndex(const QList<PaperSize>& sizes) {
  if (sizes.isEmpty()) return -1;
  for (qsizetype i = sizes.size() - 1; i >= 0; --i) {
    if (sizes[i].isDefault) return int(i);
  }
  return 0;
}

PaperSizeListLoad readPaperSizeList() {
  PaperSizeListLoad load;
  const QString path = paperSizeListPath();
  listfile::Opened opened = listfile::openListFile(path);
  load.access = opened.access;

  switch (opened.status) {
    case listfile::Opened::Status::Missing:
      listfile::replaceFile(path, defaultPaperSizeFileBytes());
      load.source = PaperSizeSource::BuiltIn;
      load.sizes = builtInPaperSizes();
      load.selectedIndex = 0;
      return load;
    case listfile::Opened::Status::Unreadable:
      load.source = PaperSizeSource::UnreadableFile;
      load.unreadableKeptAs = opened.keptAs;
      load.selectedIndex = -1;
      return load;
    case listfile::Opened::Status::Parsed:
      break;
  }

  load.source = PaperSizeSource::File;
  load.sizes = sizesFromDocument(opened.document);
  load.selectedIndex = startingPaperSizeIndex(load.sizes);
  return load;
}

QByteArray paperSizeListBytes(const QList<PaperSize>& sizes) {
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n"
                                "<Coefficient name=\"PaperSize\">\n");
  for (const PaperSize& size : sizes) {
    text += QStringLiteral("<Item name=\"%1\" height=\"%2\" width=\"%3\" default=\"%4\"/>\n")
                .arg(escapeXmlAttribute(size.name), escapeXmlAttribute(size.height),
                     escapeXmlAttribute(size.width),
                     size.isDefault ? QStringLiteral("1") : QStringLiteral("0"));
  }
  text += QStringLiteral("</Coefficient>\n</pdf-plakato>");
  return text.toUtf8();
}

bool writePaperSizeList(const QList<PaperSize>& sizes, ListFileAccess access) {
  const QString path = paperSizeListPath();
  if (!listfile::mayReplace(path, access)) return false;
  const QByteArray bytes = paperSizeListBytes(sizes);

  if (!listfile::readsBackUnchanged(sizes, bytes, paperSizeListBytes, parsePaperSizeList,
                                    [](const PaperSize& s) { return s.name; })) {
    return false;
  }
  return listfile::replaceFile(path, bytes);
}

}  // namespace plakato

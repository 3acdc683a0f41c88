#include "templates/papersizelist.h"

#include <QDir>

#include "common/environment.h"
#include "common/xmltext.h"

namespace plakato {

namespace {

// The entries of the default file, as first shipped.
struct DefaultEntry {
  const char* name;
  const char* height;
  const char* width;
};
constexpr DefaultEntry kDefaultEntries[] = {
    {"A6", "148", "105"}, {"A5", "210", "148"},   {"A4", "297", "210"},   {"A3", "420", "297"},
    {"B6", "182", "128"}, {"B5", "257", "182"},   {"B4", "364", "257"},   {"B3", "515", "364"},
    {"名刺", "91", "55"},  {"はがき", "148", "100"}, {"菊四", "469", "318"},  {"A判4裁", "440", "312"},
    {"サイズ編集…", "", ""},
};

}  // namespace

QList<PaperSize> builtInPaperSizes() {
  static const QList<PaperSize> sizes = *parsePaperSizeList(defaultPaperSizeFileBytes());
  return sizes;
}

QString paperSizeListPath() { return QDir(settingsFolder()).filePath(QStringLiteral("sizelist.xml")); }

QByteArray defaultPaperSizeFileBytes() {
  // The file as first shipped: group and entries indented by a blank and tabs,
  // a blank before "/>", no default marks, LF between lines and none at the end.
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pdf-plakato>\n"
                                " \t<Coefficient name=\"PaperSize\">\n");
  for (const DefaultEntry& entry : kDefaultEntries) {
    text += QStringLiteral(" \t\t<Item name=\"%1\" height=\"%2\" width=\"%3\" />\n")
                .arg(QString::fromUtf8(entry.name), QString::fromUtf8(entry.height), QString::fromUtf8(entry.width));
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

#include "templates/papersizelist.h"

#include <QDir>
#include <functional>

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
  SettingsXmlWriter xml;
  xml.declaration();
  xml.start("pdf-plakato");
  xml.start("Coefficient", {{"name", u"PaperSize"}}, " \t");
  for (const DefaultEntry& entry : kDefaultEntries) {
    const QString name = QString::fromUtf8(entry.name);
    const QString height = QString::fromUtf8(entry.height);
    const QString width = QString::fromUtf8(entry.width);
    xml.empty("Item", {{"name", name}, {"height", height}, {"width", width}}, SettingsXmlWriter::EmptyEnd::Spaced,
              " \t\t");
  }
  xml.end("Coefficient", " \t");
  xml.end("pdf-plakato");
  return xml.take();
}

namespace {

// Reads the sizes of a size list file in one pass, handing each to add in
// file order: every entry of every group is a size, its attributes taken by
// name; elements inside an entry, text and comments are not read.
// source: the open file, or its bytes.
template <typename Source>
bool readSizes(Source& source, const std::function<void(PaperSize&&)>& add, QString* error) {
  SettingsXmlVisitor visitor;
  visitor.entry = [&](const QXmlStreamAttributes& attributes) {
    PaperSize size;
    size.name = attributes.value(QLatin1String("name")).toString();
    size.height = attributes.value(QLatin1String("height")).toString();
    size.width = attributes.value(QLatin1String("width")).toString();
    size.isDefault = attributes.value(QLatin1String("default")) == QLatin1String("1");
    add(std::move(size));
  };
  return listfile::readList(source, visitor, error);
}

// The reader of the entries for listfile::readsBackUnchanged(): a file or its bytes.
const auto kSizesReader = [](auto& source, const std::function<void(PaperSize&&)>& add, QString* error) {
  return readSizes(source, add, error);
};

}  // namespace

std::optional<QList<PaperSize>> parsePaperSizeList(const QByteArray& bytes, QString* error) {
  QList<PaperSize> sizes;
  if (!readSizes(bytes, [&](PaperSize&& size) { sizes.append(std::move(size)); }, error)) return std::nullopt;
  return sizes;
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
  QList<PaperSize> sizes;
  const listfile::Opened opened = listfile::openListFile(path, [&](QIODevice& file, QString* error) {
    return readSizes(file, [&](PaperSize&& size) { sizes.append(std::move(size)); }, error);
  });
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
  load.sizes = std::move(sizes);
  load.selectedIndex = startingPaperSizeIndex(load.sizes);
  return load;
}

namespace {

void writeSizes(SettingsXmlWriter& xml, const QList<PaperSize>& sizes) {
  xml.declaration();
  xml.start("pdf-plakato");
  xml.start("Coefficient", {{"name", u"PaperSize"}});
  for (const PaperSize& size : sizes) {
    xml.empty("Item",
              {{"name", size.name},
               {"height", size.height},
               {"width", size.width},
               {"default", size.isDefault ? u"1" : u"0"}},
              SettingsXmlWriter::EmptyEnd::Tight);
  }
  xml.end("Coefficient");
  xml.end("pdf-plakato");
}

}  // namespace

QByteArray paperSizeListBytes(const QList<PaperSize>& sizes) {
  SettingsXmlWriter xml;
  writeSizes(xml, sizes);
  return xml.take();
}

bool writePaperSizeList(const QList<PaperSize>& sizes, ListFileAccess access) {
  const QString path = paperSizeListPath();
  if (!listfile::mayReplace(path, access)) return false;
  return listfile::replaceFile(
      path, [&](SettingsXmlWriter& xml) { writeSizes(xml, sizes); },
      [&](QIODevice& written) {
        return listfile::readsBackUnchanged(sizes, written, paperSizeListBytes, kSizesReader,
                                            [](const PaperSize& s) { return s.name; });
      });
}

}  // namespace plakato

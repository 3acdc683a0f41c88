#include "common/xmltext.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <utility>

namespace plakato {

// ---------------------------------------------------------------------------
// Writing

char* SettingsXmlWriter::room(qsizetype n) {
  if (used_ + n > text_.size()) text_.resize(std::max({used_ + n, 2 * text_.size(), qsizetype(4096)}));
  return text_.data() + used_;
}

void SettingsXmlWriter::put(QByteArrayView text) {
  if (text.isEmpty()) return;  // an empty view may have no data at all
  std::memcpy(room(text.size()), text.data(), size_t(text.size()));
  used_ += text.size();
}

namespace {
// What a writer with a sink gathers before it hands a piece on.
constexpr qsizetype kPiece = 1024 * 1024;
}  // namespace

bool SettingsXmlWriter::finish() {
  if (sink_ && used_ > 0 && !sinkFailed_) sinkFailed_ = !sink_(QByteArrayView(text_.constData(), used_));
  used_ = 0;
  return !sinkFailed_;
}

QByteArray SettingsXmlWriter::take() {
  // Cutting the room off moves nothing; the room never written was never
  // touched either, so it takes no memory.
  text_.resize(used_);
  used_ = 0;
  firstLine_ = true;
  return std::exchange(text_, QByteArray());
}

void SettingsXmlWriter::newLine(QByteArrayView indent) {
  // Between elements: a full piece goes to the sink, and the room it took
  // is used again.
  if (sink_ && used_ >= kPiece) finish();
  if (!firstLine_) put("\n");
  firstLine_ = false;
  put(indent);
}

void SettingsXmlWriter::declaration() {
  newLine({});
  put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

void SettingsXmlWriter::start(QByteArrayView name, std::initializer_list<Attribute> list, QByteArrayView indent) {
  newLine(indent);
  put("<");
  put(name);
  attributes(list);
  put(">");
}

void SettingsXmlWriter::end(QByteArrayView name, QByteArrayView indent) {
  newLine(indent);
  put("</");
  put(name);
  put(">");
}

void SettingsXmlWriter::empty(QByteArrayView name, std::initializer_list<Attribute> list, EmptyEnd end,
                              QByteArrayView indent) {
  newLine(indent);
  put("<");
  put(name);
  attributes(list);
  put(end == EmptyEnd::Spaced ? QByteArrayView(" />") : QByteArrayView("/>"));
}

void SettingsXmlWriter::attributes(std::initializer_list<Attribute> list) {
  for (const Attribute& attribute : list) {
    put(" ");
    put(attribute.name);
    put("=\"");
    escaped(attribute.value);
    put("\"");
  }
}

void SettingsXmlWriter::escaped(QStringView value) {
  // Room for the longest form of every character ("&quot;"), filled as UTF-8.
  char* const start = room(6 * value.size());
  char* p = start;
  auto put = [&p](const char* text) {
    while (*text) *p++ = *text++;
  };
  for (qsizetype i = 0; i < value.size(); ++i) {
    const char16_t c = value[i].unicode();
    if (c < 0x80) {
      switch (c) {
        case u'&': put("&amp;"); break;
        case u'<': put("&lt;"); break;
        case u'>': put("&gt;"); break;
        case u'"': put("&quot;"); break;
        case u'\t': put("&#9;"); break;
        case u'\n': put("&#10;"); break;
        case u'\r': put("&#13;"); break;
        default: *p++ = char(c);
      }
    } else if (c < 0x800) {
      *p++ = char(0xc0 | (c >> 6));
      *p++ = char(0x80 | (c & 0x3f));
    } else if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
      const char32_t u = QChar::surrogateToUcs4(c, value[++i].unicode());
      *p++ = char(0xf0 | (u >> 18));
      *p++ = char(0x80 | ((u >> 12) & 0x3f));
      *p++ = char(0x80 | ((u >> 6) & 0x3f));
      *p++ = char(0x80 | (u & 0x3f));
    } else {
      // A lone surrogate becomes U+FFFD, so the text written does not read
      // back as the value (which the writers check before they write).
      const char16_t u = QChar::isSurrogate(c) ? char16_t(0xfffd) : c;
      *p++ = char(0xe0 | (u >> 12));
      *p++ = char(0x80 | ((u >> 6) & 0x3f));
      *p++ = char(0x80 | (u & 0x3f));
    }
  }
  used_ += p - start;
}

// ---------------------------------------------------------------------------
// Reading

QString SettingsXmlError::description() const {
  return QStringLiteral("%1 (line %2, column %3)").arg(message, QString::number(line), QString::number(column));
}

bool readSettingsXml(QIODevice& device, const SettingsXmlVisitor& visitor, SettingsXmlError* error) {
  QXmlStreamReader reader(&device);
  reader.setNamespaceProcessing(false);
  int depth = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        ++depth;
        if (depth == 2) {
          if (visitor.groupStart) visitor.groupStart();
        } else if (depth == 3) {
          if (visitor.entry) visitor.entry(reader.attributes());
        } else if (depth > kSettingsXmlDeepestElement) {
          reader.raiseError(QStringLiteral("elements are nested deeper than the %1 levels a settings file has")
                                .arg(kSettingsXmlDeepestElement));
        }
        break;
      case QXmlStreamReader::EndElement:
        if (depth == 2 && visitor.groupEnd) visitor.groupEnd();
        --depth;
        break;
      default:
        break;
    }
  }
  if (!reader.hasError()) return true;
  if (error) *error = SettingsXmlError{reader.errorString(), reader.lineNumber(), reader.columnNumber()};
  return false;
}

bool readSettingsXml(const QByteArray& bytes, const SettingsXmlVisitor& visitor, SettingsXmlError* error) {
  // Through a device, the reader decodes the text a piece at a time.
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return readSettingsXml(buffer, visitor, error);
}

}  // namespace plakato

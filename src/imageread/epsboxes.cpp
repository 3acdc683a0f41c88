#include "imageread/epsboxes.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <cmath>

namespace plakato::imageread {

namespace {

// The lines of a text one by one, without their ends (LF, CR or CR LF).
class Lines {
 public:
  explicit Lines(QByteArrayView text) : text_(text) {}

  bool next(QByteArrayView* line) {
    if (at_ >= text_.size()) return false;
    qsizetype end = at_;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    *line = text_.sliced(at_, end - at_);
    at_ = end;
    if (at_ < text_.size()) {
      const bool carriageReturn = text_[at_] == '\r';
      ++at_;
      if (carriageReturn && at_ < text_.size() && text_[at_] == '\n') ++at_;
    }
    return true;
  }

 private:
  QByteArrayView text_;
  qsizetype at_ = 0;
};

// "llx lly urx ury" (anything after the four values ignored).
std::optional<EpsBox> parseBox(QByteArrayView value) {
  const QList<QByteArray> parts = value.toByteArray().simplified().split(' ');
  if (parts.size() < 4) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].toDouble(&ok);
    if (!ok || !std::isfinite(v[i])) return std::nullopt;
  }
  // Its width and height must be finite too: 1e308 - -1e308 is not.
  if (!(v[2] > v[0] && v[3] > v[1]) || !std::isfinite(v[2] - v[0]) || !std::isfinite(v[3] - v[1])) {
    return std::nullopt;
  }
  return EpsBox{v[0], v[1], v[2], v[3]};
}

// One of the two box comments: what the header says, and the last box given
// after the last %%Trailer, for a header value of (atend).
struct BoxComment {
  QByteArrayView keyword;
  bool seenInHeader = false;
  bool atEnd = false;
  std::optional<EpsBox> header;
  std::optional<EpsBox> trailer;

  std::optional<QByteArrayView> valueOf(QByteArrayView line) const {
    if (!line.startsWith(keyword)) return std::nullopt;
    return line.sliced(keyword.size());
  }
  void noteHeader(QByteArrayView line) {
    if (seenInHeader) return;  // the first one counts
    const std::optional<QByteArrayView> value = valueOf(line);
    if (!value) return;
    seenInHeader = true;
    atEnd = value->trimmed() == "(atend)";
    if (!atEnd) header = parseBox(*value);
  }
  void noteLater(QByteArrayView line) {
    if (const std::optional<QByteArrayView> value = valueOf(line)) {
      if (const std::optional<EpsBox> box = parseBox(*value)) trailer = box;
    }
  }
  std::optional<EpsBox> box() const { return atEnd ? trailer : header; }
};

bool endsHeader(QByteArrayView line) {
  for (const char* keyword :
       {"%%EndComments", "%%BeginProlog", "%%BeginSetup", "%%Page:", "%%Trailer", "%%BeginDocument"}) {
    if (line.startsWith(keyword)) return true;
  }
  return false;
}

// A DOS-binary EPS: its magic number, then six little-endian 32-bit numbers
// (the offset and length of the PostScript, WMF and TIFF sections) and a
// checksum.
constexpr qsizetype kDosHeaderSize = 30;

quint32 littleEndian32(QByteArrayView bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.data() + at); }

}  // namespace

std::optional<EpsBox> epsBoundingBox(QByteArrayView text) {
  Lines lines(text);
  QByteArrayView line;
  if (!lines.next(&line) || !line.startsWith("%!PS-Adobe-")) return std::nullopt;
  BoxComment box;
  box.keyword = "%%BoundingBox:";
  BoxComment hiRes;
  hiRes.keyword = "%%HiResBoundingBox:";
  bool inHeader = true;
  int embedded = 0;  // depth of %%BeginDocument ... %%EndDocument
  while (lines.next(&line)) {
    if (inHeader) {
      if (line.trimmed().isEmpty()) continue;
      if (line.startsWith('%') && !endsHeader(line)) {
        box.noteHeader(line);
        hiRes.noteHeader(line);
        continue;
      }
      inHeader = false;
      if (!box.atEnd && !hiRes.atEnd) break;  // nothing to look for further on
    }
    if (!line.startsWith("%%")) continue;
    if (line.startsWith("%%BeginDocument")) {
      ++embedded;
    } else if (line.startsWith("%%EndDocument")) {
      if (embedded > 0) --embedded;
    } else if (embedded == 0) {
      if (line.startsWith("%%Trailer")) {
        box.trailer.reset();
        hiRes.trailer.reset();
      }
      box.noteLater(line);
      hiRes.noteLater(line);
    }
  }
  if (const std::optional<EpsBox> fine = hiRes.box()) return fine;
  return box.box();
}

EpsReading readEps(QByteArrayView bytes) {
  if (!bytes.startsWith("\xC5\xD0\xD3\xC6")) return EpsReading{epsBoundingBox(bytes), QString()};
  if (bytes.size() < kDosHeaderSize) {
    return EpsReading{std::nullopt,
                      QStringLiteral("DOSバイナリ形式のEPSのヘッダー（%1バイト）が途中で切れています").arg(kDosHeaderSize)};
  }
  const struct {
    const char* name;
    quint32 offset, length;
  } sections[] = {
      {"PostScript", littleEndian32(bytes, 4), littleEndian32(bytes, 8)},
      {"WMFプレビュー", littleEndian32(bytes, 12), littleEndian32(bytes, 16)},
      {"TIFFプレビュー", littleEndian32(bytes, 20), littleEndian32(bytes, 24)},
  };
  if (sections[0].length == 0) {
    return EpsReading{std::nullopt, QStringLiteral("DOSバイナリ形式のEPSにPostScriptの部分がありません")};
  }
  for (const auto& section : sections) {
    if (section.length == 0) continue;  // a preview the file does not have
    const qint64 end = qint64(section.offset) + qint64(section.length);
    if (section.offset < kDosHeaderSize || end > bytes.size()) {
      return EpsReading{
          std::nullopt,
          QStringLiteral("DOSバイナリ形式のEPSのヘッダーが示す%1の部分（%2バイト目から%3バイト）が"
                         "ファイル（%4バイト）の中にありません。ファイルが壊れているか、途中で切れています")
              .arg(QString::fromUtf8(section.name))
              .arg(section.offset)
              .arg(section.length)
              .arg(bytes.size())};
    }
  }
  return EpsReading{epsBoundingBox(bytes.sliced(sections[0].offset, sections[0].length)), QString()};
}

}  // namespace plakato::imageread

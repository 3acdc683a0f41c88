#include "imageread/epsboxes.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "common/numbers.h"
#include "common/regularfile.h"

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

// The largest number Ghostscript's reals hold (single precision): a value
// beyond it in a box comment stops Ghostscript's reading with limitcheck.
constexpr double kLargestGhostscriptReal = 3.4028234663852886e38;

// A box comment as Ghostscript's reading of it ends (EPSBoundingBoxParse
// in gs_epsf.ps, which reads four PostScript tokens): a box, nothing to use
// (fewer than four values: ignored), or a stop (why, in Japanese).
struct GhostscriptBox {
  std::optional<EpsBox> box;
  QString stop;
};

bool isPostScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }
bool isPostScriptDelimiter(char c) { return QByteArrayView("()<>[]{}/%").contains(c); }

GhostscriptBox ghostscriptBox(QByteArrayView value, const QString& named) {
  // A PostScript number: an integer, a real, or a radix number ("16#FF").
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  static const QRegularExpression kRadix(QStringLiteral("^\\d+#[0-9A-Za-z]+$"));
  double values[4];
  int count = 0;      // tokens read
  bool numbers = true;
  qsizetype at = 0;
  while (count < 4) {
    while (at < value.size() && isPostScriptSpace(value[at])) ++at;
    if (at >= value.size() || value[at] == '%') break;  // no more tokens
    const char c = value[at];
    if (c == '(' || c == '<') {
      // A string (or a dictionary's start): no number. Unclosed, it stops
      // the reading.
      const char close = c == '(' ? ')' : '>';
      const qsizetype end = value.indexOf(close, at + 1);
      if (end < 0) return GhostscriptBox{std::nullopt, QStringLiteral("EPSのバウンディングボックス（%1）をGhostscriptが読めません").arg(named)};
      at = end + 1;
      numbers = false;
    } else if (c == ')' || c == '>') {
      return GhostscriptBox{std::nullopt, QStringLiteral("EPSのバウンディングボックス（%1）をGhostscriptが読めません").arg(named)};
    } else if (c == '[' || c == ']' || c == '{' || c == '}') {
      ++at;
      numbers = false;
    } else {
      const qsizetype start = at;
      ++at;  // a name's "/" too
      while (at < value.size() && !isPostScriptSpace(value[at]) && !isPostScriptDelimiter(value[at])) ++at;
      const QString token = QString::fromLatin1(value.sliced(start, at - start));
      if (kNumber.match(token).hasMatch()) {
        const double number = token.toDouble();
        if (!(std::fabs(number) <= kLargestGhostscriptReal)) {
          return GhostscriptBox{
              std::nullopt,
              QStringLiteral("EPSのバウンディングボックス（%1）の値がGhostscriptの扱える数（%2 まで）を超えています")
                  .arg(named, QString::number(kLargestGhostscriptReal, 'g', 3))};
        }
        values[count] = number;
      } else if (!kRadix.match(token).hasMatch()) {
        numbers = false;
      } else {
        values[count] = 0;  // read as a number; its size does not matter here
      }
    }
    ++count;
  }
  if (count < 4) return GhostscriptBox{};
  if (!numbers) {
    return GhostscriptBox{std::nullopt,
                          QStringLiteral("EPSのバウンディングボックス（%1）に数でない値があり、Ghostscriptが読めません").arg(named)};
  }
  return GhostscriptBox{EpsBox{values[0], values[1], values[2], values[3]}, QString()};
}

// The comment as a reason names it: trimmed, and not too long.
QString namedComment(QByteArrayView line) {
  QString text = QString::fromLatin1(line.trimmed());
  if (text.size() > 80) text = text.left(80) + QStringLiteral("…");
  return text;
}

QString boxNumbers(const EpsBox& box) {
  return QStringLiteral("%1 %2 %3 %4")
      .arg(QString::number(box.llx, 'g', 10), QString::number(box.lly, 'g', 10), QString::number(box.urx, 'g', 10),
           QString::number(box.ury, 'g', 10));
}

// Why a page of the box would stop Ghostscript; empty when it would not.
QString pageSizeProblem(const EpsBox& box) {
  const double width = box.width(), height = box.height();
  if (!(width > 0) || !(height > 0)) {
    return QStringLiteral("EPSのバウンディングボックス（%1）に幅か高さがないため、Ghostscriptで変換できません").arg(boxNumbers(box));
  }
  if (!(width <= kLargestEpsSide) || !(height <= kLargestEpsSide)) {
    return QStringLiteral("EPSのバウンディングボックス（%1）が大きすぎます（幅 %2 pt、高さ %3 pt。Ghostscriptで変換できるのは一辺 %4 pt までです）")
        .arg(boxNumbers(box), groupedDecimal(QString::number(width, 'g', 10)),
             groupedDecimal(QString::number(height, 'g', 10)), groupedDecimal(QString::number(kLargestEpsSide, 'f', 0)));
  }
  return QString();
}

}  // namespace

QString ghostscriptBoxProblem(QByteArrayView text, const std::optional<EpsBox>& box) {
  // Ghostscript's own reading of the comments (ProcessEPSComment in
  // gs_epsf.ps): the %%BoundingBox while no box is read, the
  // %%HiResBoundingBox while no high-resolution one is.
  const bool eps = text.startsWith("%!PS-Adobe-") && text.first(std::min<qsizetype>(text.size(), 23)).contains("EPSF");
  std::optional<EpsBox> read;
  if (eps) {
    Lines lines(text);
    QByteArrayView line;
    int state = 0;  // 1: a box read, 3: a high-resolution box read
    while (state < 3 && lines.next(&line)) {
      if (line.startsWith("%%EndComments") || line.startsWith("%%BeginProlog") || line.startsWith("%%BeginSetup")) {
        break;
      }
      int reads = 0;
      qsizetype keyword = 0;
      if (state < 1 && line.startsWith("%%BoundingBox:")) {
        reads = 1;
        keyword = 14;
      } else if (line.startsWith("%%HiResBoundingBox:")) {
        reads = 3;
        keyword = 19;
      }
      if (reads == 0) continue;
      const GhostscriptBox comment = ghostscriptBox(line.sliced(keyword), namedComment(line));
      if (!comment.stop.isEmpty()) return comment.stop;
      if (comment.box) {
        read = comment.box;
        state = reads;
      }
    }
  }
  // The page it makes: the box handed to it, else (-dEPSCrop) the one it
  // read; without either, its default paper.
  if (box) return pageSizeProblem(*box);
  if (read) return pageSizeProblem(*read);
  return QString();
}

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

namespace {

// The box of PostScript text, or the fault Ghostscript would stop on (and no
// box).
EpsReading readPostScript(QByteArrayView text) {
  const std::optional<EpsBox> box = epsBoundingBox(text);
  QString fault = ghostscriptBoxProblem(text, box);
  if (!fault.isEmpty()) return EpsReading{std::nullopt, std::move(fault)};
  return EpsReading{box, QString()};
}

}  // namespace

EpsReading readEps(QByteArrayView bytes) {
  if (!bytes.startsWith("\xC5\xD0\xD3\xC6")) return readPostScript(bytes);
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
  return readPostScript(bytes.sliced(sections[0].offset, sections[0].length));
}

std::optional<EpsReading> readEpsFile(const QString& path, QString* reason) {
  QFile file(path);
  if (!openRegularFile(file, reason)) return std::nullopt;
  return readEps(file.readAll());
}

}  // namespace plakato::imageread

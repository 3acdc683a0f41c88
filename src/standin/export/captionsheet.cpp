#include "standin/export/captionsheet.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/Pl_QPDFTokenizer.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "standin/export/pdfpageform.h"

namespace plakato::standin {

namespace {

constexpr double kUnitsPerPoint = 100;

int alignment(const CaptionText& caption) {
  int flags = Qt::TextWordWrap;
  switch (caption.justification) {
    case Justification::Left: flags |= Qt::AlignLeft; break;
    case Justification::Center: flags |= Qt::AlignHCenter; break;
    case Justification::Right: flags |= Qt::AlignRight; break;
  }
  switch (caption.verticalJustification) {
    case VerticalJustification::Top: flags |= Qt::AlignTop; break;
    case VerticalJustification::Center: flags |= Qt::AlignVCenter; break;
    case VerticalJustification::Bottom: flags |= Qt::AlignBottom; break;
  }
  return flags;
}

// Whole points a little larger than the frame: a PDF page size in Qt is
// always a whole number of points, so the frame sits in the page's top-left
// corner and only the frame's region is placed.
QSizeF pageSizeFor(const QSizeF& framePoints) {
  return QSizeF(std::ceil(framePoints.width()) + 1, std::ceil(framePoints.height()) + 1);
}

// Each caption is drawn in a colour of its own: the caption's number plus one
// in the 48 bits of a 16-bit-per-channel RGB colour. The writer's colours
// never reach the output: each caption is recoloured to its swatch.
QColor markerColour(size_t index) {
  const quint64 value = quint64(index) + 1;
  return QColor::fromRgba64(quint16(value >> 32), quint16(value >> 16), quint16(value), 0xffff);
}

std::optional<size_t> captionOfMarker(double red, double green, double blue) {
  const auto channel = [](double v) { return quint64(std::clamp<long>(std::lround(v * 0xffff), 0, 0xffff)); };
  const quint64 value = channel(red) << 32 | channel(green) << 16 | channel(blue);
  if (value == 0) return std::nullopt;
  return size_t(value - 1);
}

}  // namespace

QString captionFontFamily() {
  static const QString family = [] {
    for (const char* file : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                             "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"}) {
      if (!QFile::exists(QString::fromLatin1(file))) continue;
      const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (!families.isEmpty()) return families.first();
    }
    return QStringLiteral("IPAGothic");
  }();
  return family;
}

bool writeCaptionSheet(const QString& path, const std::vector<CaptionText>& captions,
                       std::vector<QRectF>* boxes, QString* error) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (error) *error = QStringLiteral("caption text needs a running GUI application");
    return false;
  }
  boxes->clear();
  if (captions.empty()) return true;
  // One page that holds the largest frame; every caption is set from its
  // top-left corner, where each caption's own page used to begin, so each
  // lays out as it would alone.
  std::vector<QSizeF> frames;
  frames.reserve(captions.size());
  QSizeF page;
  for (const CaptionText& caption : captions) {
    frames.emplace_back(std::max(0.0, caption.frameSize.width() * kPointsPerMm),
                        std::max(0.0, caption.frameSize.height() * kPointsPerMm));
    page = page.expandedTo(pageSizeFor(frames.back()));
  }
  QPdfWriter writer(path);
  // A hundred device units to the point: Qt sets text in whole device units,
  // so point sizes keep two decimals.
  writer.setResolution(int(kUnitsPerPoint * 72));
  writer.setCreator(QStringLiteral("Plakato"));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setPageSize(QPageSize(page, QPageSize::Point, QString(), QPageSize::ExactMatch));
  QPainter painter;
  if (!painter.begin(&writer)) {
    if (error) *error = QStringLiteral("cannot write the caption text to %1").arg(path);
    return false;
  }
  QFont font(captionFontFamily());
  boxes->reserve(captions.size());
  for (size_t i = 0; i < captions.size(); ++i) {
    const CaptionText& caption = captions[i];
    const QSizeF& frame = frames[i];
    font.setPointSizeF(caption.pointSize > 0 ? caption.pointSize : 12);
    painter.setFont(font);
    painter.setPen(markerColour(i));
    QString text = caption.contents;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    painter.drawText(QRectF(0, 0, frame.width() * kUnitsPerPoint, frame.height() * kUnitsPerPoint),
                     alignment(caption), text);
    boxes->push_back(QRectF(QPointF(0, page.height() - frame.height()), QPointF(frame.width(), page.height())));
  }
  if (!painter.end()) {
    if (error) *error = QStringLiteral("cannot write the caption text to %1").arg(path);
    return false;
  }
  return true;
}

namespace {

// Reads the caption sheet's content operator by operator and hands each
// painting operation, with the graphics state it is drawn in, to the caption
// whose colour is the current fill colour.
class CaptionCutter : public QPDFObjectHandle::TokenFilter {
 public:
  explicit CaptionCutter(size_t count) : contents_(count), open_(count) {}

  void handleToken(QPDFTokenizer::Token const& token) override {
    switch (token.getType()) {
      case QPDFTokenizer::tt_space:
      case QPDFTokenizer::tt_comment:
        return;
      case QPDFTokenizer::tt_word:
        if (token.getValue() == "BI" || token.getValue() == "ID") break;  // an inline image goes whole
        handleOperator(token.getValue());
        operands_.clear();
        numbers_.clear();
        return;
      case QPDFTokenizer::tt_integer:
      case QPDFTokenizer::tt_real: {
        const std::string& value = token.getValue();
        double number = 0;
        std::from_chars(value.data(), value.data() + value.size(), number);
        numbers_.push_back(number);
        break;
      }
      default: break;
    }
    operands_ += token.getRawValue();
    operands_ += ' ';
  }

  void handleEOF() override {
    for (size_t i = 0; i < contents_.size(); ++i) {
      if (open_[i]) contents_[i] += "Q\n";
    }
  }

  std::vector<std::string> take() { return std::move(contents_); }

 private:
  struct Level {
    std::string state;       // operators that set the state at this level
    std::optional<size_t> caption;  // whose colour fills
  };

  void handleOperator(const std::string& op) {
    if (inText_) {
      text_ += operands_;
      text_ += op;
      text_ += '\n';
      if (op == "ET") {
        paint(text_);
        inText_ = false;
      }
      return;
    }
    if (op == "BT") {
      inText_ = true;
      text_ = "BT\n";
    } else if (op == "q") {
      levels_.push_back(Level{{}, levels_.back().caption});
    } else if (op == "Q") {
      if (levels_.size() > 1) levels_.pop_back();
    } else if (op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "re" || op == "h") {
      path_ += operands_;
      path_ += op;
      path_ += ' ';
    } else if (op == "W" || op == "W*") {
      // The clip of a caption that overflows its frame: the frame's box clips.
    } else if (op == "n") {
      path_.clear();
    } else if (op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" ||
               op == "b" || op == "b*") {
      paint(path_ + op + '\n');
      path_.clear();
    } else if (op == "Do" || op == "sh" || op == "EI") {
      paint(operands_ + op + '\n');
    } else {
      // Colours, transformations and other parameters belong to the state.
      if ((op == "scn" || op == "sc" || op == "rg") && numbers_.size() == 3) {
        levels_.back().caption = captionOfMarker(numbers_[0], numbers_[1], numbers_[2]);
      }
      levels_.back().state += operands_;
      levels_.back().state += op;
      levels_.back().state += '\n';
    }
  }

  // Adds one painting operation to the caption whose colour fills; paintings
  // in one state follow each other between one q and Q.
  void paint(const std::string& painting) {
    const std::optional<size_t> caption = levels_.back().caption;
    if (!caption || *caption >= contents_.size()) return;
    std::string state;
    for (const Level& level : levels_) state += level.state;
    std::string& content = contents_[*caption];
    std::optional<std::string>& open = open_[*caption];
    if (!open || *open != state) {
      if (open) content += "Q\n";
      content += "q\n";
      content += state;
      open = std::move(state);
    }
    content += painting;
  }

  std::vector<std::string> contents_;
  std::vector<std::optional<std::string>> open_;  // the state of each caption's open q
  std::vector<Level> levels_{Level{}};
  std::string operands_;
  std::vector<double> numbers_;
  std::string path_;
  std::string text_;
  bool inText_ = false;
};

}  // namespace

std::vector<std::string> cutCaptionContents(const std::string& pageContent, size_t count) {
  CaptionCutter cutter(count);
  Pl_Discard sink;
  Pl_QPDFTokenizer tokenizer("caption sheet", &cutter, &sink);
  tokenizer.write(reinterpret_cast<const unsigned char*>(pageContent.data()), pageContent.size());
  tokenizer.finish();
  return cutter.take();
}

}  // namespace plakato::standin

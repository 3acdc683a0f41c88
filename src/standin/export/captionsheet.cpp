#include "standin/export/captionsheet.h"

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
#include <string_view>
#include <utility>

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

std::optional<size_t> captionOfMarker(double red, double green, double blue) {
  const auto channel = [](double v) { return quint64(std::clamp<long>(std::lround(v * 0xffff), 0, 0xffff)); };
  const quint64 value = channel(red) << 32 | channel(green) << 16 | channel(blue);
  if (value == 0) return std::nullopt;
  return size_t(value - 1);
}

}  // namespace

// The writer's colours never reach the output: each caption is set in its
// swatch.
QColor captionMarkerColour(size_t index) {
  const quint64 value = quint64(index) + 1;
  return QColor::fromRgba64(quint16(value >> 32), quint16(value >> 16), quint16(value), 0xffff);
}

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
  // top-left corner, so each lays out as it would alone on a page of its own.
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
    if (error) *error = QStringLiteral("キャプションの文字を %1 に書き込めません").arg(path);
    return false;
  }
  QFont font(captionFontFamily());
  boxes->reserve(captions.size());
  for (size_t i = 0; i < captions.size(); ++i) {
    const CaptionText& caption = captions[i];
    const QSizeF& frame = frames[i];
    font.setPointSizeF(caption.pointSize > 0 ? caption.pointSize : 12);
    painter.setFont(font);
    painter.setPen(captionMarkerColour(i));
    QString text = caption.contents;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    painter.drawText(QRectF(0, 0, frame.width() * kUnitsPerPoint, frame.height() * kUnitsPerPoint),
                     alignment(caption), text);
    boxes->push_back(QRectF(QPointF(0, page.height() - frame.height()), QPointF(frame.width(), page.height())));
  }
  if (!painter.end()) {
    if (error) *error = QStringLiteral("キャプションの文字を %1 に書き込めません").arg(path);
    return false;
  }
  return true;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool isDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '/' || c == '%';
}

// The tokens of a content stream, as slices of it.
class ContentLexer {
 public:
  struct Token {
    std::string_view text;
    bool isOperator = false;
  };

  explicit ContentLexer(std::string_view content) : s_(content) {}
  size_t position() const { return i_; }

  std::optional<Token> next() {
    skipBlanksAndComments();
    if (i_ >= s_.size()) return std::nullopt;
    const size_t start = i_;
    const char c = s_[i_];
    bool isOperator = false;
    if (c == '(') {
      int depth = 0;
      for (; i_ < s_.size(); ++i_) {
        if (s_[i_] == '\\') {
          ++i_;
        } else if (s_[i_] == '(') {
          ++depth;
        } else if (s_[i_] == ')' && --depth == 0) {
          ++i_;
          break;
        }
      }
    } else if (c == '<' || c == '>') {
      if (i_ + 1 < s_.size() && s_[i_ + 1] == c) {
        i_ += 2;  // << or >>
      } else if (c == '<') {
        const size_t end = s_.find('>', i_);
        i_ = end == std::string_view::npos ? s_.size() : end + 1;
      } else {
        ++i_;
      }
    } else if (c == '[' || c == ']' || c == '{' || c == '}' || c == ')') {
      ++i_;
    } else {
      if (c == '/') ++i_;
      while (i_ < s_.size() && !isBlank(s_[i_]) && !isDelimiter(s_[i_])) ++i_;
      if (i_ == start) ++i_;
      const std::string_view word = s_.substr(start, i_ - start);
      const bool number = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
      if (c != '/' && !number && word != "true" && word != "false" && word != "null") {
        isOperator = true;
        // An inline image's data runs from ID to EI.
        if (word == "ID") skipInlineImageData();
      }
    }
    return Token{s_.substr(start, i_ - start), isOperator};
  }

 private:
  void skipBlanksAndComments() {
    while (i_ < s_.size()) {
      if (isBlank(s_[i_])) {
        ++i_;
      } else if (s_[i_] == '%') {
        while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r') ++i_;
      } else {
        break;
      }
    }
  }
  void skipInlineImageData() {
    for (size_t at = i_ + 1; at + 2 <= s_.size(); ++at) {
      if (s_[at] == 'E' && s_[at + 1] == 'I' && isBlank(s_[at - 1]) &&
          (at + 2 == s_.size() || isBlank(s_[at + 2]) || isDelimiter(s_[at + 2]))) {
        i_ = at;
        return;
      }
    }
    i_ = s_.size();
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Reads the caption sheet's content operator by operator and hands each
// painting operation, with the graphics state it is drawn in, to the caption
// whose colour is the current fill colour.
class CaptionCutter {
 public:
  explicit CaptionCutter(size_t count) : contents_(count), open_(count) {}

  std::vector<std::string> cut(std::string_view content) {
    ContentLexer lexer(content);
    size_t operandsStart = 0;  // where the current operator's operands begin
    size_t textFrom = 0;       // where the part of a text object not yet taken begins
    bool inText = false;
    std::string text;
    while (std::optional<ContentLexer::Token> token = lexer.next()) {
      const size_t at = size_t(token->text.data() - content.data());
      if (!token->isOperator) {
        if (operands_.empty()) operandsStart = at;
        operands_.push_back(*token);
        continue;
      }
      const std::string_view op = token->text;
      const size_t start = operands_.empty() ? at : operandsStart;
      const size_t end = lexer.position();
      if (inText) {
        // A text object goes whole but for its colours.
        if (isColourOperator(op)) {
          text += content.substr(textFrom, start - textFrom);
          textFrom = end;
          readMarker(op);
        } else if (op == "ET") {
          text += content.substr(textFrom, end - textFrom);
          text += '\n';
          paint(text);
          inText = false;
        }
      } else if (op == "BT") {
        inText = true;
        text.clear();
        textFrom = at;
      } else {
        handleOperator(op, content.substr(start, end - start));
      }
      operands_.clear();
    }
    for (size_t i = 0; i < contents_.size(); ++i) {
      if (open_[i]) contents_[i] += "Q\n";
    }
    return std::move(contents_);
  }

 private:
  struct Level {
    // The operators that set the state at this level, each with its kind.
    std::vector<std::pair<std::string, std::string>> state;
    std::optional<size_t> caption;  // whose colour fills
  };

  void handleOperator(std::string_view op, std::string_view whole) {
    if (op == "q") {
      levels_.push_back(Level{{}, levels_.back().caption});
    } else if (op == "Q") {
      if (levels_.size() > 1) levels_.pop_back();
    } else if (op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "re" || op == "h") {
      path_ += whole;
      path_ += '\n';
    } else if (op == "W" || op == "W*") {
      // The clip of a caption that overflows its frame: the frame's box clips.
    } else if (op == "n") {
      path_.clear();
    } else if (op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" ||
               op == "b" || op == "b*") {
      path_ += op;
      path_ += '\n';
      paint(path_);
      path_.clear();
    } else if (op == "Do" || op == "sh" || op == "BI" || op == "ID" || op == "EI") {
      painting_ += whole;
      painting_ += '\n';
      if (op != "BI" && op != "ID") {
        paint(painting_);
        painting_.clear();
      }
    } else if (isColourOperator(op)) {
      readMarker(op);
    } else {
      // Transformations add up; any other parameter (line width, dash,
      // graphics state dictionary...) replaces its earlier value.
      std::string kind(op);
      if (op == "gs") kind.append(" ").append(operands_.empty() ? std::string_view() : operands_[0].text);
      std::vector<std::pair<std::string, std::string>>& state = levels_.back().state;
      auto same = std::find_if(state.begin(), state.end(), [&](const auto& entry) { return entry.first == kind; });
      std::string text(whole);
      text += '\n';
      if (op != "cm" && same != state.end()) {
        same->second = std::move(text);
      } else {
        state.emplace_back(std::move(kind), std::move(text));
      }
    }
  }

  // Only the marker is read from a colour: each caption is set in its swatch.
  void readMarker(std::string_view op) {
    if ((op == "scn" || op == "sc" || op == "rg") && operands_.size() == 3) {
      double rgb[3] = {};
      for (size_t i = 0; i < 3; ++i) {
        const std::string_view v = operands_[i].text;
        std::from_chars(v.data(), v.data() + v.size(), rgb[i]);
      }
      levels_.back().caption = captionOfMarker(rgb[0], rgb[1], rgb[2]);
    }
  }

  static bool isColourOperator(std::string_view op) {
    for (std::string_view colour : {"cs", "sc", "scn", "g", "rg", "k", "CS", "SC", "SCN", "G", "RG", "K"}) {
      if (op == colour) return true;
    }
    return false;
  }

  // Adds one painting operation to the caption whose colour fills; paintings
  // in one state follow each other between one q and Q.
  void paint(const std::string& painting) {
    const std::optional<size_t> caption = levels_.back().caption;
    if (!caption || *caption >= contents_.size()) return;
    state_.clear();
    for (const Level& level : levels_) {
      for (const auto& entry : level.state) state_ += entry.second;
    }
    std::string& content = contents_[*caption];
    std::optional<std::string>& open = open_[*caption];
    if (!open || *open != state_) {
      if (open) content += "Q\n";
      content += "q\n";
      content += state_;
      open = state_;
    }
    content += painting;
  }

  std::vector<std::string> contents_;
  std::vector<std::optional<std::string>> open_;  // the state of each caption's open q
  std::vector<Level> levels_{Level{}};
  std::vector<ContentLexer::Token> operands_;
  std::string path_, painting_, state_;
};

}  // namespace

std::vector<std::string> cutCaptionContents(const std::string& pageContent, size_t count) {
  return CaptionCutter(count).cut(pageContent);
}

}  // namespace plakato::standin

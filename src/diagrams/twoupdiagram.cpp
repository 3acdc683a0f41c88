#include "diagrams/twoupdiagram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "common/numbers.h"
#include "diagrams/diagramnumbers.h"

namespace plakato::diagrams {

namespace {

const QString kTooWide = QStringLiteral("最大ドキュメントサイズを超え超えています");
// The message's own text holds the control character U+001C between を and 変.
const QString kWidthChanged = QStringLiteral("ドキュメント横サイズを") + QChar(0x1C) + QStringLiteral("変更します。");
const QString kGapChanged = QStringLiteral("ドブ幅を変更します。");

constexpr double kRadiansPerDegree = 0.01745330555;
constexpr double kNumberSize = 60;
constexpr double kNumberOffset = kNumberSize / 3;

// A page turned counter-clockwise by `rotation` (as the engines place it)
// shows its number turned clockwise by the rest of the full turn.
int clockwise(double rotation) { return int(std::lround(std::fmod(360 - rotation, 360.0))); }

// The page width, at most two decimals, that makes a document of `others`
// (bleed and gap) and two pages within the limit; nothing when no width
// above 0 does.
std::optional<QString> widthThatFits(double others) {
  double width = std::round((kLargestDocumentMm - others) / 2 * 100) / 100;
  // Rounding to the nearest hundredth may overshoot by one hundredth; a
  // hundredth less then fits.
  for (int tries = 0; tries < 2 && 2 * width + others > kLargestDocumentMm; ++tries) {
    width = (std::round(width * 100) - 1) / 100;
  }
  if (!(width > 0) || 2 * width + others > kLargestDocumentMm) return std::nullopt;
  return formatNumber(width);
}

DiagramItem pageNumber(const QString& text, int angle, double pageCentre) {
  QPointF anchor(pageCentre, 100);
  switch (angle) {
    case 0: anchor.ry() += kNumberOffset; break;
    case 90: anchor.rx() -= kNumberOffset; break;
    case 180: anchor.ry() -= kNumberOffset; break;
    case 270: anchor.rx() += kNumberOffset; break;
    default: break;
  }
  DiagramItem item = DiagramItem::textAt(text, anchor, kNumberSize);
  item.font = DiagramFont::Default;
  item.centred = true;
  item.angle = angle * kRadiansPerDegree;
  // A lone 6 or 9 is underlined so that it reads the right way up.
  item.underline = text == QLatin1String("6") || text == QLatin1String("9");
  return item;
}

// The width check: a document (sheetWidth(page width, gap)) wider than
// 5486.4 mm has its page width lowered when the pages with their bleed alone
// are too wide, else its gap dropped; each change with its message first.
void keepWithinLargestWidth(double& width, double& gap, double bleed,
                            const std::function<double(double, double)>& sheetWidth,
                            std::vector<Correction>& corrections) {
  const auto dropGap = [&] {
    corrections.push_back(Correction::message(kTooWide + QLatin1Char('\n') + kGapChanged));
    corrections.push_back(Correction::write(SettingField::TwoUpGap, QStringLiteral("0")));
    gap = 0;
  };
  const auto lowerWidth = [&](const QString& text) {
    corrections.push_back(Correction::message(kTooWide + QLatin1Char('\n') + kWidthChanged));
    corrections.push_back(Correction::write(SettingField::PageWidth, text));
    width = readNumber(text);
  };
  if (sheetWidth(width, gap) <= kLargestDocumentMm) return;
  if (sheetWidth(width, 0) <= kLargestDocumentMm) {
    dropGap();
  } else if (const auto text = widthThatFits(2 * bleed + gap)) {
    lowerWidth(*text);
  } else {
    // Beside this gap no width would do: the gap goes first.
    if (gap != 0) dropGap();
    if (const auto narrower = widthThatFits(2 * bleed)) lowerWidth(*narrower);
  }
}

// The sheet's measures as the diagram counts them: a number that is not one
// counts as 0; with the centre cut the pages abut, with neither bleed nor gap
// between them.
struct CountedSheet {
  const TwoUpSettings& settings;
  double height;
  double width;
  double bleed;
  double gap;  // as the run takes it, fractions included

  explicit CountedSheet(const TwoUpSettings& s)
      : settings(s),
        height(counted(s.page.height)),
        width(counted(s.page.width)),
        bleed(s.centreCut ? 0 : counted(s.page.bleed)),
        gap(counted(s.gap)) {}
  static double counted(double mm) { return std::isfinite(mm) ? mm : 0.0; }
  // The document's width for a page width and a gap.
  double documentWidth(double pageWidth, double gapWidth) const {
    return twoUpSheet(PageGeometry{pageWidth, height, bleed}, settings.centreCut, gapWidth, 0).documentWidth;
  }
};

}  // namespace

QString twoUpSizeLabel(const TwoUpSettings& settings) {
  const CountedSheet sheet(settings);
  return documentSizeLabel(sheet.height, sheet.documentWidth(sheet.width, sheet.gap));
}

TwoUpNumbers twoUpNumbers(TwoUpKind kind, const TwoUpSettings& settings, std::int64_t sheets, std::int64_t sheet) {
  // The rows the engine places on this sheet, counted from 1.
  const TwoUpPair rows = twoUpSheetRows(kind, sheet - 1, sheets, settings.twoSided);
  TwoUpNumbers numbers;
  numbers.left = QString::number(rows.left + 1);
  numbers.right = QString::number(rows.right + 1);
  const HeadRotations turns = headRotations(settings.headDirection, settings.twoSided, sheet);
  numbers.leftAngle = clockwise(turns.left);
  numbers.rightAngle = clockwise(turns.right);
  return numbers;
}

TwoUpDiagram twoUpDiagram(TwoUpKind kind, const TwoUpSettings& settings, std::int64_t listRows, SheetState& sheet) {
  TwoUpDiagram result;
  // The document's sheets; an empty list keeps one on show.
  sheet.recount(std::max<std::int64_t>(1, twoUpSheetCount(listRows, kind, settings.twoSided)));
  const TwoUpNumbers numbers = twoUpNumbers(kind, settings, sheet.totalSpread, sheet.spread);

  // Settings the run would refuse draw no document; a number that is not
  // one counts as 0 in the width check and the size label.
  const bool usable = usableNumbers(settings);
  const CountedSheet counted(settings);
  const double height = counted.height;
  double width = counted.width;
  const double bleed = counted.bleed;
  double gap = counted.gap;
  const auto sheetWidth = [&counted](double pageWidth, double gapWidth) {
    return counted.documentWidth(pageWidth, gapWidth);
  };

  if (usable) keepWithinLargestWidth(width, gap, bleed, sheetWidth, result.corrections);
  const double document = sheetWidth(width, gap);
  result.sizeLabel = documentSizeLabel(height, document);

  if (!usable || !isDrawableLength(width) || !isDrawableLength(height) || !isDrawableLength(document)) return result;
  const double s = std::min(280 / document, 180 / height);
  const double documentWidth = document * s;
  const double documentHeight = height * s;
  const double x0 = (kSmallPicture.width() - documentWidth) / 2;
  const double y0 = (kSmallPicture.height() - documentHeight) / 2;
  const double pageWidth = width * s;
  const double pageHeight = height * s;
  const double bleedWidth = bleed * s;
  const double gapWidth = std::trunc(gap * s);  // whole pixels
  std::vector<DiagramItem>& items = result.diagram.items;
  items.push_back(DiagramItem::fill({x0, y0, documentWidth, documentHeight}, kSheet));
  items.push_back(DiagramItem::outline({x0, y0, pageWidth, pageHeight}, 2));
  items.push_back(pageNumber(numbers.left, numbers.leftAngle, x0 + pageWidth / 2));
  const double x1 = x0 + pageWidth + 2 * bleedWidth + gapWidth;
  items.push_back(DiagramItem::outline({x1, y0, pageWidth, pageHeight}, 2));
  items.push_back(pageNumber(numbers.right, numbers.rightAngle, x1 + pageWidth / 2));
  return result;
}

}  // namespace plakato::diagrams

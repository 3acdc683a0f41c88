#pragma once
// A sheet diagram as a list of things to draw, so that what each diagram puts
// where can be computed, and tested, apart from the drawing. paintDiagram()
// turns the list into the picture the preview canvas shows.
//
// Coordinates are pixels of the picture from its top left corner, y downward.
// Text sizes are in points of a 72-dpi picture, that is in pixels. A text is
// placed by its baseline: by the left end of it, or by its middle for a
// centred text, and a turned text turns clockwise about that anchor.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

namespace plakato::diagrams {

// The diagrams' palette.
inline const QColor kGround{0x80, 0x80, 0x80};  // around the sheet
inline const QColor kSheet{0xFF, 0xFF, 0xFF};   // the sheet or document
inline const QColor kInk{0x33, 0x33, 0x33};     // outlines and page numbers

// The pictures' sizes: a diagram is drawn at the canvas's 300 × 200, or at
// four times that where finer detail is drawn (the canvas shows it reduced).
inline constexpr QSize kSmallPicture{300, 200};
inline constexpr QSize kLargePicture{1200, 800};

// The largest document, in mm, either way.
inline constexpr double kLargestDocumentMm = 5486.4;

enum class DiagramFont {
  Helvetica,  // the page numbers of the sketches and of the multi-up cells
  Default,    // the toolkit's own font
};

struct DiagramItem {
  enum class Kind { Fill, Outline, Line, Text };
  Kind kind = Kind::Fill;
  QColor colour;
  QRectF rect;          // Fill, Outline
  QLineF line;          // Line
  double penWidth = 0;  // Outline (drawn inside the rectangle), Line (centred on it)
  QString text;         // Text
  QPointF anchor;       // Text: on the baseline
  double size = 0;      // Text: points (pixels)
  DiagramFont font = DiagramFont::Helvetica;
  bool centred = false;    // Text: anchored at the middle of its baseline
  double angle = 0;        // Text: clockwise, radians
  bool underline = false;  // Text

  static DiagramItem fill(const QRectF& rect, const QColor& colour);
  static DiagramItem outline(const QRectF& rect, double penWidth, const QColor& colour = kInk);
  static DiagramItem stroke(const QLineF& line, double penWidth, const QColor& colour);
  // A text by the left end of its baseline, in Helvetica, in kInk.
  static DiagramItem textAt(const QString& text, const QPointF& anchor, double size);
};

struct Diagram {
  QSize size = kSmallPicture;
  // The picture is filled with kGround; then the named picture base, when
  // there is one, is drawn at its own size at the top left corner.
  QString base;
  std::vector<DiagramItem> items;  // drawn in this order
};

// The job fields a diagram may lower while it is drawn.
enum class SettingField {
  PageWidth,       // 横 (widthField)
  ContactColumns,  // contactColumnsField
  ContactRows,     // contactRowsField
  MultiUpColumns,  // multiUpColumnsField
  MultiUpRows,     // multiUpRowsField
  TwoUpGap,        // ドブ幅 (twoUpGapField)
};

// One step of what a drawing changes beside its picture: a field's new text,
// or a message for the operator. The steps are taken in order.
struct Correction {
  enum class Kind { Write, Message };
  Kind kind = Kind::Write;
  SettingField field = SettingField::PageWidth;  // Write
  QString text;                                  // the field's text, or the message

  static Correction write(SettingField field, const QString& text) { return {Kind::Write, field, text}; }
  static Correction message(const QString& text) { return {Kind::Message, SettingField::PageWidth, text}; }
  friend bool operator==(const Correction&, const Correction&) = default;
};

// The label of a document's size beside its diagram: "縦：600mm 横：642mm".
QString documentSizeLabel(double heightMm, double widthMm);

// The picture of a diagram: opaque, 32 bits a pixel.
QImage paintDiagram(const Diagram& diagram);

// The font of a diagram text: Helvetica (or the closest sans serif the system
// has) or the toolkit's own, at size pixels.
QFont diagramFont(DiagramFont font, double size);

}  // namespace plakato::diagrams

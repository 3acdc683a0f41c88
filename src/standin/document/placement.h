#pragma once
// Where a placed graphic ends up inside its frame: the page-layout
// application's placing rules as one pure function.
//
// Coordinates are millimetres with y growing downwards (spread coordinates).
// The graphic's own ("local") coordinates run from its top-left corner
// (0, 0) to (width, height) at 100 %, as it is displayed.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include "standin/document/model.h"

namespace plakato::standin {

struct GraphicPlacement {
  QTransform localToSpread;  // maps the graphic's local mm onto spread mm
  QRectF bounds;             // the transformed graphic's bounding box, spread mm
  double rotationDegrees = 0;       // absolute rotation, counter-clockwise positive
  double horizontalScale = 1;       // absolute scales as factors (1 = 100 %)
  double verticalScale = 1;
};

// Places a graphic of `naturalSize` into `frame` and applies `ops` in order:
// - placing puts the graphic's top-left on the frame's top-left at 100 %;
// - RotateTo / ScaleHorizontalTo / ScaleVerticalTo are absolute (they replace
//   the current angle or scale) and keep the reference point of the graphic
//   (an anchor of its own, unrotated outline) where it is;
// - FitContentToFrame scales along the graphic's own axes until its bounding
//   box is the frame (a rotation that is not a multiple of 90 degrees may make
//   that impossible; then it fits proportionally and centres instead);
// - FitProportionally scales uniformly by the largest factor that keeps the
//   bounding box inside the frame and puts the box on the frame's top-left;
// - CenterContent puts the bounding box's centre on the frame's centre;
// - MoveBy shifts by (a, b) mm.
// A frame given with right < left or bottom < top is normalised. Fit and
// operations leave the graphic alone when the frame or the graphic has no area.
GraphicPlacement placeGraphic(const QRectF& frame, const QSizeF& naturalSize,
                              const QList<GraphicOp>& ops,
                              AnchorPoint referencePoint = AnchorPoint::Center);

// The anchor's position in local coordinates of a graphic of the given size.
QPointF anchorInGraphic(AnchorPoint anchor, const QSizeF& size);

}  // namespace plakato::standin

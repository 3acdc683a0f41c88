/*
 * Test helpers that pick items of one kind out of a Diagram's draw list, and macros that compare a
 * point or rectangle to hand-worked figures; items keep the diagram's order, so tests can index
 * them as drawn.
 */
#pragma once
// Looking into a diagram's list of things to draw.

#include <gtest/gtest.h>

#include <QRectF>
#include <vector>

#include "diagrams/diagram.h"

namespace plakato::diagrams {

using ItemKind = DiagramItem::Kind;

// Copies each matching item in list order; a diagram with none of that kind gives an empty vector.
inline std::vector<DiagramItem> itemsOfKind(const Diagram& diagram, ItemKind kind) {
  std::vector<DiagramItem> found;
  for (const auto& item : diagram.items) {
    if (item.kind == kind) found.push_back(item);
  }
  return found;
}

inline std::vector<DiagramItem> textsOf(const Diagram& diagram) { return itemsOfKind(diagram, ItemKind::Text); }

}  // namespace plakato::diagrams

// Rectangles and points within 0.01 pixel of the figures worked out by hand.
#define EXPECT_RECT_NEAR(actual, left_, top_, width_, height_)  \
  do {                                                          \
    const QRectF r_ = (actual);                                 \
    EXPECT_NEAR(r_.x(), (left_), 0.01) << "left";               \
    EXPECT_NEAR(r_.y(), (top_), 0.01) << "top";                 \
    EXPECT_NEAR(r_.width(), (width_), 0.01) << "width";         \
    EXPECT_NEAR(r_.height(), (height_), 0.01) << "height";      \
  } while (false)

// The actual value is evaluated once into p_, and the do-while(false) wrapper makes the macro one
// statement.
#define EXPECT_POINT_NEAR(actual, x_, y_)    \
  do {                                       \
    const QPointF p_ = (actual);             \
    EXPECT_NEAR(p_.x(), (x_), 0.01) << "x";  \
    EXPECT_NEAR(p_.y(), (y_), 0.01) << "y";  \
  } while (false)

#pragma once
// GoogleTest checks of colours probed on rendered pages.

#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <string>

#include "support/fixtures.h"

namespace plakato::testing {

inline std::string describeColour(const QColor& c) {
  return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

}  // namespace plakato::testing

// Expects a probed colour within 16 of each channel of the expected one;
// `what` names the place probed in the failure message.
#define EXPECT_COLOUR(actual, expected, what)                                           \
  EXPECT_TRUE(::plakato::testing::coloursClose((actual), (expected), 16))               \
      << (what) << ": " << ::plakato::testing::describeColour(actual) << " instead of " \
      << ::plakato::testing::describeColour(expected)

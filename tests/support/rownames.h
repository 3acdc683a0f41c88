#pragma once
// Names of the rows of a table test as GoogleTest shows them.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace plakato::testing {

// The row's `name`, with every character other than a letter or a digit
// made "_" (GoogleTest takes no other).
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace plakato::testing

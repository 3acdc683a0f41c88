#pragma once
// The hash of a PDF object's number and generation, for the maps the page
// tree's walk and the nesting measure keep of the objects they met.

#include <qpdf/QPDFObjGen.hh>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace plakato {

struct ObjGenHash {
  size_t operator()(const QPDFObjGen& id) const noexcept {
    // A damaged file's references can carry negative numbers: the bits are
    // shifted as unsigned.
    const std::uint64_t number = std::uint32_t(id.getObj());
    const std::uint64_t generation = std::uint32_t(id.getGen());
    return std::hash<std::uint64_t>()((number << 20) ^ generation);
  }
};

}  // namespace plakato

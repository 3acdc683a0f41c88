#pragma once
// Whether what was thrown, or what a library said, is a failure of memory:
// never the fault of a file or of what the operator asked for, told in the
// program's words for it.

#include <exception>
#include <string_view>

namespace plakato {

// A library's own text that names an allocation that failed: qpdf reads on
// past one (the object it could not make read as null) and names it in its
// warning, or in the text of its own failure: "object 5 0: error reading
// object: std::bad_alloc".
bool namesFailedAllocation(std::string_view text);

// std::bad_alloc, one that what was thrown keeps as its cause
// (std::nested_exception, however deep: such an exception is judged by its
// cause alone), or a library's exception whose text names one.
bool isMemoryFailure(const std::exception& thrown);

}  // namespace plakato

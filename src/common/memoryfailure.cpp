#include "common/memoryfailure.h"

#include <new>

namespace plakato {

bool namesFailedAllocation(std::string_view text) { return text.find("bad_alloc") != std::string_view::npos; }

bool isMemoryFailure(const std::exception& thrown) {
  if (dynamic_cast<const std::bad_alloc*>(&thrown)) return true;
  // The program's own exceptions that keep a cause are judged by it (their
  // texts name files); a library's by its text.
  const auto* nested = dynamic_cast<const std::nested_exception*>(&thrown);
  if (!nested) return namesFailedAllocation(thrown.what());
  if (!nested->nested_ptr()) return false;
  try {
    std::rethrow_exception(nested->nested_ptr());
  } catch (const std::exception& cause) {
    return isMemoryFailure(cause);
  } catch (...) {
  }
  return false;
}

}  // namespace plakato

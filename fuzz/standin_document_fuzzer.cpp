// Fuzz target: arbitrary bytes read as the stand-in's own document file. A
// document the reader takes must be saved and read back as the same
// document, byte for byte in its saved form.

#include <cstddef>
#include <cstdint>

#include "standin/document/documentfile.h"

using namespace plakato;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  const std::unique_ptr<standin::Document> document = standin::DocumentFile::parse(bytes, &error);
  if (!document) {
    if (error.isEmpty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  const QByteArray saved = standin::DocumentFile::serialize(*document);
  const std::unique_ptr<standin::Document> back = standin::DocumentFile::parse(saved, &error);
  if (!back) __builtin_trap();
  if (back->spreads() != document->spreads() || standin::DocumentFile::serialize(*back) != saved) __builtin_trap();
  return 0;
}

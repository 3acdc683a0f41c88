#include "pdfread/writtenstreams.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <exception>
#include <new>

#include "common/memorylimits.h"
#include "common/termination.h"
#include "pdfread/openedpdf.h"
#include "pdfread/readingbudget.h"

namespace plakato {

namespace {

// Counts what qpdf pipes into it and keeps nothing; looks at the request to
// end the program for each block (qpdf pipes a stream in blocks of some
// kilobytes).
class ByteCount : public Pipeline {
 public:
  ByteCount() : Pipeline("stream bytes", nullptr) {}
  void write(unsigned char const*, size_t length) override {
    stopIfTerminationRequested();
    bytes += qint64(length);
  }
  void finish() override {}
  qint64 bytes = 0;
};

}  // namespace

qint64 WrittenStreams::bytesOf(QPDFObjectHandle stream) {
  const QPDFObjGen id = stream.getObjGen();
  if (const auto known = bytes_.find(id); known != bytes_.end()) return known->second;
  QPDFObjectHandle length = stream.getDict().getKey("/Length");
  qint64 bytes = 0;
  if (pdf_.numWarnings() == 0 && length.isInteger() && length.getIntValue() >= 0) {
    // qpdf read the stream to the end its /Length gives: it warns when it
    // has to find the end itself.
    bytes = length.getIntValue();
  } else {
    ByteCount count;
    // What qpdf reads of a damaged stream before it gives up is what its
    // writer would hold of it.
    pipeAsFarAsItDecodes(stream, count, qpdf_dl_none, true);
    bytes = count.bytes;
  }
  bytes_.emplace(id, bytes);
  return bytes;
}

void WrittenStreams::measurePage(QPDFObjectHandle page) {
  if (!page.isDictionary()) return;
  QPDFObjectHandle contents = page.getKey("/Contents");
  if (contents.isArray() && contents.getArrayNItems() > 1) {
    // Joined, decoded and compressed again into one stream: about as many
    // bytes as they hold together (a stream that inflates much compresses
    // as much again).
    qint64 joined = 0;
    const int count = contents.getArrayNItems();
    for (int index = 0; index < count; ++index) {
      stopIfTerminationRequested();
      QPDFObjectHandle stream = contents.getArrayItem(index);
      if (stream.isStream()) joined += bytesOf(stream);
    }
    note(joined);
  }
  measureUnder(contents);
  measureUnder(QPDFPageObjectHelper(page).getAttribute("/Resources", false));
  measureUnder(page.getKey("/Group"));
}

void WrittenStreams::measureUnder(QPDFObjectHandle object) {
  todo_.clear();
  todo_.push_back(object);
  while (!todo_.empty()) {
    stopIfTerminationRequested();
    QPDFObjectHandle next = std::move(todo_.back());
    todo_.pop_back();
    if (next.isIndirect()) {
      // (isIndirect() and getObjGen() read nothing of the object)
      if (!seen_.insert(next.getObjGen()).second) continue;
      if (next.isDictionaryOfType("/Page") || next.isDictionaryOfType("/Pages")) continue;
    }
    if (next.isStream()) {
      note(bytesOf(next));
      next = next.getDict();
    }
    const auto follow = [this](QPDFObjectHandle item) {
      if (item.isIndirect() || item.isArray() || item.isDictionary()) todo_.push_back(std::move(item));
    };
    if (next.isArray()) {
      const int count = next.getArrayNItems();
      for (int index = 0; index < count; ++index) {
        if (index % 4096 == 4095) stopIfTerminationRequested();
        follow(next.getArrayItem(index));
      }
    } else if (next.isDictionary()) {
      for (auto& entry : next.getDictAsMap()) follow(entry.second);
    }
  }
}

bool writtenStreamsFit(qint64 bytes, qint64 alsoHeld) {
  const std::optional<MemoryAllowance> left = processMemoryAllowance();
  return !left || double(bytes) * kRunBytesPerWrittenStreamByte + double(alsoHeld) <= double(left->bytes);
}

}  // namespace plakato

#include "standin/export/spilledstreams.h"

#include <qpdf/Pipeline.hh>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <vector>

#include "common/systemerrors.h"
#include "standin/export/exportsources.h"

namespace plakato::standin {

// The file the streams are moved into: written at its end, read anywhere.
class SpilledStreams::File {
 public:
  explicit File(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) fail();
  }

  // Appends what stream holds (as stored: its filters applied); returns
  // where it begins.
  qint64 append(QPDFObjectHandle stream, qint64* length) {
    const qint64 start = end_;
    if (!file_.seek(start)) fail();
    Writer writer(*this);
    stream.pipeStreamData(&writer, 0, qpdf_dl_none);
    *length = end_ - start;
    return start;
  }

  // Hands length bytes from offset on to pipeline, a block at a time.
  void readInto(qint64 offset, qint64 length, Pipeline* pipeline) {
    constexpr qint64 kBlock = 1 << 20;
    std::vector<unsigned char> block(size_t(std::min(length, kBlock)));
    if (!file_.seek(offset)) fail();
    for (qint64 left = length; left > 0;) {
      const qint64 read = file_.read(reinterpret_cast<char*>(block.data()), std::min(left, kBlock));
      if (read <= 0) fail();
      pipeline->write(block.data(), size_t(read));
      left -= read;
    }
    pipeline->finish();
  }

  qint64 size() const { return end_; }

  // One moved stream's data, read back from the file. One provider a
  // stream: qpdf hands a copied stream the provider of the stream it
  // copies, and asks it under the copy's number.
  class Data : public QPDFObjectHandle::StreamDataProvider {
   public:
    Data(std::shared_ptr<File> file, qint64 offset, qint64 length)
        : file_(std::move(file)), offset_(offset), length_(length) {}
    using QPDFObjectHandle::StreamDataProvider::provideStreamData;
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override {
      file_->readInto(offset_, length_, pipeline);
    }

   private:
    std::shared_ptr<File> file_;
    qint64 offset_, length_;
  };

 private:
  class Writer : public Pipeline {
   public:
    explicit Writer(File& file) : Pipeline("spilled stream", nullptr), file_(file) {}
    void write(unsigned char const* data, size_t length) override {
      if (file_.file_.write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length)) file_.fail();
      file_.end_ += qint64(length);
    }
    void finish() override {}

   private:
    File& file_;
  };

  [[noreturn]] void fail() {
    throw ExportError(QStringLiteral("%1 に書き込めません：%2")
                          .arg(QDir::toNativeSeparators(file_.fileName()), japaneseSystemError(file_.errorString())));
  }

  QFile file_;
  qint64 end_ = 0;
};

SpilledStreams::SpilledStreams(std::function<QString()> folder) : folder_(std::move(folder)) {}

SpilledStreams::~SpilledStreams() = default;

void SpilledStreams::spill(QPDFObjectHandle stream) {
  // A stream read from a file has its data there already, and the offset
  // it was read at (past the file's header; a stream is never inside an
  // object stream); only one the export made (offset 0) holds its data in
  // memory.
  if (!stream.isStream() || stream.getParsedOffset() > 0) return;
  QPDFObjectHandle dict = stream.getDict();
  QPDFObjectHandle length = dict.getKey("/Length");
  if (!length.isInteger() || length.getIntValue() < kLeastSpilledBytes) return;
  if (!file_) file_ = std::make_shared<File>(QDir(folder_()).filePath(QStringLiteral("drawn-streams")));
  qint64 written = 0;
  const qint64 offset = file_->append(stream, &written);
  stream.replaceStreamData(std::make_shared<File::Data>(file_, offset, written), dict.getKey("/Filter"),
                           dict.getKey("/DecodeParms"));
}

qint64 SpilledStreams::spilledBytes() const { return file_ ? file_->size() : 0; }

}  // namespace plakato::standin

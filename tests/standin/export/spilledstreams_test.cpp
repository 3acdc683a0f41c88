// The streams a page's drawing made, moved out of memory into the export's
// work folder and read back from there: wherever they are copied and when
// the PDF is written, the same bytes; a short one, or one read from a file,
// stays as it is; a folder that takes no file fails the export with its
// reason.

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QFile>
#include <string>

#include "standin/export/exportsources.h"
#include "standin/export/spilledstreams.h"
#include "support/fixtures.h"
#include "support/unwritablefolder.h"

namespace plakato::standin {
namespace {

using testing::FixtureDir;

// Bytes that no two places of the stream share: a piece out of place shows.
std::string numberedBytes(size_t length) {
  std::string bytes;
  bytes.reserve(length + 16);
  for (size_t n = 0; bytes.size() < length; ++n) bytes += std::to_string(n) + ' ';
  bytes.resize(length);
  return bytes;
}

std::string dataOf(QPDFObjectHandle stream) {
  const std::shared_ptr<Buffer> data = stream.getRawStreamData();
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

TEST(SpilledStreams, WhatIsMovedOutIsReadBackWhereverItIsCopied) {
  FixtureDir dir;
  // A stream read from a file: its data is the file's, never held.
  const QString source = dir.path(QStringLiteral("source.pdf"));
  {
    QPDF written;
    written.emptyPDF();
    written.getRoot().replaceKey("/Read", written.makeIndirectObject(QPDFObjectHandle::newStream(
                                              &written, numberedBytes(2 * SpilledStreams::kLeastSpilledBytes))));
    QPDFWriter writer(written, source.toLocal8Bit().constData());
    writer.setStreamDataMode(qpdf_s_uncompress);
    writer.write();
  }
  QPDF pdf;
  pdf.processFile(source.toLocal8Bit().constData());
  SpilledStreams spilled([&dir] { return dir.root(); });
  struct {
    const char* what;
    QPDFObjectHandle stream;
    std::string bytes;
    bool moved;
  } cases[] = {
      {"drawn, long", QPDFObjectHandle::newStream(&pdf, numberedBytes(300000)), numberedBytes(300000), true},
      {"drawn, at the least moved", QPDFObjectHandle::newStream(&pdf, numberedBytes(SpilledStreams::kLeastSpilledBytes)),
       numberedBytes(SpilledStreams::kLeastSpilledBytes), true},
      {"drawn, short", QPDFObjectHandle::newStream(&pdf, numberedBytes(SpilledStreams::kLeastSpilledBytes - 1)),
       numberedBytes(SpilledStreams::kLeastSpilledBytes - 1), false},
      {"read from the file", pdf.getRoot().getKey("/Read"), numberedBytes(2 * SpilledStreams::kLeastSpilledBytes),
       false},
  };
  QPDF output;
  output.emptyPDF();
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 before = spilled.spilledBytes();
    c.stream.getDict().replaceKey("/Name", QPDFObjectHandle::newName("/Kept"));
    spilled.spill(c.stream);
    EXPECT_EQ(spilled.spilledBytes() - before, c.moved ? qint64(c.bytes.size()) : 0);
    EXPECT_TRUE(c.stream.getDict().getKey("/Name").isNameAndEquals("/Kept"));
    EXPECT_EQ(dataOf(c.stream), c.bytes);
    output.getRoot().replaceKey(std::string("/S") + std::to_string(&c - cases), output.copyForeignObject(c.stream));
  }
  // Written, and read back by another reader.
  const QString written = dir.path(QStringLiteral("written.pdf"));
  QPDFWriter writer(output, written.toLocal8Bit().constData());
  writer.setStreamDataMode(qpdf_s_uncompress);
  writer.write();
  QPDF reread;
  reread.processFile(written.toLocal8Bit().constData());
  for (const auto& c : cases) {
    EXPECT_EQ(dataOf(reread.getRoot().getKey(std::string("/S") + std::to_string(&c - cases))), c.bytes) << c.what;
  }
}

TEST(SpilledStreams, AFolderThatTakesNoFileFailsWithItsReason) {
  FixtureDir dir;
  const QString folder = dir.path(QStringLiteral("work"));
  ASSERT_TRUE(QDir().mkpath(folder));
  testing::UnwritableFolder unwritable(folder);
  if (!unwritable.active()) GTEST_SKIP() << "the folder's permissions cannot be taken away here";
  QPDF pdf;
  pdf.emptyPDF();
  SpilledStreams spilled([&folder] { return folder; });
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, numberedBytes(100000));
  try {
    spilled.spill(stream);
    FAIL() << "no failure";
  } catch (const ExportError& e) {
    EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("drawn-streams に書き込めません："))) << e.what();
  }
  // The stream keeps its data.
  EXPECT_EQ(dataOf(stream), numberedBytes(100000));
}

}  // namespace
}  // namespace plakato::standin

#pragma once
// poppler's opening of a PDF, the one way the program hands poppler a file:
// as popplertables.h decides, so that poppler cannot make its
// cross-reference table larger than the reading rule allows. A file the
// scan refuses is not handed to poppler; one with numbers only a rebuild
// reads is handed through a file of ours that hides them (PopplerFile),
// and refused when poppler rebuilds its table as it opens it.

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "pdfread/rebuiltobjects.h"

namespace Poppler {
class Document;
}

namespace plakato {

// A file as poppler reads it: its bytes from a descriptor opened by the
// file's own name (any bytes), with the hidden stretches read as "x", read
// 64 KB at a time (poppler asks for a kilobyte at a time).
// Before each read, failRead (when given) is asked: true fails the read,
// and it may throw to get out of poppler (pdfpagereader.cpp does).
class PopplerFile : public QIODevice {
 public:
  PopplerFile(const QString& path, std::vector<ByteRange> hidden, std::function<bool()> failRead = {});
  ~PopplerFile() override;
  // Opens the file for reading (unbuffered: each of poppler's reads is
  // one of ours).
  bool openFile();
  bool isSequential() const override { return false; }
  qint64 size() const override { return size_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  static constexpr qint64 kBlockBytes = 64 * 1024;
  bool fill(qint64 from);

  QString path_;
  std::vector<ByteRange> hidden_;
  std::function<bool()> failRead_;
  int descriptor_ = -1;
  qint64 size_ = 0;
  std::unique_ptr<char[]> block_;
  qint64 blockStart_ = 0;
  qint64 blockLength_ = 0;
};

// poppler's opening of the file at path.
struct PopplerOpening {
  // What poppler reads the file through; none when it reads it by its path
  // (a file with nothing hidden, read without failRead). Declared before
  // the document, which reads it, so that it goes after it.
  std::unique_ptr<QIODevice> file;
  // The document; none when poppler could not open the file, when it was
  // refused, or when the scan was given up.
  std::unique_ptr<Poppler::Document> document;
  // Why the file was refused for its table, in the reading rule's words.
  QString refusal;
  bool gaveUp = false;
};

// Opens the file at path with poppler after its scan (popplerTables(), its
// pieces read asking giveUp). failRead as for PopplerFile: a file read with
// it is always read through one. Throws TerminationStop once the program is
// asked to end before poppler is handed the file.
PopplerOpening openInPoppler(const QString& path, const std::function<bool()>& giveUp = {},
                             std::function<bool()> failRead = {});

}  // namespace plakato

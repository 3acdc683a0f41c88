#pragma once
// A PDF file as qpdf reads it: from the file itself, through a window of our
// own, so that nothing of the file's size sits in memory while qpdf's many
// small reads and seeks (several per object) cost a copy from the window, and
// only a read past it a call to the system. A large read (a stream's data)
// goes straight from the file into qpdf's buffer.
//
// What qpdf reads does not change under it: the input keeps the file open
// (or, past kInputsKeptOpen inputs, opens it again for each read) and makes
// sure at every read from the file that it is the same file (device and
// inode) with the same content (its size and the time its content last
// changed) it was opened at. A file written over or replaced since is not
// read: the read fails, and changed() says so, as qpdf may take a failed
// read for damage it works around.

#include <qpdf/InputSource.hh>

#include <QString>
#include <memory>
#include <string>

#include "common/regularfile.h"

namespace plakato {

class PdfFileInput : public InputSource {
 public:
  // The inputs that keep their file open; those opened beyond open the file
  // for each read, so that a job of thousands of placed files stays within
  // the program's open files.
  static constexpr int kInputsKeptOpen = 64;
  // The window's size: some hundred objects of a page-by-page file.
  static constexpr size_t kWindowBytes = 64 * 1024;

  // Opens the regular file at path. Throws PdfOpenError (openedpdf.h:
  // "<path> を読めません：<reason>") when it cannot be read.
  explicit PdfFileInput(const QString& path);
  ~PdfFileInput() override;
  PdfFileInput(const PdfFileInput&) = delete;
  PdfFileInput& operator=(const PdfFileInput&) = delete;

  // The path it was opened at, and the version of the file it reads.
  const QString& path() const { return path_; }
  const FileVersion& version() const { return version_; }
  // Whether a read found the file changed since it was opened.
  bool changed() const { return changed_; }

  // InputSource
  qpdf_offset_t findAndSkipNextEOL() override;
  std::string const& getName() const override { return name_; }
  qpdf_offset_t tell() override { return position_; }
  void seek(qpdf_offset_t offset, int whence) override;
  void rewind() override { position_ = 0; }
  size_t read(char* buffer, size_t length) override;
  void unreadCh(char) override {
    if (position_ > 0) --position_;
  }

 private:
  // Reads up to length bytes at offset from the file, after making sure it
  // is the file at the version it was opened at; throws when it is not or
  // when the system fails.
  size_t readFile(char* buffer, size_t length, qpdf_offset_t offset);
  // The window holding the byte at offset, loaded when it does not; false
  // at the end of the file.
  bool windowAt(qpdf_offset_t offset);
  [[noreturn]] void fail(const QString& reason);

  QString path_;
  std::string name_;
  FileVersion version_;
  unsigned long long device_ = 0, inode_ = 0;
  int descriptor_ = -1;  // -1 while the file is opened for each read
  qpdf_offset_t position_ = 0;
  std::unique_ptr<char[]> window_;
  qpdf_offset_t windowStart_ = 0;
  size_t windowLength_ = 0;
  bool changed_ = false;
};

}  // namespace plakato

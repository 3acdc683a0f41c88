#pragma once
// A path, as the system holds it, is bytes, and a name need not be UTF-8: a
// file from an older archive may carry its Shift_JIS name. Qt reads every
// path as UTF-8 and puts U+FFFD for each byte it cannot read, so such a file
// could never be found again under the name Qt gives it.
//
// The program holds a path as text in one lossless form: the UTF-8 characters
// of its bytes as they are, and every other byte b (0x80 to 0xFF) as the
// character U+EF00 + b (U+EF80 to U+EFFF, private use). A UTF-8 character
// that itself lies in that range is held as its three bytes, each in that
// form, so no two byte strings share a text. For a UTF-8 path without such a
// character (on macOS every path is UTF-8) the form is the path's text
// itself. The paths Qt's dialogs and Qt's own calls give are taken as they
// are, which is right for every UTF-8 name but one holding a character of
// U+EF80 to U+EFFF: that character is read as the byte it stands for, and
// the file is not found.
//
// Paths enter in this form where they come from outside as bytes (the command
// line, the launch channel, a drop's addresses) and go back to their bytes
// wherever the program opens or looks at a document (common/regularfile.h,
// the PDF input, the Ghostscript conversion's link, the stand-in's checks):
// QFile and QFileInfo would encode the text as UTF-8 and miss the file. A
// library that opens files by a Qt path itself (poppler) is handed the file's
// open descriptor instead (DescriptorPath).
//
// What a person reads is readableFileName()/readablePath(): a name that is
// not UTF-8 is read as Shift_JIS (Windows code page 932) when all of it reads
// so, else its UTF-8 characters with U+FFFD for each byte that is not one.

#include <QByteArray>
#include <QString>

namespace plakato {

// The lossless text of a path's bytes.
QString decodeNativePath(const QByteArray& bytes);
// The bytes of a path held as text: the inverse of decodeNativePath(). A
// character that no byte string gives (a lone surrogate) goes as U+FFFD.
QByteArray encodeNativePath(const QString& path);
// True when the text holds a byte that is not UTF-8 (or a character of the
// escape range), so that Qt's own calls would not find the file.
bool holdsRawBytes(const QString& path);

// The absolute lossless text of a path given as bytes (a command-line
// argument): a relative path is taken from the working folder, whose own name
// is read as bytes too; "." and ".." are resolved in the text, as
// QFileInfo::absoluteFilePath() does.
QString absoluteNativePath(const QByteArray& bytes);

// The absolute path of what path names, every symbolic link and "." and
// ".." resolved, looked up by the path's bytes (realpath); empty when it
// names nothing.
QString canonicalNativePath(const QString& path);

// A name, or a path with each of its names, as a person reads it: UTF-8 as it
// is; a name that is not UTF-8 as Shift_JIS (code page 932) when all of it
// reads so; else its UTF-8 characters with U+FFFD for every other byte.
QString readableName(const QString& name);
QString readablePath(const QString& path);
// The last name of path, readable.
QString readableFileName(const QString& path);

// A name under which a library that opens a file by a Qt path (encoding it as
// UTF-8) reaches the regular file at path: the path itself when it is UTF-8,
// else the name of a descriptor opened on it by its bytes (/proc/self/fd/N),
// valid while this object lives. When the file cannot be opened, or is no
// regular file, the name is the path itself and the library fails as it
// would.
class DescriptorPath {
 public:
  explicit DescriptorPath(const QString& path);
  ~DescriptorPath();
  DescriptorPath(const DescriptorPath&) = delete;
  DescriptorPath& operator=(const DescriptorPath&) = delete;
  const QString& name() const { return name_; }

 private:
  QString name_;
  int descriptor_ = -1;
};

}  // namespace plakato

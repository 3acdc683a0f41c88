#pragma once
// Documents and settings files are read only when they are regular files. A
// FIFO, a device or a socket standing in their place could block the program
// for good (a FIFO without a writer) or never end; a folder holds no content.
// Every path here (a QFile's name too) is the program's lossless text of the
// path's bytes (common/nativepaths.h), and is opened and looked at by them.

#include <QString>
#include <QtGlobal>
#include <optional>

class QFile;
struct stat;

namespace plakato {

// True when something exists at path (a symbolic link followed).
bool pathExists(const QString& path);

// True when path names a regular file (a symbolic link to one included).
bool isRegularFile(const QString& path);

// True when path names a folder (a symbolic link to one included).
bool isFolder(const QString& path);

// True when path names something that exists but is not a regular file: a
// FIFO, a device, a socket or a folder. A name that does not exist is not.
bool isSpecialFile(const QString& path);

// A version of a regular file: its size and the times its content and its
// state last changed, in nanoseconds since the epoch. Two looks that give the
// same version saw the same file, as far as the system tells.
struct FileVersion {
  qint64 size = 0;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// The version of the regular file at path (a symbolic link to one followed),
// or nothing when path names no regular file. One look at the file, and no
// clock or time zone is read.
std::optional<FileVersion> regularFileVersion(const QString& path);
// The version a look at a file (stat, fstat) gave.
FileVersion fileVersionOf(const struct stat& status);

// The reason given for something that is not a regular file.
QString notRegularFileReason();

// Why a source named by path cannot be read now, in Japanese, for the pages
// a run leaves out: kMissingFileReason when nothing is there (deleted,
// moved, renamed, or a folder on its way gone), kNotRegularFileReason for a
// folder, a FIFO, a device or a socket, else the system's reason in our
// words (japaneseSystemError: "アクセス権がありません（Permission denied）").
// Empty when it can be read. One open, without waiting, closed at once.
QString unreadableFileReason(const QString& path);
inline const QString kMissingFileReason = QStringLiteral("ファイルが見つかりません");
inline const QString kNotRegularFileReason = QStringLiteral("通常のファイルではありません");

// Opens the regular file at path for reading and looks at it: opened
// without waiting, so a FIFO put in its place cannot block, and checked on
// the open descriptor, which then reads blocking again. The descriptor (the
// caller closes it), with the look in *status; or -1 with *error the errno of
// the failed open or look, or 0 when what is there is no regular file. The
// one opening under unreadableFileReason(), openRegularFile(), the PDF input
// and DescriptorPath.
int openRegularFileDescriptor(const QString& path, struct stat* status, int* error);

// Opens file (whose name is set) for reading, only when it is a regular file.
// The file is opened without waiting, so a FIFO put in its place cannot
// block, and it is checked on the open handle. False, with the system's
// reason or notRegularFileReason() in *error, when it cannot be read.
bool openRegularFile(QFile& file, QString* error = nullptr);

}  // namespace plakato

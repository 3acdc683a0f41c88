#pragma once
// The scratch folder of one fuzz run: the script target's source files and
// the only folder its scripts may write to. Each run makes its own with
// mkdtemp in the system's temporary folder and removes it when it ends, so
// runs side by side never share or clobber one.
//
// The starting corpus is written before any run exists, so its scripts name
// the scratch folder by a placeholder that the target turns into the run's
// own folder before it runs them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

namespace plakato::fuzz {

// What the corpus writes where a script names the scratch folder.
inline const QString kScratchPlaceholder = QStringLiteral("/plakato-fuzz-scratch");

// The placeholder path of a file in the scratch folder, for the corpus.
inline QString inScratch(const QString& name) { return kScratchPlaceholder + QLatin1Char('/') + name; }

// This run's scratch folder, made on first use; empty when it cannot be made.
inline const QString& scratchFolder() {
  struct Folder {
    QString path;
    Folder() {
      QByteArray name = QDir::tempPath().toLocal8Bit() + "/plakato-fuzz-XXXXXX";
      if (mkdtemp(name.data())) path = QString::fromLocal8Bit(name);
    }
    ~Folder() {
      if (!path.isEmpty()) QDir(path).removeRecursively();
    }
  };
  static const Folder folder;
  return folder.path;
}

// A file of the run's scratch folder holding an input's bytes, named
// prefix-N.pdf, removed when the input is done.
class ScratchFile {
 public:
  explicit ScratchFile(const QByteArray& bytes, const QString& prefix = QStringLiteral("input")) {
    static quint64 count = 0;
    path_ = QDir(scratchFolder()).filePath(QStringLiteral("%1-%2.pdf").arg(prefix).arg(++count));
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) __builtin_trap();
  }
  ~ScratchFile() { QFile::remove(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const QString& path() const { return path_; }

 private:
  QString path_;
};

}  // namespace plakato::fuzz

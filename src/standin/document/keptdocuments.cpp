#include "standin/document/keptdocuments.h"

#include <QDir>
#include <QFileInfo>
#include <new>
#include <sys/stat.h>

#include "common/environment.h"
#include "common/filenames.h"
#include "common/memoryfailureseam.h"
#include "common/memoryreserve.h"
#include "common/nativepaths.h"
#include "common/settingsfile.h"
#include "pdfread/openedsources.h"
#include "standin/document/documentfile.h"

namespace plakato::standin {

namespace {

const QString& kExtension = DocumentFile::kExtension;
constexpr qsizetype kMaxNameBytes = 200;  // file systems allow 255 for the whole name

// The longest start of text whose UTF-8 fits in maxBytes, never splitting a
// character.
QString utf8Prefix(const QString& text, qsizetype maxBytes) {
  qsizetype bytes = 0;
  qsizetype end = 0;
  while (end < text.size()) {
    const qsizetype step = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    const qsizetype size = text.mid(end, step).toUtf8().size();
    if (bytes + size > maxBytes) break;
    bytes += size;
    end += step;
  }
  return text.left(end);
}

// Looked up by the path's bytes, as the file is written (AtomicFile).
QString canonical(const QString& path) {
  const QString resolved = canonicalNativePath(path);
  return resolved.isEmpty() ? absoluteNativePath(encodeNativePath(path)) : resolved;
}

// True when something, a dangling symbolic link too, has that name.
bool nameTaken(const QString& path) {
  struct stat status {};
  return ::lstat(encodeNativePath(path).constData(), &status) == 0;
}

// Writes one document into dir (home is its canonical path), under its
// own file when it was opened from there, and notes the outcome in report.
void keepOne(const Document& document, const QDir& dir, const QString& home, KeepReport& report) {
  QString target;
  if (!document.filePath.isEmpty() && QFileInfo(canonical(document.filePath)).path() == home) {
    target = canonical(document.filePath);  // back into its own file
  } else {
    const QString name = documentFileName(document.name);
    const QString base = name.chopped(kExtension.size());
    target = dir.filePath(name);
    for (int n = 2; nameTaken(target); ++n) {
      target = dir.filePath(QStringLiteral("%1 %2").arg(base).arg(n) + kExtension);
    }
  }
  QString error;
  if (canonical(QFileInfo(target).absolutePath()) != home) {
    // documentFileName() never makes a path; this holds the line should it change.
    report.failures << QStringLiteral("%1（%2）").arg(readableName(document.name), QStringLiteral("名前が正しくありません"));
  } else if (DocumentFile::write(document, target, &error)) {
    const QString keptAs = readableFileName(target);
    report.keptFiles << keptAs;
    if (const std::optional<QString>& asked = document.failedSave()) {
      const QString where = readablePath(QDir::toNativeSeparators(*asked));
      report.notSavedWhereAsked << (where.isEmpty() ? keptAs : QStringLiteral("%1（%2）").arg(keptAs, where));
    }
  } else {
    report.failures << QStringLiteral("%1（%2）").arg(readableName(document.name), error);
  }
}

}  // namespace

QString keptDocumentsFolder() { return QDir(settingsFolder()).filePath(kKeptDocumentsFolderName); }

QString documentFileName(const QString& documentName) {
  QString base = makeNameSafe(readableName(documentName));
  if (base.endsWith(kExtension, Qt::CaseInsensitive)) base.chop(kExtension.size());
  qsizetype start = 0;
  while (start < base.size() && (base.at(start) == u'.' || base.at(start).isSpace())) ++start;
  base = utf8Prefix(base.mid(start), kMaxNameBytes).trimmed();
  if (base.isEmpty()) base = QStringLiteral("名称未設定");
  return base + kExtension;
}

QList<const Document*> unsavedDocuments(const Application& application) {
  QList<const Document*> unsaved;
  for (const auto& document : application.documents) {
    if (document->hasUnsavedChanges()) unsaved.append(document.get());
  }
  return unsaved;
}

KeepReport keepUnsavedDocuments(const Application& application, const QString& folder, KeepChoice choice) {
  KeepReport report;
  report.folder = folder;
  QList<const Document*> unsaved;
  for (const Document* document : unsavedDocuments(application)) {
    if (choice == KeepChoice::WorkFoundNowhereElse) {
      // Nobody was asked: only work that exists nowhere else is kept, and
      // a layout document the operator asked for that could not be saved.
      if (!document->holdsPlacedWork()) {
        report.nothingPlaced << readableName(document->name);
        continue;
      }
      if (document->exportedAsItIsNow() && !document->failedSave()) {
        report.exported << readableName(document->name);
        continue;
      }
    }
    unsaved << document;
  }
  if (unsaved.isEmpty()) return report;
  const QDir dir(folder);
  const bool folderWasThere = QFileInfo(folder).isDir();
  if (!QDir().mkpath(folder)) {
    for (const Document* document : unsaved) {
      report.failures << QStringLiteral("%1（フォルダを作れません）").arg(readableName(document->name));
    }
    return report;
  }
  const QString home = canonical(folder);
  const QString outOfMemory = QStringLiteral("（%1）").arg(DocumentFile::kOutOfMemoryReason);
  bool released = false;
  for (const Document* document : unsaved) {
    // A document's text goes to its file a piece at a time (DocumentFile::
    // write), so keeping it needs little memory. Should even that run short,
    // what the program still holds of its runs (the PDFs read and kept, an
    // export being taken apart) and the memory set aside for such a moment
    // (common/memoryreserve.h) are let go at once and the document tried
    // again; should it still run short, the document is named as not kept
    // and the others still are.
    for (;;) {
      KeepReport one;
      try {
        failIfMemoryRunsOutHere(MemoryFailurePoint::Keeping);
        keepOne(*document, dir, home, one);
      } catch (const std::bad_alloc&) {
        one.failures << readableName(document->name) + outOfMemory;
      }
      const bool memoryShort = !one.failures.isEmpty() && one.failures.back().endsWith(outOfMemory);
      if (memoryShort && !released) {
        released = true;
        application.openedSources().releaseForMemory();
        releaseMemoryReserve();
        continue;
      }
      report.keptFiles << one.keptFiles;
      report.notSavedWhereAsked << one.notSavedWhereAsked;
      report.failures << one.failures;
      break;
    }
  }
  // A folder made now that holds nothing claims nothing: it goes again.
  if (!folderWasThere && report.keptFiles.isEmpty()) QDir().rmdir(folder);
  return report;
}

QString keptDocumentsMessage(const KeepReport& report) {
  QStringList lines;
  if (!report.keptFiles.isEmpty()) {
    lines << QStringLiteral("保存されていない書類（%1件）を次のフォルダに保存しました：")
                 .arg(report.keptFiles.size())
          << readablePath(QDir::toNativeSeparators(report.folder)) << report.keptFiles;
  }
  if (!report.notSavedWhereAsked.isEmpty()) {
    lines << QStringLiteral("次の書類は指定の保存先に保存できなかったため、上のフォルダに保存しました：")
          << report.notSavedWhereAsked;
  }
  if (!report.failures.isEmpty()) {
    lines << QStringLiteral("次の書類は保存できませんでした：") << report.failures;
  }
  if (!report.exported.isEmpty()) {
    lines << QStringLiteral("次の書類はPDFに書き出し済みのため、保存しませんでした：") << report.exported;
  }
  if (!report.nothingPlaced.isEmpty()) {
    lines << QStringLiteral("次の書類は何も配置されていないため、保存しませんでした：") << report.nothingPlaced;
  }
  return lines.join(u'\n');
}

QFileInfoList keptDocumentFiles(const QString& folder) {
  QFileInfoList files;
  const QFileInfoList entries =
      QDir(folder).entryInfoList({QStringLiteral("*") + kExtension}, QDir::Files, QDir::Time);
  for (const QFileInfo& entry : entries) {
    if (entry.isFile() && !entry.isSymLink()) files << entry;
  }
  return files;
}

}  // namespace plakato::standin

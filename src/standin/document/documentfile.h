#pragma once
// The stand-in's own document file: a JSON text that names its format and
// version under the keys "format" and "version", so a reader can tell it
// from anything else.
//
//   { "format": "Plakato Layout Stand-in document", "version": 1,
//     "name": ..., "preferences": {...}, "masterMarginsMm": {...},
//     "rulerOrigin": ..., "transformReferencePoint": ..., "swatches": [...],
//     "spreads": [ { "id", "allowPageShuffle", "pages": [{"id"}],
//                    "frames": [ {...} ] } ] }
//
// docs/standin.md describes every key.

#include <QByteArray>
#include <QString>
#include <memory>

#include "standin/document/model.h"

namespace plakato::standin {

class DocumentFile {
 public:
  static const QString kFormatName;
  static const QString kExtension;  // ".indd", the layout document's own
  static constexpr int kVersion = 1;
  // The largest file read: a document of the most pages a document takes,
  // one placed page each, is about 2.3 GB of text.
  static constexpr qint64 kMaxFileBytes = 4LL * 1024 * 1024 * 1024;

  // The reason write() gives when memory runs short.
  static inline const QString kOutOfMemoryReason = QStringLiteral("メモリが足りないため、書き終えられませんでした");

  static QByteArray serialize(const Document& document);
  // Writes the same text to path atomically (common/atomicfile.h), a piece
  // at a time: the whole text is never held in memory. On failure the file
  // that was there is untouched, no temporary file is left, and *error says
  // why (the system's reason, or kOutOfMemoryReason).
  static bool write(const Document& document, const QString& path, QString* error);
  // Null with *error set when the bytes are not a valid document of this
  // format and version.
  static std::unique_ptr<Document> parse(const QByteArray& bytes, QString* error);

  // Writes the document atomically and marks it saved as it is now. On
  // failure the document stays as it was and *error says why.
  static bool save(Document& document, const QString& path, QString* error);
  // Reads a document; its name is the file's name, its filePath the path,
  // and it counts as saved.
  static std::unique_ptr<Document> load(const QString& path, QString* error);
};

}  // namespace plakato::standin

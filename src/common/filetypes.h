#pragma once
// The kinds of document the program knows by name. The eleven declared types
// are built once at start-up (FileTypes::initialize) and never change; each is
// read through its own accessor. The open dialog and the file list's drop
// target admit every file through "special/any"; the save dialogs take their
// filter from the PDF and the layout-document types.

#include <QList>
#include <QString>
#include <QStringList>

namespace plakato {

struct FileType {
  QString name;        // MIME-style name, e.g. "application/pdf"; the type is referred to by it
  QString extensions;  // each with its leading dot, joined by ";" (".jfif;.jpe;.jpeg;.jpg")
  QString macType;     // four-character type code, "????" or empty
  QString macCreator;  // four-character creator code, "????" or empty
  QString mimeType;    // empty for every declared type
  QString uti;         // uniform type identifier, may be empty
  QString conformsTo;  // the identifier it conforms to, may be empty
  bool imported = true;

  // The extensions as a list, with their dots (".pdf").
  QStringList extensionList() const;
};

class FileTypes {
 public:
  // Builds and registers the eleven types, once per process; later calls do
  // nothing.
  static void initialize();
  static bool initialized();

  static const FileType& specialAny();
  static const FileType& applicationPdf();
  static const FileType& applicationPostscript();
  static const FileType& applicationIndd();
  static const FileType& textPlain();
  static const FileType& png();
  static const FileType& jpeg();
  static const FileType& imageTiff();
  static const FileType& imageGif();
  static const FileType& imageXBmp();
  static const FileType& applicationPsd();

  // The registered types in registration order (empty before initialize()).
  static QList<const FileType*> registered();
  // The registered type of that name (letter case ignored), or nullptr.
  static const FileType* byName(const QString& name);

  // A filter text as dialogs and drop targets are given it, turned into file
  // name patterns: "special/any" (or an empty text) admits every file ("*");
  // a registered type's name gives that type's extensions ("*.jpg", ...);
  // an extensions text (".pdf" or ".pdf;.ai") gives those extensions.
  static QStringList patternsForFilter(const QString& filter);
  // True when a file of that name passes the filter.
  static bool admits(const QString& filter, const QString& fileName);
};

}  // namespace plakato

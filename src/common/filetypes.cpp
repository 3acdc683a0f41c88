/*
 * Holds the program's document types in one process-wide registry. Every FileType is built when
 * the registry is first reached, but only initialize() fills the registration list. The list is
 * what registered(), byName() and patternsForFilter() search. patternsForFilter turns a filter
 * text (a type name, an extensions text, or "special/any") into glob patterns. admits() then
 * matches a file name's ending against those patterns.
 */
#include "common/filetypes.h"


namespace plakato {

namespace {

// Converts the UTF-8 literals into a FileType; mimeType stays empty and imported stays true for
// every declared type.
FileType declare(const char* name, const char* extensions, const char* macType, const char* macCreator,
                 const char* uti = "", const char* conformsTo = "") {
  FileType type;
  type.name = QString::fromUtf8(name);
  type.extensions = QString::fromUtf8(extensions);
  type.macType = QString::fromUtf8(macType);
  type.macCreator = QString::fromUtf8(macCreator);
  type.uti = QString::fromUtf8(uti);
  type.conformsTo = QString::fromUtf8(conformsTo);
  return type;
}

// The registered list points at this object's own members, so those pointers stay valid as long as
// the static Registry lives.
struct Registry {
  // Built in declaration order, the order in which they are registered.
  FileType specialAny = declare("special/any", "", "????", "????");
  FileType applicationPdf = declare("application/pdf", ".pdf", "PDF ", "????");
  FileType applicationPostscript = declare("application/postscript", ".eps", "EPSF", "????");
  FileType applicationIndd = declare("application/indd", ".indd", "????", "InDn");
  FileType textPlain = declare("text/plain",
                               ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt;.csv",
                               "????", "????", "public.text");
  FileType png = declare("image/png", ".png", "PNGf", "ogle", "public.png", "public.image");
  FileType jpeg = declare("image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw", "public.jpeg", "public.image");
  FileType imageTiff = declare("image/tiff", ".jfx;.tif;.tiff", "TIFF", "????", "public.tiff");
  FileType imageGif = declare("image/gif", ".gif", "GIFf", "prvw", "com.compuserve.gif");
  FileType imageXBmp = declare("image/x-bmp", ".bmp;.dib", "BMPf", "ogle", "com.microsoft.bmp");
  FileType applicationPsd = declare("application/psd", ".psd", "", "");

  QList<const FileType*> registered;
  bool initialized = false;
};

// A function-local static, built on its first call; each accessor below works even before
// initialize().
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

QStringList FileType::extensionList() const {
  // Without this check, splitting an empty text would give one empty extension instead of none.
  return extensions.isEmpty() ? QStringList() : extensions.split(QLatin1Char(';'));
}

void FileTypes::initialize() {
  Registry& r = registry();
  // The flag makes repeated calls harmless; without it each call would append the eleven pointers
  // again, duplicating the list.
  if (r.initialized) return;
  r.initialized = true;
  for (const FileType* type :
       {&r.specialAny, &r.applicationPdf, &r.applicationPostscript, &r.applicationIndd, &r.textPlain, &r.png,
        &r.jpeg, &r.imageTiff, &r.imageGif, &r.imageXBmp, &r.applicationPsd}) {
    r.registered.append(type);
  }
}

bool FileTypes::initialized() { return registry().initialized; }

const FileType& FileTypes::specialAny() { return registry().specialAny; }
const FileType& FileTypes::applicationPdf() { return registry().applicationPdf; }
const FileType& FileTypes::applicationPostscript() { return registry().applicationPostscript; }
const FileType& FileTypes::applicationIndd() { return registry().applicationIndd; }
const FileType& FileTypes::textPlain() { return registry().textPlain; }
const FileType& FileTypes::png() { return registry().png; }
const FileType& FileTypes::jpeg() { return registry().jpeg; }
const FileType& FileTypes::imageTiff() { return registry().imageTiff; }
const FileType& FileTypes::imageGif() { return registry().imageGif; }
const FileType& FileTypes::imageXBmp() { return registry().imageXBmp; }
const FileType& FileTypes::applicationPsd() { return registry().applicationPsd; }

QList<const FileType*> FileTypes::registered() { return registry().registered; }

// Before initialize() the list is empty, so this finds nothing. patternsForFilter then reads a
// type name as an extensions text.
const FileType* FileTypes::byName(const QString& name) {
  for (const FileType* type : registry().registered) {
    if (type->name.compare(name, Qt::CaseInsensitive) == 0) return type;
  }
  return nullptr;
}

QStringList FileTypes::patternsForFilter(const QString& filter) {
  const QString text = filter.trimmed();
  // An empty filter and "special/any" (in any letter case) both admit every file.
  if (text.isEmpty() || text.compare(specialAny().name, Qt::CaseInsensitive) == 0) {
    return {QStringLiteral("*")};
  }
  QStringList extensions;
  if (const FileType* type = byName(text)) {
    extensions = type->extensionList();
  } else {
    extensions = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  }
  QStringList patterns;
  for (QString extension : extensions) {
    extension = extension.trimmed();
    if (extension.isEmpty()) continue;
    // ".pdf;ai" gives "*.pdf" and "*.ai": a missing dot is supplied.
    if (!extension.startsWith(QLatin1Char('.'))) extension.prepend(QLatin1Char('.'));
    patterns << QStringLiteral("*") + extension;
  }
  // A filter holding only separators or spaces, such as " ; ", ends up admitting every file.
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  return patterns;
}

bool FileTypes::admits(const QString& filter, const QString& fileName) {
  for (const QString& pattern : patternsForFilter(filter)) {
    if (pattern == QLatin1String("*")) return true;
    // Drops the leading "*". The match ignores letter case, so "Scan.PDF" passes ".pdf".
    const QString suffix = pattern.mid(1);  // ".pdf"
    if (fileName.endsWith(suffix, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace plakato

// The desktop entry and the MIME declarations that packaging/ installs: they
// name the types desktops really use for the files the program opens, no
// type it refuses, and declare nothing the shared MIME database already has.

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>

namespace {

QByteArray packagingFile(const char* name) {
  QFile file(QStringLiteral(PLAKATO_SOURCE_DIR "/packaging/") + QString::fromLatin1(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList desktopTypes() {
  for (const QByteArray& line : packagingFile("plakato.desktop").split('\n')) {
    if (line.startsWith("MimeType=")) {
      return QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
  }
  return {};
}

struct Declared {
  QString name;
  QStringList globs;
  QStringList parents;  // sub-class-of and alias entries
};

QList<Declared> declaredTypes() {
  QDomDocument document;
  if (!document.setContent(packagingFile("plakato-mime.xml"))) return {};
  QList<Declared> types;
  for (QDomElement type = document.documentElement().firstChildElement(QStringLiteral("mime-type"));
       !type.isNull(); type = type.nextSiblingElement(QStringLiteral("mime-type"))) {
    Declared declared{type.attribute(QStringLiteral("type")), {}, {}};
    for (QDomElement e = type.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
      if (e.tagName() == QLatin1String("glob")) declared.globs << e.attribute(QStringLiteral("pattern"));
      if (e.tagName() == QLatin1String("sub-class-of") || e.tagName() == QLatin1String("alias")) {
        declared.parents << e.attribute(QStringLiteral("type"));
      }
    }
    types << declared;
  }
  return types;
}

// The type a desktop gives a file of that extension: the declared one when
// the file declares it, else the shared database's.
QString typeOfExtension(const QString& extension, const QList<Declared>& declared) {
  for (const Declared& type : declared) {
    if (type.globs.contains(QStringLiteral("*.") + extension)) return type.name;
  }
  return QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension).name();
}

}  // namespace

TEST(Packaging, TheDeclaredTypesAreNewAndStandAlone) {
  const QList<Declared> declared = declaredTypes();
  ASSERT_FALSE(declared.isEmpty());
  const QMimeDatabase database;
  for (const Declared& type : declared) {
    SCOPED_TRACE(type.name.toStdString());
    // Nothing the database knows is declared again, under its name or an alias.
    EXPECT_FALSE(database.mimeTypeForName(type.name).isValid());
    // No type of this file hangs off another, nor competes for a standard
    // type's files.
    EXPECT_TRUE(type.parents.isEmpty()) << type.parents.join(QLatin1Char(' ')).toStdString();
    for (const QString& glob : type.globs) {
      EXPECT_EQ(database.mimeTypeForFile(QStringLiteral("x") + glob.mid(1), QMimeDatabase::MatchExtension)
                    .name()
                    .toStdString(),
                "application/octet-stream")
          << glob.toStdString();
    }
  }
}

TEST(Packaging, TheDesktopEntryNamesTheTypesDesktopsUse) {
  const QStringList listed = desktopTypes();
  ASSERT_FALSE(listed.isEmpty());
  const QList<Declared> declared = declaredTypes();
  QSet<QString> declaredNames;
  for (const Declared& type : declared) declaredNames.insert(type.name);
  const QMimeDatabase database;
  for (const QString& name : listed) {
    SCOPED_TRACE(name.toStdString());
    // A standard type by its own name (not an alias), or one declared here.
    EXPECT_TRUE(declaredNames.contains(name) || database.mimeTypeForName(name).name() == name);
  }

  // The kinds of document the file list opens, by extension.
  const QStringList opened{"pdf", "ai", "eps", "indd", "jpg", "jpeg", "tif", "tiff", "png", "gif", "bmp", "psd"};
  for (const QString& extension : opened) {
    SCOPED_TRACE(extension.toStdString());
    EXPECT_TRUE(listed.contains(typeOfExtension(extension, declared))) << typeOfExtension(extension, declared).toStdString();
  }
  // Kinds it refuses are not offered to it.
  for (const QString& extension : {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("ps")}) {
    SCOPED_TRACE(extension.toStdString());
    EXPECT_FALSE(listed.contains(typeOfExtension(extension, declared)));
  }
}

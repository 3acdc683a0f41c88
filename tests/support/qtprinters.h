#pragma once
// Readable GoogleTest output for Qt text types: a failing comparison shows
// the text instead of its bytes. Include it in every test file that compares
// QString or QStringList values.

#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
  *os << '"' << bytes.toStdString() << '"';
}

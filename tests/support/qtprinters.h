#pragma once
// Readable GoogleTest output for Qt values: a failing comparison shows the
// text instead of its bytes. Include it in every test file that compares
// QString, QStringList or QByteArray values.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

#include "common/leftoutpages.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i) *os << ", ";
    PrintTo(list[i], os);
  }
  *os << '}';
}

namespace plakato {
// A page a run left out: "file page: reason". Found by argument lookup.
inline void PrintTo(const LeftOutPage& page, std::ostream* os) {
  *os << page.file.toStdString() << ' ' << page.page << ": " << page.reason.toStdString();
}
}  // namespace plakato

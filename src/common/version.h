#pragma once
// The program's version data.

#include <QString>

namespace plakato::version {

constexpr int kMajor = 2;
constexpr int kMinor = 2;
constexpr int kBug = 1;
constexpr int kNonRelease = 1;
constexpr int kStage = 3;  // final release

inline const QString kText = QStringLiteral("2.2.1");
inline const QString kCompany = QStringLiteral("Velmora");
inline const QString kProduct = QStringLiteral("Plakato");

// "2.2.1", made of the three numbers.
inline QString dotted() { return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kBug); }
// "221": the three numbers one after another, as the update check sends them.
inline QString digits() { return QStringLiteral("%1%2%3").arg(kMajor).arg(kMinor).arg(kBug); }
// The main window's title once it has opened.
inline QString windowTitle() { return QStringLiteral("Plakato Ver.") + dotted(); }

}  // namespace plakato::version

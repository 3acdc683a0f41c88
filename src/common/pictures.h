#pragma once
// The program's named pictures: the bases of the sheet diagrams, the neutral
// diagram, the stand-in for a file that cannot be previewed, and the icons of
// the main window's toggles, the list buttons and the update window. Each is
// opened from the program's resources on first use and then held for the rest
// of the run; one that cannot be opened is tried again at its next use.
//
// Sizes: diagram bases, defaultZu and NoImage 300 × 200; the multi-up order
// icons 28 × 28 (for 32 × 32 buttons); the placement icons 16 × 16 (for
// 22-point buttons); the list icons 24 × 24 (for 36-point buttons); icon48
// 48 × 48.

#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

namespace plakato::pictures {

// Any named picture; a null image when it cannot be opened. Every call for a
// picture that was opened returns the same shared image (equal cacheKey()).
QImage named(const QString& name);

// How many times the resource of that name has been opened (tests).
int openCount(const QString& name);

// The 21 names, in declaration order.
const QStringList& allNames();

// Accessors named like the pictures.
inline QImage bookletZu() { return named(QStringLiteral("bookletZu")); }
inline QImage defaultZu() { return named(QStringLiteral("defaultZu")); }
inline QImage icon48() { return named(QStringLiteral("icon48")); }
inline QImage kushi() { return named(QStringLiteral("kushi")); }
inline QImage kushion() { return named(QStringLiteral("kushion")); }
inline QImage mihirakiZu() { return named(QStringLiteral("mihirakiZu")); }
inline QImage n() { return named(QStringLiteral("n")); }
inline QImage non() { return named(QStringLiteral("non")); }
inline QImage pagejunLZu() { return named(QStringLiteral("pagejunLZu")); }
inline QImage pagejunRZu() { return named(QStringLiteral("pagejunRZu")); }
inline QImage repeat() { return named(QStringLiteral("repeat")); }
inline QImage repeaton() { return named(QStringLiteral("repeaton")); }
inline QImage tanpageZu() { return named(QStringLiteral("tanpageZu")); }
inline QImage z() { return named(QStringLiteral("z")); }
inline QImage zon() { return named(QStringLiteral("zon")); }
inline QImage NoImage() { return named(QStringLiteral("NoImage")); }
inline QImage deletelist() { return named(QStringLiteral("deletelist")); }
inline QImage newlist() { return named(QStringLiteral("newlist")); }
inline QImage centericon() { return named(QStringLiteral("centericon")); }
inline QImage fiticon() { return named(QStringLiteral("fiticon")); }
inline QImage profiticon() { return named(QStringLiteral("profiticon")); }

// A picture as a button icon (an empty icon when it cannot be opened).
QIcon icon(const QString& name);

}  // namespace plakato::pictures

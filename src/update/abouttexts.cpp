/*
 * Builds the about box and update window texts from version numbers and a site address; only
 * siteCaption() alters the address text.
 */
#include "update/abouttexts.h"

namespace plakato {

QString aboutVersionLine(int major, int minor, int bug) {
#ifdef Q_OS_MACOS
  const QString system = QStringLiteral("MacOS");
#else
  const QString system = QStringLiteral("Linux");
#endif
  return QStringLiteral("Ver.%1.%2.%3 for ").arg(major).arg(minor).arg(bug) + system;
}

QString siteCaption(const QUrl& site) {
  QString text = site.toString();
  // Only one slash goes: "…/a//" becomes "…/a/".
  if (text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}

QString siteLinkText(const QUrl& site) { return QStringLiteral("サイトを見に行く ") + site.toString(); }

QString downloadFromSiteText(const QUrl& site) {
  return QStringLiteral("最新版はWebサイト（%1）からダウンロードしてください。").arg(site.toString());
}

}  // namespace plakato

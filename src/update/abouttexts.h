#pragma once
// The texts of the about box and of the update window that follow the
// version data and the maker's web site.

#include <QString>
#include <QUrl>

namespace plakato {

// "Ver.<major>.<minor>.<bug> for <system>", plain decimal numbers:
// "Ver.2.2.1 for Linux" (" for MacOS" on macOS).
QString aboutVersionLine(int major, int minor, int bug);

// The web address as the about box shows it: scheme and host, no final "/".
QString siteCaption(const QUrl& site);

// The update window's link: "サイトを見に行く " and the address with its final "/".
QString siteLinkText(const QUrl& site);

// What the operator can do when the update window cannot download the new
// version: the last line of its refusals, naming the site as its link does.
QString downloadFromSiteText(const QUrl& site);

}  // namespace plakato

/*
 * Turns a configured address into a base URL for the update server and judges whether it may be
 * used: HTTPS anywhere, plain HTTP only to a loopback host. fromAddress() fills the configured
 * flag, problem text, base URL and CA file path. Every address getter reads that base and returns
 * an empty QUrl whenever usable() is false. Redirects are judged by the same loopback rule as the
 * first address. Server-supplied file names are checked for hidden or path-breaking characters,
 * and such characters are masked for display.
 */
#include "update/updateserver.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <utility>

#include "common/environment.h"

namespace plakato {

namespace {

// "localhost" matches by name, ignoring case; any other host counts only as a loopback IP literal,
// because QHostAddress is null for a name it cannot parse.
bool isLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

}  // namespace

UpdateServer UpdateServer::fromEnvironment() { return fromAddress(updateUrl(), updateCaFile()); }

UpdateServer UpdateServer::fromAddress(const QString& address, const QString& caFile) {
  UpdateServer server;
  server.caFile_ = caFile;
  const QString text = address.trimmed();
  // A blank address leaves the server unconfigured with no problem text, so usable() is false
  // without any message; the CA file is still kept.
  if (text.isEmpty()) return server;
  server.configured_ = true;

  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Text with no scheme and host, such as "updates", gets an empty host here and is reported as
  // not a web address.
  if (!url.isValid() || url.host().isEmpty()) {
    server.problem_ = QStringLiteral("not a web address: ") + text;
    return server;
  }
  if (scheme == QLatin1String("http")) {
    if (!isLoopbackHost(url.host())) {
      server.problem_ = QStringLiteral("plain http is only used for this machine; use https: ") + text;
      return server;
    }
  } else if (scheme != QLatin1String("https")) {
    server.problem_ = QStringLiteral("not an https address: ") + text;
    return server;
  }

  QUrl base;
  base.setScheme(scheme);
  base.setAuthority(url.authority(QUrl::FullyEncoded), QUrl::StrictMode);
  QString path = url.path(QUrl::FullyEncoded);
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  base.setPath(path, QUrl::StrictMode);
  server.base_ = base;
  return server;
}

QUrl UpdateServer::withPath(const QString& encodedTail) const {
  // Callers get an empty QUrl when the server is unconfigured or has a problem.
  if (!usable()) return QUrl();
  QUrl url = base_;
  url.setPath(base_.path(QUrl::FullyEncoded) + encodedTail, QUrl::StrictMode);
  return url;
}

QUrl UpdateServer::checkAddress() const { return withPath(QStringLiteral("/ssl/lastversion.php")); }

QUrl UpdateServer::downloadAddress(const QString& fileName) const {
  // The whole name is percent-encoded, "/" included, so "a b/c" becomes "a%20b%2Fc" and stays one
  // path segment.
  return withPath(QStringLiteral("/download/") + QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
}

// Only scheme, host and port are carried over, so the base path and any user info are dropped.
QUrl UpdateServer::siteAddress() const {
  if (!usable()) return QUrl();
  QUrl site;
  site.setScheme(base_.scheme());
  site.setHost(base_.host());
  site.setPort(base_.port());
  site.setPath(QStringLiteral("/"));
  return site;
}

QSslConfiguration UpdateServer::tlsConfiguration() const {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  // The default configuration is kept unless a CA file is named.
  if (!caFile_.isEmpty()) {
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile_, QSsl::Pem);
    // A file that yields no certificate only warns; the system authorities are still set.
    if (extra.isEmpty()) qWarning("plakato: no certificate could be read from %s", qPrintable(caFile_));
    // Naming the authorities ends the loading of the system's on demand, so
    // they are named too.
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
  }
  return configuration;
}

// The target's scheme is judged first: HTTPS is always allowed. Plain HTTP is allowed only from
// plain HTTP with both hosts loopback, so HTTPS to loopback HTTP is still a Downgrade.
RedirectRefusal redirectRefusal(const QUrl& from, const QUrl& to) {
  const QString scheme = to.scheme().toLower();
  if (scheme == QLatin1String("https")) return RedirectRefusal::None;
  if (scheme != QLatin1String("http")) return RedirectRefusal::OtherScheme;
  if (from.scheme().toLower() != QLatin1String("http")) return RedirectRefusal::Downgrade;
  if (!isLoopbackHost(from.host()) || !isLoopbackHost(to.host())) return RedirectRefusal::LeavesTheMachine;
  return RedirectRefusal::None;
}

QString redirectRefusalReason(RedirectRefusal refusal, const QUrl& target) {
  const QString to = target.toDisplayString();
  switch (refusal) {
    case RedirectRefusal::Downgrade:
      return QStringLiteral("https から暗号化されない http へは転送しません：") + to;
    case RedirectRefusal::LeavesTheMachine:
      return QStringLiteral("暗号化されない http はこのコンピュータの中でしか使いません：") + to;
    case RedirectRefusal::OtherScheme:
      return QStringLiteral("http でも https でもない転送先には進みません：") + to;
    case RedirectRefusal::TooMany:
      return QStringLiteral("転送が%1回を超えました：").arg(kMaxRedirects) + to;
    case RedirectRefusal::None:
      break;
  }
  // None, or any other value, gives an empty string.
  return QString();
}

bool isHiddenNameCharacter(char32_t c) {
  // Default_Ignorable_Code_Point of Unicode's DerivedCoreProperties, and the
  // fillers outside it that are drawn as a blank.
  static constexpr std::pair<char32_t, char32_t> kInvisible[] = {
      {0x00AD, 0x00AD},    // soft hyphen
      {0x034F, 0x034F},    // combining grapheme joiner
      {0x061C, 0x061C},    // Arabic letter mark
      {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
      {0x17B4, 0x17B5},    // Khmer inherent vowels
      {0x180B, 0x180F},    // Mongolian variation selectors and vowel separator
      {0x200B, 0x200F},    // zero-width space, joiners, direction marks
      {0x202A, 0x202E},    // bidirectional embeddings and overrides
      {0x2060, 0x206F},    // word joiner, invisible operators, isolates
      {0x2800, 0x2800},    // Braille pattern blank
      {0x3164, 0x3164},    // Hangul filler
      {0xFE00, 0xFE0F},    // variation selectors
      {0xFEFF, 0xFEFF},    // zero-width no-break space (byte order mark)
      {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
      {0xFFF0, 0xFFF8},    // reserved before the specials
      {0x1BCA0, 0x1BCA3},  // shorthand format controls
      {0x1D173, 0x1D17A},  // musical format controls
      {0xE0000, 0xE0FFF},  // tags and variation selectors supplement
  };
  // The listed ranges are checked before the category, so characters drawn blank but not in a
  // hidden category, like the Hangul fillers, are caught.
  for (const auto& [first, last] : kInvisible) {
    if (c >= first && c <= last) return true;
  }
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

bool isPlainFileName(const QString& name) {
  // The 255 limit counts UTF-8 bytes: 100 kana at 3 bytes each make 300 and are refused.
  // isValidUtf16() rejects lone surrogates before toUcs4().
  if (name.isEmpty() || !name.isValidUtf16() || name.toUtf8().size() > 255) return false;
  if (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-'))) return false;
  const QChar last = name.back();
  // With leading dots refused too, "." and ".." fail on both counts.
  if (last == QLatin1Char('.') || last.isSpace()) return false;
  for (const char32_t c : name.toUcs4()) {
    if (c == U'/' || c == U'\\' || isHiddenNameCharacter(c)) return false;
  }
  return true;
}

QString visibleFileName(const QString& name) {
  QList<uint> shown = name.toUcs4();
  for (uint& c : shown) {
    if (isHiddenNameCharacter(char32_t(c))) c = QChar::ReplacementCharacter;
  }
  // Each hidden code point is replaced one for one, so the display keeps the name's length in code
  // points.
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(shown.constData()), shown.size());
}

}  // namespace plakato

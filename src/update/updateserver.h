#pragma once
// The maker's update server as the program talks to it: one host that answers
// the update check, serves the downloads and carries the maker's web site.
//
// Its address comes from PLAKATO_UPDATE_URL. Only HTTPS is used, verified
// against the system's certificate authorities (and those of
// PLAKATO_UPDATE_CA_FILE, for a private server); plain HTTP is accepted for a
// loopback host alone, where nothing leaves the machine. The same rule holds
// for every address the server redirects to.

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

namespace plakato {

class UpdateServer {
 public:
  // The server named by the environment (PLAKATO_UPDATE_URL,
  // PLAKATO_UPDATE_CA_FILE); not configured when the address is unset.
  static UpdateServer fromEnvironment();
  // The server at address (its base: scheme, host, port and an optional
  // path), trusting the certificate authorities of caFile beside the
  // system's.
  static UpdateServer fromAddress(const QString& address, const QString& caFile = QString());

  // An address was given.
  bool configured() const { return configured_; }
  // The address may be used: valid, and HTTPS or loopback HTTP.
  bool usable() const { return problem_.isEmpty() && configured_; }
  // Why an address that was given cannot be used; empty when it can.
  QString problem() const { return problem_; }

  // <base>/ssl/lastversion.php
  QUrl checkAddress() const;
  // <base>/download/<fileName>, the name percent-encoded as one path segment.
  QUrl downloadAddress(const QString& fileName) const;
  // The maker's web site: scheme and host (with its port) and a final "/".
  // Empty when no usable server is configured.
  QUrl siteAddress() const;

  // Certificate checks for every request to the server: the peer is
  // verified, against the system's authorities plus those of the CA file.
  QSslConfiguration tlsConfiguration() const;
  QString caFile() const { return caFile_; }

 private:
  QUrl withPath(const QString& encodedTail) const;

  bool configured_ = false;
  QString problem_;
  QUrl base_;  // scheme, authority and path without a final "/"
  QString caFile_;
};

// Why a redirect from one address to another may not be followed; None when
// it may. Every hop keeps the first address's rule: HTTPS, its certificate
// verified as the first one's, or plain HTTP from a loopback address to a
// loopback address.
enum class RedirectRefusal {
  None,
  Downgrade,         // from HTTPS to plain HTTP
  LeavesTheMachine,  // plain HTTP to or from an address other than loopback
  OtherScheme,       // neither HTTP nor HTTPS
  TooMany,           // more than kMaxRedirects hops (decided by the fetch)
};
RedirectRefusal redirectRefusal(const QUrl& from, const QUrl& to);
// Why the redirect to target was refused, naming target, as the download's
// message and the check's note on standard error give it.
QString redirectRefusalReason(RedirectRefusal refusal, const QUrl& target);

// The most redirects one request follows.
constexpr int kMaxRedirects = 5;

// True for a character that has no place in a file name the server gives,
// because it cannot be seen, breaks the line or turns the text around:
// control and format characters (escapes, bidirectional overrides and
// isolates, zero-width characters), line and paragraph separators,
// private-use and unassigned code points, and the characters drawn as nothing
// (Unicode's default-ignorable code points, the Hangul fillers, the blank
// Braille pattern).
bool isHiddenNameCharacter(char32_t c);

// True for a plain file name the server may give for a download, one that
// lands in the target folder as an ordinary, visible file: not empty, valid
// UTF-16, at most 255 bytes in UTF-8, no "/" or "\", no hidden character
// (isHiddenNameCharacter()), not starting with "." (hidden files, "." and
// "..") or "-", not ending with a dot or a blank (so not only dots or blanks
// either). Anything else could leave the folder, hide itself, pass for
// another name or be mistaken for something other than a file name.
bool isPlainFileName(const QString& name);

// name as a message shows it: each hidden character as U+FFFD, so the
// message neither breaks its line nor turns around, and shows where one was.
QString visibleFileName(const QString& name);

}  // namespace plakato

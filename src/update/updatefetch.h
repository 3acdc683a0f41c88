#pragma once
// One request to the update server, redirects included. Each redirect is
// followed by a request of its own, after its target has been held to the
// first address's rule (redirectRefusal()) and the number of hops to
// kMaxRedirects; a refused redirect ends the fetch and says why. The answer
// that is not a redirect is passed on as it arrives, through a read buffer of
// a bounded size, so nothing of it piles up unread.

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include "update/updateserver.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace plakato {

class UpdateFetch : public QObject {
  Q_OBJECT
 public:
  // With a connection of its own, dropped with the fetch.
  explicit UpdateFetch(QObject* parent = nullptr);
  // A fetch still running is stopped.
  ~UpdateFetch() override;

  // Sends request (its headers, certificate settings and time-out serve
  // every hop) with method "GET" or "POST" and body. A redirect 307 or 308
  // repeats the method and the body; 301, 302 and 303 turn a POST into a GET
  // without a body, as browsers do. Each reply holds at most readBufferSize
  // unread bytes (0: no bound). Ignored while the fetch runs.
  void start(const QNetworkRequest& request, const QByteArray& method = "GET", const QByteArray& body = QByteArray(),
             qint64 readBufferSize = 0);
  // Stops the running fetch: its reply is let go at once, with its
  // connection, and reply() is none from then on; finished() follows at once.
  void abort();
  bool running() const { return running_; }
  // The last fetch was stopped by abort().
  bool stopped() const { return stopped_; }

  // Reads at most maxSize bytes of the answer's unread bytes; none (0) when
  // there is no reply or it has been closed (a time-out ends it so).
  qint64 read(char* data, qint64 maxSize);

  // The reply of the present hop, and once the fetch has finished the last
  // one: its status, headers, error and the answer's unread bytes. None after
  // a refused redirect or a stop.
  QNetworkReply* reply() const { return reply_; }
  // Why the last redirect was not followed; None when none was refused.
  RedirectRefusal refusal() const { return refusal_; }
  // The address that redirect led to.
  QUrl refusedAddress() const { return refusedAddress_; }
  // The most bytes of the answer the reply held unread at once (what the
  // network had buffered when it was read), since the fetch started.
  qint64 peakBytesHeld() const { return peakBytesHeld_; }

 signals:
  // The headers of the answer (not a redirect) are in.
  void answered();
  // More of the answer can be read from reply().
  void readyRead();
  // Bytes of the answer received, and its announced size (-1 when unknown).
  void progressed(qint64 received, qint64 total);
  // The fetch has ended: the answer is complete, it failed, it was stopped,
  // or a redirect was refused.
  void finished();

 private:
  void send(const QUrl& address);
  void headersIn(QNetworkReply* hop);
  void follow(QNetworkReply* hop, const QUrl& target, int status);
  void end(QNetworkReply* hop);
  void drop(QNetworkReply* hop);

  QNetworkAccessManager* network_ = nullptr;
  QNetworkRequest request_;
  QByteArray method_;
  QByteArray body_;
  qint64 readBufferSize_ = 0;
  int hops_ = 0;
  qint64 peakBytesHeld_ = 0;
  bool running_ = false;
  bool stopped_ = false;
  bool answered_ = false;
  QNetworkReply* reply_ = nullptr;
  RedirectRefusal refusal_ = RedirectRefusal::None;
  QUrl refusedAddress_;
};

}  // namespace plakato

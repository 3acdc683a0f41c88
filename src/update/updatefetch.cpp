#include "update/updatefetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>

namespace plakato {

namespace {

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

UpdateFetch::UpdateFetch(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

UpdateFetch::~UpdateFetch() {
  // The replies go with the connection's manager, and with them their
  // connections, without a word to this fetch.
  if (reply_) reply_->disconnect(this);
  delete network_;
}

void UpdateFetch::start(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body,
                        qint64 readBufferSize) {
  if (running_) return;
  if (reply_) reply_->deleteLater();
  reply_ = nullptr;
  request_ = request;
  // Qt's own following of redirects is not used: each hop is checked and
  // sent here, as a request of its own. (Qt 6.4's following also sends some
  // hops twice and ends a chain of a few hops with an empty answer.)
  request_.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  method_ = method;
  body_ = body;
  readBufferSize_ = readBufferSize;
  hops_ = 0;
  peakBytesHeld_ = 0;
  answered_ = false;
  stopped_ = false;
  refusal_ = RedirectRefusal::None;
  refusedAddress_.clear();
  running_ = true;
  send(request.url());
}

void UpdateFetch::send(const QUrl& address) {
  QNetworkRequest hopRequest(request_);
  hopRequest.setUrl(address);
  QNetworkReply* hop =
      method_ == "POST" ? network_->post(hopRequest, body_) : network_->get(hopRequest);
  reply_ = hop;
  if (readBufferSize_ > 0) {
    hop->setReadBufferSize(readBufferSize_);
    // A request with a body reaches the network thread only once the event
    // loop runs, and a size given before that is lost on the way: it is given
    // again right after, before any answer can have come.
    QMetaObject::invokeMethod(
        hop, [hop, size = readBufferSize_] { hop->setReadBufferSize(size); }, Qt::QueuedConnection);
  }
  connect(hop, &QNetworkReply::metaDataChanged, this, [this, hop] { headersIn(hop); });
  connect(hop, &QNetworkReply::readyRead, this, [this, hop] {
    if (!answered_) return;
    peakBytesHeld_ = std::max(peakBytesHeld_, hop->bytesAvailable());
    emit readyRead();
  });
  connect(hop, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    if (answered_) emit progressed(received, total);
  });
  connect(hop, &QNetworkReply::finished, this, [this, hop] { end(hop); });
}

void UpdateFetch::headersIn(QNetworkReply* hop) {
  if (hop != reply_ || answered_) return;
  const int status = hop->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant target = hop->attribute(QNetworkRequest::RedirectionTargetAttribute);
  if (isRedirect(status) && target.isValid()) return follow(hop, hop->url().resolved(target.toUrl()), status);
  answered_ = true;
  emit answered();
}

void UpdateFetch::follow(QNetworkReply* hop, const QUrl& target, int status) {
  // The redirect's own body is not wanted.
  drop(hop);
  reply_ = nullptr;

  const RedirectRefusal refusal =
      hops_ >= kMaxRedirects ? RedirectRefusal::TooMany : redirectRefusal(hop->url(), target);
  if (refusal != RedirectRefusal::None) {
    refusal_ = refusal;
    refusedAddress_ = target;
    running_ = false;
    emit finished();
    return;
  }
  ++hops_;
  if (status != 307 && status != 308 && method_ == "POST") {
    method_ = "GET";
    body_.clear();
    request_.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
  }
  send(target);
}

void UpdateFetch::end(QNetworkReply* hop) {
  if (hop != reply_ || !running_) return;
  running_ = false;
  emit finished();
}

void UpdateFetch::abort() {
  if (!running_) return;
  if (reply_) drop(reply_);
  reply_ = nullptr;
  stopped_ = true;
  running_ = false;
  emit finished();
}

qint64 UpdateFetch::read(char* data, qint64 maxSize) {
  if (!reply_ || !reply_->isOpen()) return 0;
  return std::max<qint64>(reply_->read(data, maxSize), 0);
}

// Lets a reply go before its end. It is deleted rather than aborted:
// QNetworkReply::abort() sets an error of its own at once, and the error the
// network thread may already have sent for the answer (an error status, one
// that is still on its way) then arrives second, which Qt 6.4 reports on
// standard error as an internal problem. A deleted reply takes its pending
// events with it, and its connection is closed as it goes.
void UpdateFetch::drop(QNetworkReply* hop) {
  hop->disconnect(this);
  hop->deleteLater();
}

}  // namespace plakato

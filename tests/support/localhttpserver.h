#pragma once
// An HTTP or HTTPS server on the loopback interface inside the test process:
// it records every request and answers with the bytes a test gives it, so a
// test can play a well-behaved server, a broken one or one that never
// answers. HTTPS uses a certificate authority and a server certificate for
// 127.0.0.1 made at test time with the openssl program.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace plakato::testing {

// A throw-away certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost, as PEM files in a temporary folder.
class TestCertificates {
 public:
  TestCertificates();
  bool ok() const { return ok_; }
  QString error() const { return error_; }
  QString authorityFile() const;    // the authority's certificate
  QString certificateFile() const;  // the server's certificate
  QString keyFile() const;          // the server's private key

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
  QString error_;
};

class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  struct Request {
    QByteArray method;
    QByteArray target;                    // as sent: path and query
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };

  // What the server does with a request: writes reply, then, for a streamed
  // answer, further body bytes made as the connection takes them (so a test
  // can send more than it could hold), then closes the connection or keeps it
  // open without another byte.
  struct Answer {
    QByteArray reply;
    bool keepOpen = false;
    qint64 streamed = 0;   // body bytes after reply; kEndless: without end
    bool chunked = false;  // the streamed bytes in chunked framing
  };
  static constexpr qint64 kEndless = -1;

  // Plain HTTP.
  LocalHttpServer();
  // HTTPS with these certificates.
  explicit LocalHttpServer(const TestCertificates& certificates);
  ~LocalHttpServer() override;

  bool listening() const;
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
  QString base() const;

  // The answer to requests for target (path and query as sent), or to every
  // other request.
  void answer(const QByteArray& target, const Answer& answer) { answers_[target] = answer; }
  void answerOthers(const Answer& answer) { others_ = answer; }

  // A whole HTTP/1.1 response: status line, Content-Length (unless
  // withLength is false), the extra header lines, the body.
  static QByteArray response(int status, const QByteArray& body, bool withLength = true,
                             const QByteArray& extraHeaders = QByteArray());
  // Never answering.
  static Answer silence() { return Answer{QByteArray(), true}; }
  // A 200 whose body of bodyBytes (kEndless: without end) is made as it is
  // sent. announced is the Content-Length given (none when negative);
  // chunked sends the body in chunked framing, so it may run past the
  // length announced.
  static Answer streamedBody(qint64 bodyBytes, qint64 announced, bool chunked = false);

  QList<Request> requests;
  // How many requests came, to be read on any thread.
  std::atomic<int> requestsSeen{0};
  // Body bytes of streamed answers written so far.
  qint64 bytesStreamed = 0;
  // The connections the server has not seen closed.
  int openConnections() const { return int(pending_.size()); }

 private:
  struct Stream {
    qint64 remaining = 0;  // kEndless: without end
    bool chunked = false;
    bool keepOpen = false;
  };

  void accept();
  void read(QTcpSocket* socket);
  void pump(QTcpSocket* socket);

  std::unique_ptr<QTcpServer> server_;
  bool tls_ = false;
  QHash<QByteArray, Answer> answers_;
  Answer others_{response(404, "not here"), false};
  QHash<QTcpSocket*, QByteArray> pending_;
  QHash<QTcpSocket*, Stream> streams_;
};

// A loopback port nobody listens on.
quint16 closedPort();

}  // namespace plakato::testing

#pragma once
// Catches the web addresses the program hands to the default browser, for
// the lifetime of the object, so a test sees them and no browser starts.

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace plakato::testing {

class OpenedAddresses : public QObject {
  Q_OBJECT
 public:
  OpenedAddresses() {
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
  }
  ~OpenedAddresses() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  }

  QList<QUrl> opened;

 public slots:
  void open(const QUrl& address) { opened << address; }
};

}  // namespace plakato::testing

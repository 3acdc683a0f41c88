#pragma once
// A label that works as a link: its text turns red while the pointer is over
// it and takes its own colour again when the pointer leaves; a press on it
// followed by the release of the button opens its address in the default
// browser, wherever the pointer is released.

#include <QColor>
#include <QLabel>
#include <QUrl>

namespace plakato {

class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent = nullptr);

  void setAddress(const QUrl& address) { address_ = address; }
  QUrl address() const { return address_; }

  // The colour of the text while the pointer is elsewhere.
  void setRestingColour(const QColor& colour);
  QColor textColour() const;

  static QColor hoverColour() { return QColor(0xFF, 0x00, 0x00); }

 signals:
  // The address was opened.
  void opened(const QUrl& address);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paintText(const QColor& colour);

  QUrl address_;
  QColor resting_ = QColor(0x00, 0x00, 0xFF);
  bool pressed_ = false;
};

}  // namespace plakato

#pragma once
// The about box: the running version and the maker's web site as a link over
// the default preview picture, and "Close". It is modal while it is open;
// Return and Escape do not close it, only its button does, which destroys
// it, so every showing after that builds it anew.

#include <QDialog>
#include <QUrl>
#include <memory>

namespace Ui {
class AboutBox;
}

class QLabel;
class QPushButton;

namespace plakato {

class LinkLabel;

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  // site: the maker's web site (with its final "/"); the link is left out
  // when it is empty.
  explicit AboutBox(const QUrl& site, QWidget* parent = nullptr);
  ~AboutBox() override;

  // Shows the about box, making it when none is open, centred on the main
  // screen; its web site is the update server's (PLAKATO_UPDATE_URL).
  static AboutBox* showAboutBox(QWidget* parent = nullptr);
  // The about box on screen, if any.
  static AboutBox* current();

  QLabel* versionLabel() const;
  LinkLabel* siteLink() const;
  QPushButton* closeButton() const;

 public slots:
  void reject() override;  // Escape: the box has no cancel button

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<Ui::AboutBox> ui_;
};

}  // namespace plakato

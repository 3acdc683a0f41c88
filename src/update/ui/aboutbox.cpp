/*
 * Builds the about dialog, keeps at most one of it through a guarded pointer and draws the default
 * picture behind its widgets. showAboutBox() creates the dialog only when the pointer is null. The
 * dialog deletes itself when it closes, the pointer then clears, and the next call builds a new
 * one. reject() does nothing, so only the close button ends the dialog.
 */
#include "update/ui/aboutbox.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "common/pictures.h"
#include "common/ui/uifont.h"
#include "common/version.h"
#include "ui_aboutbox.h"
#include "update/abouttexts.h"
#include "update/ui/linklabel.h"
#include "update/updateserver.h"

namespace plakato {

namespace {

// QPointer becomes null by itself when the dialog is destroyed.
QPointer<AboutBox> single;

}  // namespace

AboutBox::AboutBox(const QUrl& site, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::AboutBox>()) {
  setFont(uiFont(12));
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(300, 200);
  setWindowModality(Qt::ApplicationModal);

  const QColor white(0xFF, 0xFF, 0xFF);
  ui_->versionLabel->setFont(uiFont(16));
  QPalette shades = ui_->versionLabel->palette();
  shades.setColor(QPalette::WindowText, white);
  ui_->versionLabel->setPalette(shades);
  ui_->versionLabel->setText(aboutVersionLine(version::kMajor, version::kMinor, version::kBug));

  QFont linkFont = uiFont(16);
  linkFont.setUnderline(true);
  ui_->siteLink->setFont(linkFont);
  ui_->siteLink->setRestingColour(white);
  ui_->siteLink->setAddress(site);
  ui_->siteLink->setText(siteCaption(site));
  // An empty site hides the link instead of showing an empty line.
  ui_->siteLink->setVisible(!site.isEmpty());
  fitCaptionsToWidth(this);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Subtracting the dialog's own centre puts its middle on the middle of the screen's usable
    // area.
    move(screen->availableGeometry().center() - rect().center());
  }
  // done() is called directly because reject() does nothing; with WA_DeleteOnClose the dialog is
  // deleted after it closes.
  connect(ui_->closeButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

AboutBox::~AboutBox() = default;

AboutBox* AboutBox::showAboutBox(QWidget* parent) {
  if (!single) single = new AboutBox(UpdateServer::fromEnvironment().siteAddress(), parent);
  single->show();
  single->raise();
  single->activateWindow();
  return single;
}

AboutBox* AboutBox::current() { return single.data(); }

QLabel* AboutBox::versionLabel() const { return ui_->versionLabel; }
LinkLabel* AboutBox::siteLink() const { return ui_->siteLink; }
QPushButton* AboutBox::closeButton() const { return ui_->closeButton; }

void AboutBox::reject() {}

void AboutBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Drawn first, stretched over the whole dialog, so the base class paints on top of it.
  painter.drawImage(rect(), pictures::defaultZu());
  QDialog::paintEvent(event);
}

}  // namespace plakato

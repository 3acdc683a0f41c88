#pragma once
// The update window: tells the operator that the update server offers a newer
// version, links to the maker's web site and downloads the new version into
// the desktop folder with a progress bar. There is one at a time; closing it
// ("閉じる" or the title bar) destroys it, and a download still running
// stops and leaves nothing behind.

#include <QString>
#include <QWidget>
#include <memory>

#include "update/updateserver.h"

namespace Ui {
class UpdateWindow;
}

class QLabel;
class QProgressBar;
class QPushButton;

namespace plakato {

class LinkLabel;
class UpdateDownload;

class UpdateWindow : public QWidget {
  Q_OBJECT
 public:
  // The window for the newer version fileName (as the update check gave it)
  // on server; made with its download button hidden, centred on the main
  // screen.
  UpdateWindow(const UpdateServer& server, const QString& fileName, QWidget* parent = nullptr);
  ~UpdateWindow() override;

  // Shows the window (making it when there is none) and makes its download
  // button visible: what start-up does when a newer version exists.
  static UpdateWindow* offer(const UpdateServer& server, const QString& fileName, QWidget* parent = nullptr);
  // The window on screen, if any.
  static UpdateWindow* current();

  // Where the download goes; the desktop folder unless set.
  void setTargetFolder(const QString& folder) { targetFolder_ = folder; }
  QString targetFolder() const;

  QLabel* iconCanvas() const;
  QLabel* foundLabel() const;
  QPushButton* closeButton() const;
  QProgressBar* downloadProgress() const;
  LinkLabel* siteLink() const;
  QPushButton* downloadButton() const;
  UpdateDownload* download() const { return download_; }

 private:
  void downloadPressed();
  void downloadFinished(const QString& savedPath);
  void downloadFailed(const QString& reason);

  std::unique_ptr<Ui::UpdateWindow> ui_;
  UpdateServer server_;
  QString fileName_;
  QString targetFolder_;
  UpdateDownload* download_ = nullptr;
};

}  // namespace plakato

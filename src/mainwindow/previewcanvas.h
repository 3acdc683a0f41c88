#pragma once
// The preview area of the main window: shows its backdrop picture scaled into
// its own rectangle. The diagrams and the file preview replace the backdrop.

#include <QImage>
#include <QWidget>

namespace plakato {

class PreviewCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewCanvas(QWidget* parent = nullptr);

  QImage backdrop() const { return backdrop_; }
  void setBackdrop(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage backdrop_;
};

}  // namespace plakato

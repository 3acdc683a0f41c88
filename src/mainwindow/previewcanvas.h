#pragma once
// The preview area of the main window. The diagrams and the file preview hand
// it a picture (its backdrop); the canvas shows the whole picture, its
// proportions kept, as large as fits the 300 × 200 box at (280, 20) of the
// window, and moves and sizes itself so that the picture sits centred in the
// box. Without a picture it shows the neutral diagram defaultZu.

#include <QImage>
#include <QRect>
#include <QWidget>

namespace plakato {

class PreviewCanvas : public QWidget {
  Q_OBJECT
 public:
  // The box the picture is fitted into, in the window's coordinates.
  static constexpr QRect kBox{280, 20, 300, 200};

  explicit PreviewCanvas(QWidget* parent = nullptr);

  QImage backdrop() const { return backdrop_; }
  // Shows picture (defaultZu when it is null) and fits the canvas to it.
  void setBackdrop(const QImage& picture);

  // The canvas's frame for a picture of that size: the scale is the smaller of
  // box width ÷ picture width and box height ÷ picture height, each rounded
  // to single precision; the fitted sizes are the picture's sizes times the
  // scale, rounded down; the space left over is split evenly, an odd pixel
  // going to the right and the bottom.
  static QRect frameFor(QSize picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitToBackdrop();

  QImage backdrop_;
};

}  // namespace plakato

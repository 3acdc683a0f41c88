#pragma once
// A label whose wrapped lines are balanced: each paragraph keeps the number
// of lines it needs at the label's width, but is set at the narrowest width
// that still gives that number, so its lines come out about equally long and
// no line holds only the last character or two of a sentence ("ん。").
// Plain text only; anything else is drawn as QLabel draws it.

#include <QLabel>

namespace plakato {

class BalancedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit BalancedLabel(QWidget* parent = nullptr);

  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool balances() const;
};

}  // namespace plakato

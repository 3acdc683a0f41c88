// The yardstick of bench/startup.sh: a minimal Qt widgets program (an
// application object and one main window with a label, shown) that ends
// right after its first paint (firstpaint.h), as startup_bench does. The
// script compiles it itself, with Qt's own flags and nothing of the project.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "firstpaint.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setCentralWidget(new QLabel(QStringLiteral("Plakato")));
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}

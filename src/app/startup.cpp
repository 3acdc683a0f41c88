#include "app/startup.h"

#include <QApplication>

namespace plakato {

int runApplication(int argc, char** argv) {
  QApplication application(argc, argv);
  return 0;
}

}  // namespace plakato

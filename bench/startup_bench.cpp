// The program as src/main.cpp starts it, linked as build/plakato is, that
// ends right after its first window is painted (firstpaint.h): its whole
// process time is the start-up up to the window shown. bench/startup.sh
// runs it beside a minimal Qt widgets program (startup_minimal.cpp).
#include "app/startup.h"
#include "firstpaint.h"
#include "launcher/allocatoroptions.h"

int main(int argc, char** argv) {
  plakato::allocator::restoreUserEnvironment();
  return plakato::runApplication(argc, argv);
}

#include "app/startup.h"
#include "launcher/allocatoroptions.h"

int main(int argc, char** argv) {
  // The processes the program starts get the user's environment, not the
  // options its launcher gave its allocator.
  plakato::allocator::restoreUserEnvironment();
  return plakato::runApplication(argc, argv);
}

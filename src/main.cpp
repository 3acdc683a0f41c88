#include "app/startup.h"

int main(int argc, char** argv) { return plakato::runApplication(argc, argv); }

#pragma once
// A stand-in page-layout application for tests, over opened sources of its
// own (the program hands the one it makes at start-up to its stand-in).

#include "pdfread/openedsources.h"
#include "standin/document/model.h"

namespace plakato::testing {

// The sources, made before the application and gone after it.
struct SourcesOfItsOwn {
  OpenedSources ownSources;
};

class StandInApplication : private SourcesOfItsOwn, public standin::Application {
 public:
  StandInApplication() : standin::Application(ownSources) {}
};

}  // namespace plakato::testing

#pragma once

namespace plakato {

// Starts the application in its fixed order and runs the event loop until it
// quits; returns the exit code.
int runApplication(int argc, char** argv);

}  // namespace plakato

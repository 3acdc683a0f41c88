#!/bin/sh
# Installs what is missing, builds Plakato with its tests and runs every test
# through CTest. Windows are drawn off screen.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAKATO_BUILD_TESTS=ON
cmake --build build
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"

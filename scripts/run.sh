#!/bin/sh
# Installs what is missing, builds Plakato and starts it. Extra arguments are
# handed to the program (documents to add at launch).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
exec ./build/plakato "$@"

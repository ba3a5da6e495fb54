#!/usr/bin/env bash
# Prints the project version, THERMOLYX_PROJECT_VERSION in CMakeLists.txt, which every
# binary and package takes.
set -euo pipefail
version=$(sed -n 's/^set(THERMOLYX_PROJECT_VERSION \([0-9.]*\))$/\1/p' "$(dirname "$0")/../CMakeLists.txt")
if [ -z "$version" ]; then
    echo "no set(THERMOLYX_PROJECT_VERSION ...) line in CMakeLists.txt" >&2
    exit 1
fi
echo "$version"

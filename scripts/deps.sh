#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev libbullet-dev
  # HTTP GETs of the connectivity probe and the remote configuration.
  libcurl4-openssl-dev
  # The desktop game: SDL2, the GL loader, image reading and writing, the interface font, Mesa's OpenGL for X
  # (GLX and the software renderer, enough for a machine without a GPU), and Xvfb (with xvfb-run) for the
  # window tests (xdotool resizes a window there).
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libgl1 libglx-mesa0 libgl1-mesa-dri xvfb xauth xdotool
  # The interop test of the location files: a C# peer on Mono's .NET binary formatter.
  mono-mcs mono-runtime
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q || true
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

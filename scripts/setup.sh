#!/usr/bin/env bash
# Installs what building, running and testing Ardemix needs on Debian 12.
# Idempotent: asks apt only for packages that are missing, and only then
# refreshes the package lists. Works as root without sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libjpeg62-turbo-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
  locales xdg-utils tidy fonts-wine fonts-dejavu-core help2man
  clang libclang-rt-14-dev imagemagick librsvg2-bin python3
  xvfb xdotool libsm-dev libice-dev poppler-utils dbus-daemon dbus-bin at-spi2-core
  libreoffice-calc
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The formatter and the CLI are tested under French too.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  echo "setup: generating fr_FR.UTF-8"
  if ! grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'fr_FR.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen >/dev/null
fi

#!/usr/bin/env bash
# Builds quorvel.exe, the release zip and the MSI twice, in two build folders and one
# after the other, and checks that both builds give the same bytes. Prints the SHA-256
# sums that an administrator compares with those of a download. (A release signed
# with a certificate is not compared: a signature carries the time it was made.)
#   scripts/reproducible.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
version=$(sed -n 's/^project(Quorvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

sums=()
for name in first second; do
  dir="$root/build/reproducible-$name"
  rm -rf "$dir"
  cmake --preset windows -B "$dir" -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_SIGN_PFX= >/dev/null
  cmake --build "$dir" -j "$jobs" --target package >/dev/null
  sums+=("$(cd "$dir" && sha256sum bin/quorvel.exe "Quorvel-$version-win64.zip" "Quorvel-$version-win64.msi")")
  echo "$name build ($dir):"
  printf '%s\n' "${sums[-1]}" | sed 's/^/  /'
done
if [ "$(printf '%s\n' "${sums[0]}" | cut -d' ' -f1)" = "$(printf '%s\n' "${sums[1]}" | cut -d' ' -f1)" ]; then
  echo "reproducible: both builds gave byte-identical quorvel.exe, zip and MSI"
else
  echo "NOT reproducible: the builds differ" >&2
  exit 1
fi

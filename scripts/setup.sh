#!/usr/bin/env bash
# Installs every Debian package the project needs, and fetches the source
# packages the DLL's Vorbis decoder is built from; quick when all are there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
mapfile -t wanted < <(grep -v '^#' "$here/packages.txt" | sed '/^$/d')

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The sources the DLL's Vorbis decoder is built from, into the build folder.
fetch_sources() { bash "$here/decoder-sources.sh" "${DRVCAP_BUILD:-$top/build}"; }
[ ${#missing[@]} -eq 0 ] && { fetch_sources; exit 0; }

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fetch_sources

#!/usr/bin/env bash
# Fetches the source packages of the Ogg and Vorbis libraries that the DLL's
# decoder is cross-built from, at the versions of the installed -dev
# packages the native build links, into BUILD/decoder-sources/. apt runs
# with a configuration of its own there (a sources list of deb-src lines for
# the suites this machine uses, its own lists, cache and state), so the
# machine's apt set-up is left as it is; apt checks the downloads against
# the signed release files. Quick when the sources are already there.
#
# usage: scripts/decoder-sources.sh [BUILD]   (default: DRVCAP_BUILD or build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-${DRVCAP_BUILD:-$top/build}}/decoder-sources
packages=(libogg:libogg-dev libvorbis:libvorbis-dev)

# The source version behind an installed binary package.
source_version() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null
}

wanted=()
for entry in "${packages[@]}"; do
  src=${entry%%:*} bin=${entry#*:}
  version=$(source_version "$bin") || { echo "decoder-sources: $bin is not installed (scripts/setup.sh)" >&2; exit 1; }
  [ -f "$out/$src.version" ] && [ "$(cat "$out/$src.version")" = "$version" ] && continue
  wanted+=("$src=$version")
done
[ ${#wanted[@]} -eq 0 ] && exit 0

apt_dir=$out/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
# deb-src lines for every suite and component the machine's binary lists come from.
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
  sort -u | while read -r uri suite component; do
    echo "deb-src $uri $suite $component"
  done >"$apt_dir/sources.list"
apt_options=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts"
  -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)")
apt-get "${apt_options[@]}" -qq update
for spec in "${wanted[@]}"; do
  src=${spec%%=*} version=${spec#*=}
  rm -rf "${out:?}/$src" "$out/work"
  mkdir -p "$out/work"
  (cd "$out/work" && apt-get "${apt_options[@]}" -qq source "$spec" >/dev/null)
  dir=$(find "$out/work" -mindepth 1 -maxdepth 1 -type d -name "$src-*" | head -1)
  [ -n "$dir" ] || { echo "decoder-sources: $spec did not unpack" >&2; exit 1; }
  mv "$dir" "$out/$src"
  rm -rf "$out/work"
  echo "$version" >"$out/$src.version"
  echo "decoder-sources: $src $version in $out/$src"
done

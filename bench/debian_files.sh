# Sourced by the benchmarks that measure on files Debian packages ship:
# fetches a package's .deb into a store once and takes single files out of
# it, kept only when their sha256 matches the list's.

# fetch_deb STORE PACKAGE VERSION: the package's .deb in STORE/debs (the
# listed version, else the current one); empty when it cannot be had.
fetch_deb() {
  local store=$1 package=$2 version=$3 deb
  mkdir -p "$store/debs"
  deb=$(ls "$store/debs/${package}_"*.deb 2>/dev/null | head -1 || true)
  if [ -z "$deb" ]; then
    (cd "$store/debs" && { apt-get download "$package=$version" >/dev/null 2>&1 ||
      apt-get download "$package" >/dev/null 2>&1; }) || true
    deb=$(ls "$store/debs/${package}_"*.deb 2>/dev/null | head -1 || true)
  fi
  echo "$deb"
}

# fetch_file STORE NAME PACKAGE VERSION PATH SHA256: STORE/NAME, the file
# at PATH in the package (gunzipped when PATH ends in .gz); false when it
# cannot be had with that sha256.
fetch_file() {
  local store=$1 name=$2 package=$3 version=$4 path=$5 sum=$6 deb
  local file=$store/$name
  if [ -f "$file" ] && [ "$(sha256sum "$file" | cut -d' ' -f1)" = "$sum" ]; then return 0; fi
  deb=$(fetch_deb "$store" "$package" "$version")
  [ -n "$deb" ] || return 1
  if [[ $path == *.gz ]]; then
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$path" | gzip -dc >"$file.part" 2>/dev/null || true
  else
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ".$path" >"$file.part" 2>/dev/null || true
  fi
  if [ "$(sha256sum "$file.part" | cut -d' ' -f1)" = "$sum" ]; then
    mv "$file.part" "$file"
  else
    rm -f "$file.part"
    return 1
  fi
}

# each_listed LIST STORE MEASURE: fetches every file of LIST (the shared
# lists' columns: name, package, version, path, format, size, sha256) into
# STORE and runs MEASURE NAME FORMAT FILE for each; says which could not be
# had, and counts into listed_fetched and listed_missing.
each_listed() {
  local list=$1 store=$2 measure=$3 name package version path format size sum
  listed_fetched=0 listed_missing=0
  while IFS=$'\t' read -r name package version path format size sum; do
    [ "$name" = filename ] && continue
    if ! fetch_file "$store" "$name" "$package" "$version" "$path" "$sum"; then
      echo "$name: could not fetch $package $version" >&2
      listed_missing=$((listed_missing + 1))
      continue
    fi
    listed_fetched=$((listed_fetched + 1))
    "$measure" "$name" "$format" "$store/$name"
  done <"$list"
}

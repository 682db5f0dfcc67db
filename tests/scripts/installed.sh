#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the prefix elsewhere and starts the installed game by name
# from a third folder: it must find its own data there, reach the menu and quit cleanly. Then the same for the
# .deb package, unpacked, whose dependencies must name the libraries the game links.
# installed.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cat > "$root/script.txt" <<'SCRIPT'
wait-scene mainMenu 10
expect-save cars.0.id 0
quit
SCRIPT
mkdir -p "$root/elsewhere"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$root/config

# check_installed PREFIX NAME: the files are there and `rushlane` started through PATH reads PREFIX's data.
check_installed() {
  local prefix=$1 data=$root/data-$2
  for f in bin/rushlane share/rushlane/cars.json share/rushlane/Localization.json \
           share/applications/rushlane.desktop share/icons/hicolor/scalable/apps/rushlane.svg \
           share/icons/hicolor/48x48/apps/rushlane.png share/icons/hicolor/256x256/apps/rushlane.png; do
    [ -s "$prefix/$f" ] || { echo "$2: not installed: $f"; exit 1; }
  done
  grep -qx 'Exec=rushlane' "$prefix/share/applications/rushlane.desktop" ||
    { echo "$2: the menu entry does not start rushlane"; exit 1; }
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/rushlane.desktop"
  fi
  (cd "$root/elsewhere" &&
     PATH="$prefix/bin:$PATH" timeout -s KILL 60 rushlane --headless --data-dir "$data" --script "$root/script.txt")
  grep -qF "Game data read from $prefix/share/rushlane" "$data/log.txt" || {
    echo "$2: the installed game did not read its installed data:"
    grep -F "Game data read from" "$data/log.txt" || true
    exit 1
  }
}

cmake --install "$build" --prefix "$root/first/usr" >/dev/null
mkdir -p "$root/moved"
mv "$root/first/usr" "$root/moved/usr"
check_installed "$root/moved/usr" install

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$root/package" >/dev/null
  deb=$(ls "$root"/package/rushlane_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libepoxy0 libbullet fonts-dejavu-core; do
    case "$depends" in *"$lib"*) ;; *) echo "deb: Depends lacks $lib: $depends"; exit 1 ;; esac
  done
  dpkg-deb -x "$deb" "$root/deb"
  check_installed "$root/deb/usr" deb
fi

# Sourced by the run and test scripts: a Wine prefix and an X display of the
# project's own, so runs never touch the user's ~/.wine or their desktop.
#
#   drvcap_wine_up [fresh]   prefix (made once, then reused) and a display;
#                            "fresh" starts an Xvfb even when DISPLAY is set
#   drvcap_wine_down         stops this prefix's wineserver and our Xvfb
#
# Exports WINEPREFIX, WINEARCH, WINEDEBUG and DISPLAY.

drvcap_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${DRVCAP_BUILD:=$drvcap_top/build}"
export DRVCAP_BUILD
export WINEPREFIX="$DRVCAP_BUILD/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
drvcap_xvfb_pid=

# Xvfb on the first display number that has neither a lock nor a socket.
# Two runs starting together may pick the same number; the one whose Xvfb
# loses the lock moves on to the next.
drvcap_start_display() {
  local n=90 i
  while [ "$n" -lt 190 ]; do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    drvcap_xvfb_pid=$!
    export DISPLAY=":$n"
    for i in $(seq 100); do
      kill -0 "$drvcap_xvfb_pid" 2>/dev/null || break
      xdpyinfo >/dev/null 2>&1 && kill -0 "$drvcap_xvfb_pid" 2>/dev/null && return 0
      sleep 0.05
    done
    kill "$drvcap_xvfb_pid" 2>/dev/null || true
    wait "$drvcap_xvfb_pid" 2>/dev/null || true
    n=$((n + 1))
  done
  echo "wine-env: Xvfb did not start" >&2
  return 1
}

# Without a window manager, Wine waits about 2 s for one on every hide or
# destroy of a managed window; unmanaged windows close at once.  A crash
# prints its backtrace instead of waiting for someone to close a dialog.
# The bitmap "MS Sans Serif" gives the dialog units the layout is drawn for
# (6 x 13); Wine's default substitute is wider.  The stamp names the version
# of these settings, so an older prefix is brought up to date.
drvcap_make_prefix() {
  local stamp="$WINEPREFIX/.drvcap-prefix-2"
  [ -f "$stamp" ] && return 0
  mkdir -p "$WINEPREFIX"
  # No Mono or Gecko installer prompts while the prefix is made.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  cp /usr/share/wine/fonts/sserife*.fon "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -w
  touch "$stamp"
}

drvcap_wine_up() {
  if [ -z "${DISPLAY:-}" ] || [ "${1:-}" = fresh ]; then
    drvcap_start_display || return 1
  fi
  drvcap_make_prefix
}

drvcap_wine_down() {
  wineserver -k 2>/dev/null || true
  if [ -n "$drvcap_xvfb_pid" ]; then
    kill "$drvcap_xvfb_pid" 2>/dev/null || true
    wait "$drvcap_xvfb_pid" 2>/dev/null || true
    drvcap_xvfb_pid=
  fi
}

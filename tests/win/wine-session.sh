#!/bin/sh
# Runs the Windows tests under Wine in a throw-away prefix of their own.
#
#   wine-session.sh PREFIX LOADER WINESERVER boot
#   wine-session.sh PREFIX LOADER WINESERVER run PROGRAM FILTER...
#   wine-session.sh PREFIX LOADER WINESERVER remove
#
# boot makes a new 64-bit prefix at PREFIX; remove ends its session and
# deletes it. LOADER is the Wine loader of the programs' processor.
# run runs PROGRAM once for each GoogleTest FILTER, each time in a session of
# its own: Wine's service manager stops the drivers and completes pending
# service deletions only when a session ends, after its last program, so a
# run waits for that end before the next one begins. A session whose service
# manager never answered runs its filter once more, in a new session.
set -eu

prefix=$1 loader=$2 wineserver=$3 action=$4
shift 4

case $prefix in
  */wineprefix) ;;
  *) echo "refusing to use '$prefix' as a throw-away prefix" >&2; exit 2 ;;
esac

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer: the tests need neither. A test may add its
# own overrides; Wine reads them only from the environment a session's
# programs start with.
export WINEDLLOVERRIDES="mscoree,mshtml=${LPT_WINE_DLL_OVERRIDES:+;$LPT_WINE_DLL_OVERRIDES}"
unset DISPLAY WAYLAND_DISPLAY

# Waits until no server of the prefix is left. A Wine process caught
# starting as the last server went may start a server of its own, so a
# session counts as ended only when, a moment after the wait, no server
# answers (-k0 only asks whether one is there).
end_session() {
  for _ in 1 2 3 4 5; do
    "$wineserver" -w 2>/dev/null || true
    sleep 0.5
    "$wineserver" -k0 2>/dev/null || return 0
  done
}

case $action in
  boot)
    [ -d "$prefix" ] && { "$wineserver" -k 2>/dev/null || true; rm -rf "$prefix"; }
    # A 64-bit prefix whatever the loader: 32-bit programs run in it as
    # they do on 64-bit Windows.
    WINEARCH=win64 "$loader" wineboot -i >/dev/null 2>&1
    end_session
    test -f "$prefix/system.reg"
    ;;
  remove)
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$prefix"
    ;;
  run)
    program=$1
    shift
    test -f "$prefix/system.reg" || { echo "no prefix at $prefix: run the boot step first" >&2; exit 2; }
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    for filter in "$@"; do
      attempt=1
      while :; do
        echo "=== session: $filter"
        # A program left behind by the last session may have started a
        # server of its own: a session begins only when none is running.
        end_session
        status=0
        "$loader" "$program" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
        cat "$log"
        end_session
        # Once in a while Wine starts a session whose service manager never
        # answers (the tests say so in these words). That is Wine's fault,
        # not the code's: such a session runs its filter once more, and says
        # so. Any other failure, or a second one, fails the test.
        if [ "$status" -ne 0 ] && [ "$attempt" -eq 1 ] &&
          grep -q 'the service manager did not answer' "$log"; then
          echo "=== the session had no service manager: $filter runs again in a new session"
          attempt=2
          continue
        fi
        break
      done
      [ "$status" -eq 0 ] || exit "$status"
      # A filter that matched nothing passes in GoogleTest: not here.
      grep -q '^\[  PASSED  \] [1-9]' "$log" || { echo "no test matched $filter" >&2; exit 1; }
    done
    ;;
  *)
    echo "unknown action '$action'" >&2
    exit 2
    ;;
esac

# Sourced by the scripts that run a Windows program under Wine on a virtual
# display of their own (scripts/bench-windows.sh,
# tests/win/program-under-wine.sh).
#
#   start_own_display
#
# Starts Xvfb on the first free display number from 90 on, exports DISPLAY
# for it, sets xvfb_pid to its process (for the caller to stop) and waits up
# to 10 s for it to answer.
start_own_display() {
  local number=90
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:$number
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done
}

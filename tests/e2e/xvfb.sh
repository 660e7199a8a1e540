#!/usr/bin/env bash
# Starts or stops the one Xvfb desktop that every end-to-end test shares.
# display is ":N" for that display, or "free" for the first one no other server holds (so two test
# runs on one machine do not meet); either way the display taken is written to state/display, where
# the test program reads it.
set -u
cmd=$1 display=$2 state=$3
mkdir -p "$state"
pidfile=$state/xvfb.pid
case "$cmd" in
start)
  if [[ -f $pidfile ]] && kill -0 "$(cat "$pidfile")" 2>/dev/null && [[ -s $state/display ]]; then exit 0; fi
  rm -f "$state/display"
  if [[ $display == free ]]; then
    # The server picks a free display itself and writes its number once it accepts clients.
    rm -f "$state/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$state/displayfd" \
      >"$state/xvfb.log" 2>&1 &
  else
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$state/xvfb.log" 2>&1 &
  fi
  pid=$!
  echo $pid >"$pidfile"
  for _ in $(seq 1 100); do
    if ! kill -0 $pid 2>/dev/null; then break; fi
    up=
    if [[ $display == free ]]; then
      # The number comes once the server listens (such a server writes no lock file).
      number=$(tr -dc 0-9 <"$state/displayfd")
      [[ -n $number ]] && display=:$number up=1
    elif [[ -e /tmp/.X11-unix/X${display#:} ]] &&
      [[ "$(tr -d ' ' </tmp/.X${display#:}-lock 2>/dev/null)" == "$pid" ]]; then
      # A socket or lock left by a server that died long ago proves nothing: the server is up when
      # the lock names this one and its socket is there.
      up=1
    fi
    if [[ -n $up ]]; then
      echo "$display" >"$state/display"
      echo "Xvfb runs on $display"
      exit 0
    fi
    sleep 0.1
  done
  echo "Xvfb did not start on $display:"; cat "$state/xvfb.log"; exit 1
  ;;
stop)
  [[ -f $pidfile ]] && kill "$(cat "$pidfile")" 2>/dev/null
  rm -f "$pidfile" "$state/display" "$state/displayfd"
  exit 0
  ;;
esac
exit 2

#!/usr/bin/env bash
# Starts or stops the one Xvfb desktop that every end-to-end test shares.
set -u
cmd=$1 display=$2 state=$3
mkdir -p "$state"
pidfile=$state/xvfb.pid
case "$cmd" in
start)
  if [[ -f $pidfile ]] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then exit 0; fi
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$state/xvfb.log" 2>&1 &
  pid=$!
  echo $pid >"$pidfile"
  # A socket or lock left by a server that died long ago proves nothing: the server is up when the
  # lock names this one and its socket is there.
  for _ in $(seq 1 100); do
    if ! kill -0 $pid 2>/dev/null; then break; fi
    if [[ -e /tmp/.X11-unix/X${display#:} ]] && [[ "$(tr -d ' ' </tmp/.X${display#:}-lock 2>/dev/null)" == "$pid" ]]; then
      exit 0
    fi
    sleep 0.1
  done
  echo "Xvfb did not start on $display:"; cat "$state/xvfb.log"; exit 1
  ;;
stop)
  [[ -f $pidfile ]] && kill "$(cat "$pidfile")" 2>/dev/null
  rm -f "$pidfile"
  exit 0
  ;;
esac
exit 2

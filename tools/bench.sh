#!/usr/bin/env bash
# Builds everything, then runs the benchmarks: container decoding natively and under
# Wine, and the host's frame-loop schedule under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VELMORA_BUILD:-$top/build}
bash "$top/tools/build.sh"
echo "== native (build machine) =="
"$build/win/native/bin/ncmp_bench"
echo "== Windows build under Wine =="
"$top/tools/wine-run.sh" "$build/win/wine" "$build/win/bin/ncmp_bench.exe"
echo "== frame loop schedule under Wine (10 s per row) =="
"$top/tools/wine-run.sh" "$build/win/wine" "$build/win/bin/frame_bench.exe" "${FRAME_BENCH_SECONDS:-10}"

# Game server load: the server harness under Wine, then a plain native relay with the same
# framing, each driven by the native load generator (one socket per member, relay to all
# at 60 Hz, 64-byte data). NET_BENCH_SECONDS and NET_BENCH_MEMBERS change the run.
echo "== game server under Wine beside a plain relay (relay to all, 60 Hz, 64-byte data) =="
(
  set -euo pipefail
  native=$build/win/native/bin
  seconds=${NET_BENCH_SECONDS:-10}
  read -r -a counts <<<"${NET_BENCH_MEMBERS:-2 8 32 64}"
  key=velmora-bench
  work=$(mktemp -d)
  srv_pid='' srv_fd='' relay_pid='' relay_fd='' gen_pid=''

  # The generator runs as a waited job, so that a signal reaches the trap at once.
  generate() {
    local out=$1
    shift
    "$native/net_load_bench" run "$@" >"$work/gen.txt" &
    gen_pid=$!
    wait "$gen_pid"
    gen_pid=''
    cat "$work/gen.txt"
    cat "$work/gen.txt" >>"$work/$out"
  }

  # Asks a background program to stop on its stdin, then ends its process group if
  # it has not gone within the bound (setsid gave it a group of its own).
  stop_bg() {
    local pid=$1 fd=$2 bound=$3
    [ -n "$pid" ] || return 0
    if [ -n "$fd" ]; then
      { echo stop >&"$fd"; } 2>/dev/null || true
      eval "exec $fd>&-"
    fi
    for _ in $(seq $((bound * 10))); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "net bench: pid $pid did not stop, ending it" >&2
      kill -TERM -- "-$pid" 2>/dev/null || true
      sleep 1
      kill -KILL -- "-$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  }
  cleanup() {
    [ -z "$gen_pid" ] || { kill "$gen_pid" 2>/dev/null; wait "$gen_pid" 2>/dev/null; } || true
    stop_bg "$srv_pid" "$srv_fd" 30
    srv_pid='' srv_fd=''
    stop_bg "$relay_pid" "$relay_fd" 5
    relay_pid='' relay_fd=''
    rm -rf "$work"
  }
  trap cleanup EXIT
  trap 'exit 130' INT TERM

  # Waits for the "ready PORT" line; prints the port.
  await_ready() {
    local pid=$1 out=$2 bound=$3 port
    for _ in $(seq $((bound * 10))); do
      port=$(tr -d '\r' <"$out" | awk '$1 == "ready" { print $2; exit }')
      [ -n "$port" ] && { echo "$port"; return 0; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "net bench: no ready line from pid $pid" >&2
    cat "$out" "$out.err" >&2 2>/dev/null || true
    return 1
  }

  # A fresh server per member count, so that one row's backlog never spills into the next.
  : >"$work/server.txt"
  for n in "${counts[@]}"; do
    port=$("$native/net_load_bench" free-port)
    rm -f "$work/srv.in"
    mkfifo "$work/srv.in"
    setsid "$top/tools/wine-run.sh" "$build/win/wine" "$build/win/bin/qzgs_harness.exe" "$port" "$key" \
      <"$work/srv.in" >"$work/srv.out" 2>"$work/srv.out.err" &
    srv_pid=$!
    exec {srv_fd}>"$work/srv.in"
    await_ready "$srv_pid" "$work/srv.out" 120 >/dev/null
    echo "server harness ready on port $port; $n members for ${seconds} s"
    generate server.txt "$port" "$key" "$seconds" "$n"
    stop_bg "$srv_pid" "$srv_fd" 30
    srv_pid='' srv_fd=''
  done

  mkfifo "$work/relay.in"
  setsid "$native/net_plain_relay" 0 <"$work/relay.in" >"$work/relay.out" 2>"$work/relay.out.err" &
  relay_pid=$!
  exec {relay_fd}>"$work/relay.in"
  rport=$(await_ready "$relay_pid" "$work/relay.out" 10)
  echo "plain relay ready on port $rport"
  : >"$work/plain.txt"
  generate plain.txt "$rport" "$key" "$seconds" "${counts[@]}" --plain
  stop_bg "$relay_pid" "$relay_fd" 5
  relay_pid='' relay_fd=''

  "$native/net_load_bench" compare "$work/server.txt" "$work/plain.txt"
)

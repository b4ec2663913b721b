#!/usr/bin/env bash
# `serve` of the Windows program under Wine, driven with curl from Linux:
# start, serve the page, cut ranges, refuse foreign hosts, answer beside slow
# connections, pick up a change and an editor's rename-save, answer 404
# elsewhere, refuse a port in use, stop on Ctrl-C with status 0.
#
#   serve_wine_e2e.sh WINE PROGRAM.exe SAMPLE_DIR
set -euo pipefail
set -m  # the server gets its own process group, and with it Ctrl-C (SIGINT)

wine="$1" program="$2" sample="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/vellumo-serve-wine.XXXXXX")"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- server stdout" >&2
  cat "$work/out.txt" >&2 || true
  echo "--- server stderr" >&2
  cat "$work/err.txt" >&2 || true
  exit 1
}

# Waits up to 60 s (Wine starts slowly) for a condition given as a command.
wait_for() {
  local what="$1"
  shift
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

cp -r "$sample" "$work/project"
cd "$work"

"$wine" "$program" serve project --port 0 >out.txt 2>err.txt &
server_pid=$!
wait_for "the Serving line" grep -q '^Serving http://127\.0\.0\.1:[0-9]*/' out.txt
[ "$(wc -l <out.txt)" -eq 1 ] || fail "more than one line on standard output"
url="$(sed -n 's|^Serving \(http://127\.0\.0\.1:[0-9]*/\)\r\{0,1\}$|\1|p' out.txt)"
[ -n "$url" ] || fail "no address in: $(cat out.txt)"
port="${url##*:}"
port="${port%/}"

page() { curl -fsS --max-time 10 "$url"; }
status_of() { curl -s --path-as-is -o /dev/null -w '%{http_code}' --max-time 10 "$url$1"; }
# The whole page is read before it is searched: with pipefail, `grep -q`
# leaving early would fail curl's write and so the check, at random.
page_has() {
  local body
  body="$(page)" || return 1
  [[ "$body" == *"$1"* ]]
}

page_has "SIDECAR Capability Demonstration" || fail "the first page lacks the title"
page_has "/events" || fail "the served page lacks the live script"

# The event stream opens with its retry interval and the latest build.
events="$(curl -s -N --max-time 3 "${url}events" || true)"
case "$events" in
  "retry: 1000"*"event: page"*) ;;
  *) fail "unexpected event stream: $events" ;;
esac

for path in nope ../input.vlm SIDECAR/sidecar.yaml input.vlm; do
  [ "$(status_of "$path")" = 404 ] || fail "/$path did not answer 404"
done

# A range is cut at the page's end, one past it is not satisfiable, several get the whole page.
size="$(page | wc -c)"
head_of() { curl -s -o /dev/null -D - --max-time 10 "$@" "$url" | tr -d '\r'; }
head_of -H 'Range: bytes=0-99999999' | grep -qx "Content-Range: bytes 0-$((size - 1))/$size" ||
  fail "a huge range was not cut at the page's end"
head_of -H "Range: bytes=$size-" | grep -q '^HTTP/1.1 416' || fail "a range past the end did not answer 416"
head_of -H "Range: bytes=$size-" | grep -qx "Content-Range: bytes \*/$size" || fail "416 without Content-Range"
head_of -H 'Range: bytes=0-9,0-9,0-9' | grep -q '^HTTP/1.1 200' || fail "several ranges did not get the page"

# Only addresses, localhost and allowed names are answered.
host_status() { curl -s -o /dev/null -w '%{http_code}' --max-time 10 -H "Host: $1" "$url"; }
[ "$(host_status attacker.rebind.example)" = 403 ] || fail "a foreign Host was answered"
[ "$(host_status "localhost:$port")" = 200 ] || fail "localhost was refused"

# Connections that trickle their head hold no request thread: the page is answered meanwhile.
slow_pids=()
for _ in $(seq 20); do
  (printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n'; for _ in $(seq 8); do sleep 0.5; printf 'X-Slow: 1\r\n'; done) |
    curl -s --max-time 10 -o /dev/null "telnet://127.0.0.1:$port" &
  slow_pids+=($!)
done
sleep 1
page_has "SIDECAR Capability Demonstration" || fail "the page was not answered beside slow connections"
# Their heads run out of time: the server ends them within a few seconds.
wait "${slow_pids[@]}" || true

# A change of the source is picked up without any request for it.
sed -i 's/The source text stays simple\./Wine preview marker one./' project/input.vlm
wait_for "the changed paragraph" page_has "Wine preview marker one."

# An editor's save: a new file renamed over the source.
sed 's/Wine preview marker one\./Wine preview marker two./' project/input.vlm >project/.input.vlm.swp
mv project/.input.vlm.swp project/input.vlm
wait_for "the renamed-over source" page_has "Wine preview marker two."

# A second server on the same port fails with one report and status 1.
set +e
"$wine" "$program" serve project --port "$port" >second-out.txt 2>second-err.txt
second_status=$?
set -e
[ "$second_status" -eq 1 ] || fail "a second server on port $port exited with $second_status"
grep -q "^Error: failed to listen on 127.0.0.1:$port" second-err.txt ||
  fail "unexpected report of the second server: $(cat second-err.txt)"
[ ! -s second-out.txt ] || fail "the second server printed: $(cat second-out.txt)"

# Ctrl-C ends the server with status 0.
kill -INT "$server_pid"
set +e
wait "$server_pid"
status=$?
set -e
server_pid=""
[ "$status" -eq 0 ] || fail "the server exited with $status after Ctrl-C"
echo "serve under Wine: start, ranges, hosts, slow connections, change, rename-save, 404, port in use and Ctrl-C passed"

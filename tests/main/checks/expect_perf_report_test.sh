#!/bin/sh
# expect_perf_report_test.sh SCRIPT
# Runs the performance report's judgement on reports made here: a complete
# one, and copies with one fault each. Every case names the mode, the edit
# (a sed script) and whether the judgement must pass.
script="$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/perf-report-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

entry() {
  printf '[%s] %s s, display 60 Hz\n' "$1" "$2"
  printf '  display frames: n=%s p50=16.7 p95=17.1 p99=18.0 max=20.2 ms; late 0, missed vsyncs 0\n' "$3"
  printf '  map frames:     n=100 p50=16.7 p95=17.1 p99=18.0 max=20.2 ms, 30.0 fps\n'
  printf '  map encode:     n=101 p50=2.0 p95=3.0 p99=4.0 max=5.0 ms\n'
  printf '  model changes:  1.0/s\n'
  printf '  main thread busy: 120 ms/s; passes n=300 p50=0.2 p95=1.0 p99=2.0 max=3.0 ms\n'
  printf '  main thread CPU: 150 ms/s\n'
}
{
  echo "map: Scenario Main, 18 objects, 1 models; window 1920x1170, map view 1200x900"
  entry idle 3.0 179
  entry pan 4.0 239
  echo "  camera moved 120 units"
  entry brush 3.0 179
  echo "  stroke: the ground changed 40 times while dragging, 4 of 16 chunks built again, one undo step (1); note: "
  entry paint 3.1 180
  echo "  stroke with TESnow01: the ground changed 30 times while dragging, the terrain texture uploaded 2 times, the release (blends, one step) shown after 40 ms, 4 of 16 chunks built again, one undo step (1); note: "
  entry "map list" 4.0 239
  echo "  scrolled 2880 pt (of 6120)"
  entry "object table" 4.0 240
  echo "  scrolled 2880 pt (of 47000)"
} >"$work/good.txt"

failed=0
run_case() {
  mode="$1" edit="$2" expected="$3" exits="$4"
  sed "$edit" "$work/good.txt" >"$work/case.txt"
  "$script" "$mode" "$work/report.txt" sh -c 'cp "$1" "$2"; exit "$3"' copy "$work/case.txt" "$work/report.txt" \
    "$exits" >"$work/out.txt" 2>&1
  got=$?
  if { [ "$expected" = pass ] && [ "$got" -ne 0 ]; } || { [ "$expected" = fail ] && [ "$got" -eq 0 ]; }; then
    echo "FAIL  mode '$mode', edit '$edit', exit $exits: expected the judgement to $expected"
    tail -n 3 "$work/out.txt"
    failed=1
  else
    verdict=passes
    [ "$expected" = fail ] && verdict=fails
    echo "ok    mode '$mode', edit '$edit', exit $exits: $verdict ($(tail -n 1 "$work/out.txt"))"
  fi
}

# mode | sed edit | expected | program's exit status
while IFS='|' read -r mode edit expected exits; do
  [ -z "$mode" ] && continue
  run_case "$mode" "$edit" "$expected" "$exits"
done <<'EOF'
none|p|pass|0
none|p|fail|1
none|s/^  scrolled 2880 pt (of 6120)/  scrolled 0 pt (of 6120)/|fail|0
none|s/^  scrolled 2880 pt (of 47000)/  scrolled 0 pt (of 0)/|fail|0
none|s/^  scrolled 2880 pt (of 6120)/  scrolled 2880 pt (of 1000)/|fail|0
none|/^  scrolled 2880 pt (of 47000)/d|fail|0
none|/^\[paint\]/,/^  main thread CPU/d|fail|0
none|s/^\[map list\] 4.0 s/[map list] 0.0 s/|fail|0
none|s/^\[brush\] 3.0 s/[brush] 2.9 s/|fail|0
none|/^\[pan\]/,/^  display/s/n=239 .*;/none;/|fail|0
none|s/^  main thread CPU: 150 ms\/s/ok    a check/|fail|0
none|s/^\[brush\]/[X]/;s/^\[paint\]/[brush]/;s/^\[X\]/[paint]/|fail|0
map list,object table|s/^  scrolled 2880 pt (of [0-9]*)/  scrolled 0 pt (of -300)/|pass|0
map list,object table|s/^  scrolled 2880 pt (of 6120)/  scrolled 0 pt (of -300)/|fail|0
map list,object table|s/^  scrolled 2880 pt (of [0-9]*)/  scrolled 0 pt (of 40)/|fail|0
map list,object table|s/^  scrolled 2880 pt (of [0-9]*)/  scrolled 0 pt (of 0)/|fail|0
map list|s/^  scrolled 2880 pt (of 6120)/  scrolled 0 pt (of -300)/|pass|0
map list|s/^  scrolled 2880 pt (of [0-9]*)/  scrolled 0 pt (of -300)/|fail|0
map list|s/^  scrolled 2880 pt (of 6120)/  scrolled 0 pt (of -300)/;s/^\[idle\] 3.0/[idle] 1.0/|fail|0
pan|s/^  scrolled 2880 pt (of 6120)/  scrolled 0 pt (of -300)/|fail|0
none|/^\[idle\]/,/^  main thread CPU/s/^  main thread busy: 120 ms/  main thread busy: 0 ms/|pass|0
none|/^\[pan\]/,/^  main thread CPU/s/^  main thread busy: 120 ms/  main thread busy: 0 ms/|fail|0
none|/^\[brush\]/,/^  main thread CPU/s/^  main thread busy: 120 ms/  main thread busy: 20 ms/|fail|0
none|/^\[paint\]/,/^  main thread CPU/s/^  main thread busy: 120 ms/  main thread busy: 1500 ms/|fail|0
none|/^\[paint\]/,/^  main thread CPU/s/^  main thread busy: 120 ms/  main thread busy: 75 ms/|pass|0
none|/^\[pan\]/,/^  main thread CPU/{/^  main thread CPU/d}|fail|0
EOF
exit $failed

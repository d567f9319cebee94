#!/bin/sh
# expect_perf_report.sh STILL REPORT PROGRAM [ARGS...]
# The performance scenario ends with status 0, its report holds no pass or
# fail lines, and one entry for each phase, in order and timed: its heading
# gives at least the phase's length and it counted display frames. The map
# list and the object table phases scrolled: more than 0 points, at most the
# total their "scrolled" line gives. The moving phases (pan, brush, paint)
# kept the main thread busy: more than 0 ms/s, at most the phase's length
# (1000 ms/s, a little over for rounding), and at least half its CPU time
# (the thread's CPU time falls inside the busy passes but for the little the
# loop spends between its sleeps and the events), so a drawing regression or
# a pass that misses the frames shows.
# STILL is "none", or the scrolling phases (comma-separated) that must have
# scrolled nothing, their total below 0 (the list is shorter than its view):
# the negative control on a game whose lists fit, the rest judged as above.
still="$1"
report="$2"
shift 2
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
cat "$report" 2>/dev/null
if [ "$status" -ne 0 ]; then
  echo "expected exit status 0, got $status"
  exit 1
fi
if grep -q '^ok    \|^FAIL  ' "$report"; then
  echo "a measurement has no checks"
  exit 1
fi
problems=$(awk -v still="$still" '
  BEGIN {
    phases = split("idle,pan,brush,paint,map list,object table", order, ",")
    split("3,4,3,3,4,4", lasting, ",")
    for (i = 1; i <= phases; i++) seconds_of[order[i]] = lasting[i]
    scrolling["map list"] = 1
    scrolling["object table"] = 1
    moving["pan"] = 1
    moving["brush"] = 1
    moving["paint"] = 1
    if (still != "none") {
      named = split(still, list, ",")
      for (i = 1; i <= named; i++) {
        if (!(list[i] in scrolling)) print "STILL names " list[i] ", which is no scrolling phase"
        quiet[list[i]] = 1
      }
    }
  }
  /^\[[a-z ]+\] / {
    phase = substr($0, 2, index($0, "]") - 2)
    entry[phase] = ++entries
    split(substr($0, index($0, "]") + 2), words, " ")
    took[phase] = words[1] + 0
    next
  }
  /^  display frames: / { if (phase != "" && $3 ~ /^n=[1-9]/) framed[phase] = 1; next }
  /^  scrolled / { if (phase != "") { moved[phase] = $2 + 0; total[phase] = $5 + 0 }; next }
  /^  main thread busy: / { if (phase != "") busy[phase] = $4 + 0; next }
  /^  main thread CPU: / { if (phase != "") cpu[phase] = $4 + 0; next }
  END {
    last = 0
    for (i = 1; i <= phases; i++) {
      p = order[i]
      if (!(p in entry)) { print "no entry for the phase " p; continue }
      if (entry[p] < last) print "the phase " p " comes out of order"
      last = entry[p]
      if (took[p] < seconds_of[p]) print "the phase " p " was timed over " took[p] " s, not its " seconds_of[p] " s"
      if (!(p in framed)) print "the phase " p " counted no display frames"
      if (p in moving) {
        if (!(p in busy) || !(p in cpu)) {
          print "the phase " p " has no main thread busy or CPU line"
        } else if (busy[p] <= 0) {
          print "the phase " p " kept the main thread busy 0 ms/s (CPU " cpu[p] " ms/s)"
        } else if (busy[p] > 1010) {
          print "the phase " p " kept the main thread busy " busy[p] " ms/s, more than the time that went by"
        } else if (busy[p] < cpu[p] / 2) {
          print "the phase " p " kept the main thread busy " busy[p] " ms/s, less than half its CPU " cpu[p] " ms/s"
        }
      }
      if (!(p in scrolling)) continue
      if (!(p in moved)) { print "the phase " p " has no scrolled line"; continue }
      if (p in quiet) {
        if (moved[p] != 0) print "the phase " p " scrolled " moved[p] " pt, though its list should fit its view"
        if (total[p] >= 0) print "the phase " p " gives a total of " total[p] " pt, though its list is shorter than its view"
      } else if (moved[p] <= 0) {
        print "the phase " p " scrolled nothing (of " total[p] " pt)"
      } else if (moved[p] > total[p]) {
        print "the phase " p " scrolled " moved[p] " pt, more than its total of " total[p] " pt"
      }
    }
  }' "$report")
if [ -n "$problems" ]; then
  echo "$problems"
  exit 1
fi
busy=$(awk '
  /^\[(pan|brush|paint)\] / { phase = substr($0, 2, index($0, "]") - 2); next }
  /^\[/ { phase = ""; next }
  /^  main thread busy: / && phase != "" { line = line sep phase " " $4; sep = ", " }
  /^  main thread CPU: / && phase != "" { line = line "/" $4 }
  END { print line }' "$report")
if [ "$still" = none ]; then
  echo "every phase timed, both lists scrolled; main thread busy/CPU ms/s: $busy"
else
  echo "every phase timed; $still scrolled nothing, as expected; main thread busy/CPU ms/s: $busy"
fi

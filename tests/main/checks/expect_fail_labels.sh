#!/bin/sh
# expect_fail_labels.sh [--stops] [--optional PATTERN]... REPORT LABEL... -- PROGRAM [ARGS...]
# A negative control that must fail exactly the checks named, no other and
# none of them missing: the report's FAIL lines, in their order, carry the
# labels given (each a shell pattern, so a "*" stands for what a run reads
# at the time, such as a count or a position; write "\*", "\?" or "\[" for
# the character itself). A reason line under a FAIL line is not its label.
# The closing line carries the count ("N checks failed", "failed: N" or
# "failures: N") and the exit status is 10 + N (at most 110). With --stops
# the run ends at its last FAIL line instead: nothing but its reason lines
# after it, no closing line, and the same exit status. A FAIL line that is
# not the label due next but matches an --optional pattern may come anywhere
# (a check whose verdict depends on the machine's load, such as a pause
# measured); it counts in the closing line and the exit status all the same.
stops=0
optional=0
while :; do
  case "$1" in
    --stops)
      stops=1
      shift
      ;;
    --optional)
      optional=$((optional + 1))
      eval "optional_$optional=\$2"
      shift 2
      ;;
    *) break ;;
  esac
done
report="$1"
shift
wanted=0
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  wanted=$((wanted + 1))
  eval "want_$wanted=\$1"
  shift
done
if [ "$1" != "--" ] || [ "$wanted" -eq 0 ]; then
  echo "usage: expect_fail_labels.sh [--stops] [--optional PATTERN]... REPORT LABEL... -- PROGRAM [ARGS...]"
  exit 2
fi
shift
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
failures=$(grep -c '^FAIL  ' "$report" 2>/dev/null)
failures=${failures:-0}
wrong=0
at=0
if [ "$failures" -gt 0 ]; then
  while IFS= read -r label; do
    next=$((at + 1))
    if [ "$next" -le "$wanted" ]; then
      eval "want=\$want_$next"
      # shellcheck disable=SC2254 # the label given is a pattern
      case "$label" in
        $want)
          at=$next
          continue
          ;;
      esac
    fi
    allowed=0
    i=0
    while [ "$i" -lt "$optional" ]; do
      i=$((i + 1))
      eval "maybe=\$optional_$i"
      # shellcheck disable=SC2254 # the pattern given
      case "$label" in
        $maybe) allowed=1 ;;
      esac
    done
    [ "$allowed" -eq 1 ] && continue
    at=$next
    if [ "$at" -gt "$wanted" ]; then
      echo "FAIL line $at is not expected: '$label'"
    else
      echo "FAIL line $at is '$label', expected '$want'"
    fi
    wrong=1
  done <<EOF
$(grep '^FAIL  ' "$report" | sed 's/^FAIL  //')
EOF
fi
while [ "$at" -lt "$wanted" ]; do
  at=$((at + 1))
  eval "want=\$want_$at"
  echo "no FAIL line $at, expected '$want'"
  wrong=1
done
if [ "$stops" -eq 1 ]; then
  at=$(grep -n '^FAIL  ' "$report" 2>/dev/null | tail -n 1 | cut -d: -f1)
  after=$(tail -n +"$((${at:-0} + 1))" "$report" 2>/dev/null | grep -c -v '^  ')
  if [ -z "$at" ] || [ "$after" -ne 0 ]; then
    echo "expected the report to stop at its last FAIL line, it goes on:"
    tail -n +"$((${at:-0} + 1))" "$report" 2>/dev/null | grep -v '^  '
    wrong=1
  fi
else
  last=$(tail -n 1 "$report" 2>/dev/null)
  if [ "$last" != "$failures checks failed" ] && [ "$last" != "failed: $failures" ] &&
    [ "$last" != "failures: $failures" ]; then
    echo "expected a closing line with the count $failures, got '$last'"
    wrong=1
  fi
fi
expected=$((10 + (failures > 100 ? 100 : failures)))
if [ "$status" -ne "$expected" ]; then
  echo "expected exit status $expected for $failures failures, got $status"
  wrong=1
fi
if [ "$wrong" -ne 0 ]; then
  echo "the report's FAIL lines:"
  grep -A1 '^FAIL  ' "$report" 2>/dev/null
  exit 1
fi
echo "$failures failed checks, as expected; exit status $status"

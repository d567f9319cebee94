#!/bin/sh
# expect_stopped.sh REPORT LINE PROGRAM [ARGS...]
# A run that must stop early: its report ends with LINE (and the reason lines
# beneath it, which start with blanks), has no closing line, and exits with
# 10 + its failures (at most 110), the stop counting one when LINE is no FAIL line.
report="$1"
line="$2"
shift 2
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
at=$(grep -n -x -F -- "$line" "$report" 2>/dev/null | tail -n 1 | cut -d: -f1)
if [ -z "$at" ]; then
  echo "expected the report to stop at '$line', it has no such line"
  exit 1
fi
after=$(tail -n +"$((at + 1))" "$report" | grep -c -v '^  ')
if [ "$after" -ne 0 ]; then
  echo "expected the report to stop at '$line', it goes on:"
  tail -n +"$((at + 1))" "$report" | grep -v '^  '
  exit 1
fi
failures=$(grep -c '^FAIL  ' "$report")
case "$line" in
  "FAIL  "*) counted=$failures ;;
  *) counted=$((failures + 1)) ;;
esac
expected=$((10 + (counted > 100 ? 100 : counted)))
if [ "$status" -ne "$expected" ]; then
  echo "expected exit status $expected for $failures failed lines and the stop, got $status"
  exit 1
fi
echo "stopped at '$line' after $failures failed lines, exit status $status"

#!/bin/sh
# expect_passed.sh REPORT PROGRAM [ARGS...]
# A scenario that must pass: no failed check, the closing line
# "all checks passed" and exit status 0.
report="$1"
shift
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
failures=$(grep -c '^FAIL  ' "$report" 2>/dev/null)
last=$(tail -n 1 "$report" 2>/dev/null)
if [ "${failures:-0}" -ne 0 ]; then
  grep -A1 '^FAIL  ' "$report"
  echo "expected no failed checks, the report has $failures"
  exit 1
fi
if [ "$last" != "all checks passed" ]; then
  echo "expected the closing line 'all checks passed', got '$last'"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "expected exit status 0, got $status"
  exit 1
fi
echo "all checks passed, exit status 0"

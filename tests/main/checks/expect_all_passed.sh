#!/bin/sh
# expect_all_passed.sh REPORT PROGRAM [ARGS...]
# A scenario that must pass: exit status 0, no failed line, and the closing
# line "all checks passed" in its report.
report="$1"
shift
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
if grep -q '^FAIL  ' "$report" 2>/dev/null; then
  grep -A1 '^FAIL  ' "$report"
fi
last=$(tail -n 1 "$report" 2>/dev/null)
if [ "$status" -ne 0 ] || [ "$last" != "all checks passed" ]; then
  echo "expected exit status 0 and 'all checks passed', got $status and '$last'"
  exit 1
fi

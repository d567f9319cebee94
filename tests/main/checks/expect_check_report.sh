#!/bin/sh
# expect_check_report.sh pass|fail REPORT PROGRAM [ARGS...]
# pass: the scenario ends with status 0, no failed line and a closing line of
# no failures ("all checks passed", "failed: 0" or "failures: 0").
# fail (a negative control): at least one failed line, the closing line carries
# their count ("N checks failed", "failed: N" or "failures: N") and the status is 10 + N (at most 110).
mode="$1"
report="$2"
shift 2
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
failures=$(grep -c '^FAIL  ' "$report" 2>/dev/null)
failures=${failures:-0}
last=$(tail -n 1 "$report" 2>/dev/null)
if [ "$mode" = pass ]; then
  if [ "$failures" -ne 0 ] || [ "$status" -ne 0 ]; then
    grep -A1 '^FAIL  ' "$report"
    echo "expected no failed checks and exit status 0, got $failures failed and status $status"
    exit 1
  fi
  if [ "$last" != "all checks passed" ] && [ "$last" != "failed: 0" ] && [ "$last" != "failures: 0" ]; then
    echo "expected a closing line without failures, got '$last'"
    exit 1
  fi
  echo "no failed checks, exit status 0"
  exit 0
fi
expected=$((10 + (failures > 100 ? 100 : failures)))
if [ "$failures" -lt 1 ]; then
  echo "expected failed checks, the report has none"
  exit 1
fi
if [ "$last" != "$failures checks failed" ] && [ "$last" != "failed: $failures" ] &&
  [ "$last" != "failures: $failures" ]; then
  echo "expected a closing line with the count $failures, got '$last'"
  exit 1
fi
if [ "$status" -ne "$expected" ]; then
  echo "expected exit status $expected for $failures failures, got $status"
  exit 1
fi
echo "$failures failed checks, exit status $status"

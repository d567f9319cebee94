#!/bin/sh
# expect_failures.sh REPORT PROGRAM [ARGS...]
# A negative control: the scenario must report at least one failed check,
# close its report with their count and exit with 10 + that count (at most 110).
report="$1"
shift
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
failures=$(grep -c '^FAIL  ' "$report" 2>/dev/null || echo 0)
last=$(tail -n 1 "$report" 2>/dev/null)
expected=$((10 + (failures > 100 ? 100 : failures)))
if [ "$failures" -lt 1 ]; then
  echo "expected failed checks, the report has none"
  exit 1
fi
if [ "$last" != "$failures checks failed" ]; then
  echo "expected the closing line '$failures checks failed', got '$last'"
  exit 1
fi
if [ "$status" -ne "$expected" ]; then
  echo "expected exit status $expected for $failures failures, got $status"
  exit 1
fi
echo "$failures failed checks, exit status $status"

#!/bin/sh
# expect_perf_report.sh REPORT PROGRAM [ARGS...]
# The performance scenario ends with status 0 and its report holds one entry
# for each phase, with no pass or fail lines.
report="$1"
shift
mkdir -p "$(dirname "$report")"
rm -f "$report"
"$@"
status=$?
cat "$report" 2>/dev/null
if [ "$status" -ne 0 ]; then
  echo "expected exit status 0, got $status"
  exit 1
fi
for phase in idle pan brush paint "map list" "object table"; do
  if ! grep -q "^\[$phase\] " "$report"; then
    echo "no entry for the phase $phase"
    exit 1
  fi
done
if grep -q '^ok    \|^FAIL  ' "$report"; then
  echo "a measurement has no checks"
  exit 1
fi

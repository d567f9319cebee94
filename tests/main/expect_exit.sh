#!/bin/sh
# expect_exit.sh STATUS OUTPUT PROGRAM [ARGS...]
# Runs the program and passes when it exits with STATUS and prints exactly
# OUTPUT (standard output and standard error together, one line).
status="$1"
expected="$2"
shift 2
output="$("$@" 2>&1)"
actual=$?
printf '%s\n' "$output"
if [ "$actual" -ne "$status" ]; then
  echo "expected exit status $status, got $actual"
  exit 1
fi
if [ "$output" != "$expected" ]; then
  echo "expected output: $expected"
  exit 1
fi

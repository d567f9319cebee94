#!/bin/sh
# expect_fail_labels_test.sh SCRIPT
# Runs the negative controls' judgement of FAIL labels on reports made here.
# Every case names the report's lines (\n between them), the program's exit
# status, the labels named (; between them, --stops first when the run must
# stop at its last FAIL line, --optional;PATTERN for a FAIL line that may
# come or not) and whether the judgement must pass.
script="$1"
work=$(mktemp -d "${TMPDIR:-/tmp}/fail-labels-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

failed=0
# report | exit status | labels | expected
while IFS='|' read -r lines exits labels expected; do
  [ -z "$lines" ] && continue
  printf '%b\n' "$lines" >"$work/case.txt"
  set --
  rest="$labels"
  while [ -n "$rest" ]; do
    one=${rest%%;*}
    set -- "$@" "$one"
    [ "$one" = "$rest" ] && rest="" || rest=${rest#*;}
  done
  # The options come first (--optional with its pattern as the next item);
  # the script takes them before the report, the labels after it.
  options=0
  while [ "${1:-}" = "--stops" ] || [ "${1:-}" = "--optional" ]; do
    takes=1
    [ "$1" = "--optional" ] && takes=2
    while [ "$takes" -gt 0 ]; do
      options=$((options + 1))
      eval "option_$options=\$1"
      shift
      takes=$((takes - 1))
    done
  done
  set -- "$work/report.txt" "$@"
  while [ "$options" -gt 0 ]; do
    eval "set -- \"\$option_$options\" \"\$@\""
    options=$((options - 1))
  done
  "$script" "$@" -- sh -c 'cp "$1" "$2"; exit "$3"' copy "$work/case.txt" \
    "$work/report.txt" "$exits" >"$work/out.txt" 2>&1
  got=$?
  if { [ "$expected" = pass ] && [ "$got" -ne 0 ]; } || { [ "$expected" = fail ] && [ "$got" -eq 0 ]; }; then
    printf "FAIL  '%s', exit %s, labels '%s': expected the judgement to %s\n" "$lines" "$exits" "$labels" "$expected"
    cat "$work/out.txt"
    failed=1
  else
    verdict=passes
    [ "$expected" = fail ] && verdict=fails
    printf "ok    '%s', exit %s, labels '%s': %s (%s)\n" "$lines" "$exits" "$labels" "$verdict" \
      "$(head -n 1 "$work/out.txt")"
  fi
done <<'EOF'
ok    a\nFAIL  timeout: the name\n  its reason\nFAIL  one undo step\n2 checks failed|12|timeout: the name;one undo step|pass
ok    a\nFAIL  timeout: the name\nFAIL  one undo step\nfailures: 2|12|timeout: the name;one undo step|pass
ok    a\nFAIL  timeout: the name\nFAIL  one undo step\nfailed: 2|12|timeout: the name;one undo step|pass
FAIL  the search left 3 rows\n1 checks failed|11|the search left * rows|pass
FAIL  four starts: []\n1 checks failed|11|four starts: \[]|pass
FAIL  timeout: the name\nFAIL  one undo step\nFAIL  a late step\n3 checks failed|13|timeout: the name;one undo step|fail
FAIL  timeout: the name\n1 checks failed|11|timeout: the name;one undo step|fail
FAIL  one undo step\nFAIL  timeout: the name\n2 checks failed|12|timeout: the name;one undo step|fail
FAIL  timeout: the names\n1 checks failed|11|timeout: the name|fail
FAIL  timeout: the name\n2 checks failed|12|timeout: the name|fail
FAIL  timeout: the name\n1 checks failed|1|timeout: the name|fail
FAIL  timeout: the name\n1 checks failed|0|timeout: the name|fail
FAIL  timeout: the name\nok    b|11|timeout: the name|fail
ok    a\nall checks passed|0|timeout: the name|fail
ok    a\nFAIL  the map changes an object\n  its reason|11|--stops;the map changes an object|pass
ok    a\nFAIL  the map changes an object\nok    b|11|--stops;the map changes an object|fail
ok    a\nFAIL  the map changes an object\nfailures: 1|11|--stops;the map changes an object|fail
ok    a\nFAIL  the map changes an object|12|--stops;the map changes an object|fail
FAIL  a pause (9 ms)\nFAIL  a late step\n2 checks failed|12|--optional;a pause (* ms);a late step|pass
FAIL  a late step\n1 checks failed|11|--optional;a pause (* ms);a late step|pass
FAIL  a late step\nFAIL  a pause (9 ms)\n2 checks failed|12|--optional;a pause (* ms);a late step|pass
FAIL  a pause (9 ms)\nFAIL  a late step\nFAIL  pause two (9 ms)\n3 checks failed|13|--optional;a pause (* ms);--optional;pause two*;a late step|pass
FAIL  a pause (9 ms)\nFAIL  a late step\n2 checks failed|11|--optional;a pause (* ms);a late step|fail
FAIL  a pause (9 ms)\n1 checks failed|11|--optional;a pause (* ms);a late step|fail
FAIL  a pause (9 ms)\nFAIL  a late step\nFAIL  another step\n3 checks failed|13|--optional;a pause (* ms);a late step|fail
FAIL  a pause (9 ms)\nFAIL  a late step\n2 checks failed|12|a pause (* ms);a late step;--optional|fail
ok    a\nFAIL  a pause (9 ms)\nFAIL  a late step\n  its reason|12|--stops;--optional;a pause*;a late step|pass
FAIL  a late step\nFAIL  a late step\n2 checks failed|12|--optional;a pause*;a late step|fail
EOF
exit $failed

#!/usr/bin/env bash
# zentrik-saves against the reference location files: `show` prints each file's sidecar line byte for byte,
# `write` of that line under the file's library gives the file's bytes (the overwritten one: up to its first end
# record, since our writes never leave an old tail); files and JSON of the wrong kind exit 1 with one error line.
# Usage: saves_tool_test.sh ZENTRIK_SAVES FIXTURES_DIR WORK_DIR
set -uo pipefail
tool=$1 fixtures=$2/location-files work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0 passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for set in ZentrikGame Assembly-CSharp; do
  library="$set, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
  for dat in "$fixtures/$set"/*.dat; do
    name=$(basename "$dat" .dat) json="${dat%.dat}.json" out="$work/$set-$name.dat"
    if ! "$tool" show "$dat" > "$work/shown" || ! cmp -s "$work/shown" "$json"; then
      fail "show $set/$name"; continue
    fi
    if ! "$tool" write "$json" "$out" --library "$library"; then fail "write $set/$name"; continue; fi
    size=$(stat -c %s "$out")
    if [ "$name" = overwrite-long-then-short ]; then
      cmp -s -n "$size" "$out" "$dat" && [ "$size" -lt "$(stat -c %s "$dat")" ] || { fail "bytes $set/$name"; continue; }
    else
      cmp -s "$out" "$dat" || { fail "bytes $set/$name"; continue; }
    fi
    passed=$((passed + 1))
  done
done

# Refusals: exit 1 and exactly one line, "error: ...".
expect_error() {
  local what=$1; shift
  "$@" > "$work/out" 2> "$work/err"
  local status=$?
  if [ $status -ne 1 ] || [ "$(wc -l < "$work/err")" -ne 1 ] || ! grep -q '^error: ' "$work/err" || [ -s "$work/out" ]; then
    fail "$what (exit $status: $(cat "$work/err"))"
  else
    passed=$((passed + 1))
  fi
}
head -c 200 "$fixtures/ZentrikGame/list5-cap8.dat" > "$work/cut.dat"
printf '{"Id":"a","cost":1}\n' > "$work/short.json"
printf '{"Id":"a","cost":1,"Data":{"count":2,"capacity":4,"version":1,"items":[null]}}\n' > "$work/count.json"
expect_error "show a cut file" "$tool" show "$work/cut.dat"
expect_error "show a JSON file" "$tool" show "$fixtures/ZentrikGame/list5-cap8.json"
expect_error "show a missing file" "$tool" show "$work/missing.dat"
expect_error "write JSON of another shape" "$tool" write "$work/short.json" "$work/x.dat"
expect_error "write a wrong count" "$tool" write "$work/count.json" "$work/x.dat"
expect_error "write a location file as JSON" "$tool" write "$fixtures/ZentrikGame/list5-cap8.dat" "$work/x.dat"
expect_error "no command" "$tool"
[ -e "$work/x.dat" ] && fail "a refused write left a file"

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]

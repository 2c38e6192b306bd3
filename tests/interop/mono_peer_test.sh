#!/usr/bin/env bash
# Location files between us and the .NET binary formatter (Mono), under both libraries the reference files use.
# The C# peer (NrbfPeer.cs, built here with mcs under each library's name) writes its records; for each one our
# `show` prints what the peer's `show` prints, and our `write` of that line gives the peer's bytes, which the peer
# then reads to the same line. Skipped (exit 77) when Mono is not installed (scripts/deps.sh installs it).
# Usage: mono_peer_test.sh ZENTRIK_SAVES PEER_SOURCE WORK_DIR
set -uo pipefail
tool=$1 source=$2 work=$3
if ! command -v mcs > /dev/null || ! command -v mono > /dev/null; then
  echo "Mono (mono-mcs, mono-runtime) is not installed"; exit 77
fi
rm -rf "$work" && mkdir -p "$work"
failures=0 passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for set in ZentrikGame Assembly-CSharp; do
  library="$set, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"
  mkdir -p "$work/$set/peer" "$work/$set/ours"
  peer="$work/$set/$set.exe"
  mcs -nologo -out:"$peer" "$source" || { fail "mcs for $set"; continue; }
  mono "$peer" write "$work/$set/peer" || { fail "the peer's write for $set"; continue; }
  for dat in "$work/$set/peer"/*.dat; do
    name=$(basename "$dat" .dat) ours="$work/$set/ours/$name.dat"
    mono "$peer" show "$dat" > "$work/$set/$name.peer.json" || { fail "the peer's show of $set/$name"; continue; }
    "$tool" show "$dat" > "$work/$set/$name.json" || { fail "our show of $set/$name"; continue; }
    cmp -s "$work/$set/$name.json" "$work/$set/$name.peer.json" || { fail "lines differ for $set/$name"; continue; }
    "$tool" write "$work/$set/$name.json" "$ours" --library "$library" || { fail "our write of $set/$name"; continue; }
    cmp -s "$ours" "$dat" || { fail "our bytes differ from the peer's for $set/$name"; continue; }
    mono "$peer" show "$ours" | cmp -s - "$work/$set/$name.json" || { fail "the peer reads our $set/$name differently"; continue; }
    passed=$((passed + 1))
  done
done
[ "$passed" -ge 18 ] || fail "only $passed records went both ways"
echo "$passed passed, $failures failed"
[ $failures -eq 0 ]

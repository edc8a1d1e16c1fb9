#!/bin/sh
# Linker launcher of scripts/unreached_functions.sh: runs the link command and writes the
# linker's map beside its output (<output>.map).
out=""
prev=""
for arg in "$@"; do
    [ "$prev" = "-o" ] && out="$arg"
    prev="$arg"
done
[ -n "$out" ] || exec "$@"
exec "$@" -Wl,-Map="$out.map"

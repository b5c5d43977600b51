#!/bin/sh
# Compiler launcher of the one-unit checks (CMakeLists.txt): runs the compile command, which
# checks only (-fsyntax-only writes no object), then leaves the object file the build expects,
# empty, so that the check runs again only when a source or header it read changes.
out=
prev=
for arg; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
"$@" || exit
: >"$out"

#!/usr/bin/env bash
# System code talks to Windows-style interfaces only; the Linux backends stay inside platform/
# (and the install-folder generators in tools/; fuzz/ may use zlib). Tests follow the same line: only the platform
# tests and the helpers beside them (tests/platform/) talk to a backend directly; the others go
# through helpers whose headers show none. Fails listing every offending include.
set -u
root=${1:-.}
cd "$root" || exit 2
sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc')
backends='SDL2?/|SDL[_.a-z0-9]*\.h|gtk/|gdk/|GL/|GLES[0-9]*/|EGL/|epoxy/|ft2build\.h|freetype/|FT_|fontconfig/|gst/|glib|X11/'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($backends|png\\.h|zlib\\.h)"
# Tests may still use libpng and zlib themselves (pictures written for people to look at,
# deflated streams made as reference data).
test_pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($backends)"
# The fuzzing harnesses and their seed maker may use zlib (the decoder is held against it, and
# seeds are compressed with it), no other backend.
fuzz_pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($backends|png\\.h)"
hits=$(grep -rnE "$pattern" "${sources[@]}" app engine services aquarium fishmodel ui saverctl 2>/dev/null)
test_hits=$(grep -rnE "$test_pattern" "${sources[@]}" tests 2>/dev/null | grep -v '^tests/platform/')
fuzz_hits=$(grep -rnE "$fuzz_pattern" "${sources[@]}" fuzz 2>/dev/null)
status=0
if [[ -n "$hits" ]]; then
  echo "backend headers included outside platform/ and tools/:"
  echo "$hits"
  status=1
fi
if [[ -n "$test_hits" ]]; then
  echo "backend headers included in tests outside tests/platform/:"
  echo "$test_hits"
  status=1
fi
if [[ -n "$fuzz_hits" ]]; then
  echo "backend headers other than zlib included in fuzz/:"
  echo "$fuzz_hits"
  status=1
fi
if [[ $status -eq 0 ]]; then
  echo "no backend headers outside platform/, tools/ and tests/platform/ (zlib aside in fuzz/)"
fi
exit $status

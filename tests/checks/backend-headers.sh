#!/usr/bin/env bash
# System code talks to Windows-style interfaces only; the Linux backends stay inside platform/
# (and the install-folder generators in tools/). Fails listing every offending include.
set -u
root=${1:-.}
cd "$root" || exit 2
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2?/|SDL[_.a-z0-9]*\.h|GL/|GLES[0-9]*/|EGL/|epoxy/|ft2build\.h|freetype/|FT_|fontconfig/|gst/|glib|X11/|png\.h|zlib\.h)'
hits=$(grep -rnE "$pattern" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
  app engine aquarium fishmodel ui saverctl 2>/dev/null)
if [[ -n "$hits" ]]; then
  echo "backend headers included outside platform/ and tools/:"
  echo "$hits"
  exit 1
fi
echo "no backend headers outside platform/ and tools/"

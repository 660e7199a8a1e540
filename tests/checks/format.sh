#!/usr/bin/env bash
# Every C++ source of the project follows .clang-format.
set -u
root=${1:-.}
cd "$root" || exit 2
mapfile -t files < <(find app engine aquarium fishmodel ui saverctl platform tools tests bench fuzz \
  -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
[[ ${#files[@]} -eq 0 ]] && exit 0
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "$out" | grep -E '^[^ ].*: (error|warning):' | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  echo "fix with: clang-format -i <files>"
  exit 1
fi
echo "${#files[@]} files formatted"

#!/usr/bin/env bash
# Formats every C++ file of ours in place as .clang-format says, with Debian 12's
# clang-format 14 (another version may format some constructs differently).
#   bash tools/format.sh          formats them
#   bash tools/format.sh --check  changes nothing; shows the first difference in each
#                                 file that differs and fails (tools/test.sh runs this)
set -eu
cd "$(dirname "$0")/.."

format=clang-format-14

# Tracked files and new ones git does not ignore, so a file not yet committed counts too.
files=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] && files+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "format.sh: no C++ files found" >&2; exit 1; }

jobs=$(nproc)
if [ "${1:-}" = --check ]; then
    if ! printf '%s\0' "${files[@]}" |
         xargs -0 -n 16 -P "$jobs" "$format" --dry-run -Werror --ferror-limit=1; then
        echo "Some files differ from the format in .clang-format: run 'bash tools/format.sh' to format every file in place." >&2
        exit 1
    fi
    echo "${#files[@]} files follow the format"
else
    printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$jobs" "$format" -i
fi

#!/usr/bin/env bash
# Checks two rules of the code's form that nothing else enforces: no file of src/ or bench/ grows past
# 600 lines (such a file is usually two things), and every C++ file of src/, tests/ and bench/ is laid
# out as .clang-format says. Prints each offender and fails when there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

status=0
limit=600
while IFS= read -r file; do
    lines=$(wc -l <"$file")
    if [ "$lines" -gt "$limit" ]; then
        echo "$file: $lines lines, over the limit of $limit" >&2
        status=1
    fi
done < <(find src bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

mapfile -t sources < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "Some files are not laid out as .clang-format says: run clang-format -i on them." >&2
    status=1
fi
exit "$status"

#!/usr/bin/env bash
# The folder tree drawn in README.md's "Layout of the source" against the
# folders of the source tree: fails, naming them, when a folder is missing
# from the drawing or the drawing names one that is gone. Build trees
# (a CMakeCache.txt inside) and .git are not the source's.
#   tests/readme_tree_check.sh [source dir]      (ctest: readme_tree_test)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"

# The first fenced block of the section. A line naming a folder is its
# parent's branches ("│   " or four spaces each), then "├── " or "└── ",
# then the name and "/".
# shellcheck disable=SC2016  # the backticks are Markdown's fence
drawn() {
  local -a parents
  sed -n '/^## Layout of the source/,/^## /p' "$root/README.md" |
    sed -n '/^```/,/^```/p' |
    while IFS= read -r line; do
      [[ $line =~ ^(((│|\ )\ \ \ )*)(├── |└── )([^ ]+)/ ]] || continue
      local indent="${BASH_REMATCH[1]//│   /x}"
      indent="${indent//    /x}"
      local depth=${#indent} path i
      parents[depth]="${BASH_REMATCH[5]}"
      path="${parents[0]}"
      for ((i = 1; i <= depth; i++)); do path+="/${parents[i]}"; done
      echo "$path"
    done
}

present() {
  (cd "$root" && find . -mindepth 1 -type d \( -path ./.git -o -exec test -e {}/CMakeCache.txt \; \) \
    -prune -o -type d -printf '%P\n')
}

mapfile -t missing < <(comm -13 <(drawn | sort) <(present | sort))
mapfile -t gone < <(comm -23 <(drawn | sort) <(present | sort))
for folder in "${missing[@]}"; do echo "README.md draws no line for the folder $folder" >&2; done
for folder in "${gone[@]}"; do echo "README.md draws the folder $folder, which does not exist" >&2; done
[ ${#missing[@]} -eq 0 ] && [ ${#gone[@]} -eq 0 ]

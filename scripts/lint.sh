#!/bin/sh
# `make lint`: shellcheck (warnings and up) on every shell script of the tree, clang-format
# on every C++ file, and clang-tidy (the checks of .clang-tidy) on src/ as the build in
# BUILD (build/) compiles it, from its compile_commands.json. Each runs whatever the one
# before found; any finding fails the whole.
#   sh scripts/lint.sh [BUILD]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${1:-build}
status=0
# The tree's files, those not yet added to git among them.
files() {
  git ls-files --cached --others --exclude-standard "$@"
}

# The tree's shell scripts: those named *.sh and those whose first line runs a shell.
scripts=$(files -z | xargs -0 awk 'FNR == 1 {
    if (FILENAME ~ /\.sh$/ || /^#!.*[\/ ](ba|da)?sh( |$)/) print FILENAME
    nextfile
  }')
echo "lint: shellcheck on $(echo "$scripts" | wc -l) scripts"
echo "$scripts" | xargs shellcheck -S warning || status=1

sources=$(files '*.cpp' '*.h')
echo "lint: clang-format on $(echo "$sources" | wc -l) C++ files"
echo "$sources" | xargs clang-format --dry-run --Werror || status=1

# src/'s files as this build compiles them: this platform's, as only a build for the other
# can check the other's. Its headers are checked with them, the system's are not.
commands=$build/compile_commands.json
if [ ! -f "$commands" ]; then
  echo "lint: no $commands; configure first (\`cmake --preset default\`)" >&2
  exit 1
fi
compiled=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$commands" | grep "^$root/src/" | sort -u)
echo "lint: clang-tidy on $(echo "$compiled" | wc -l) files of src/"
echo "$compiled" | xargs -P "${JOBS:-2}" -n 1 clang-tidy -p "$build" --quiet \
  --header-filter="^$root/src/" >"$build/clang-tidy.log" 2>&1 || status=1
# Each file's "N warnings generated." counts what the checks left out, not what they found.
grep -v '^[0-9]* warnings\{0,1\} generated\.$' "$build/clang-tidy.log" || true

[ $status -ne 0 ] || echo "lint: clean"
exit $status

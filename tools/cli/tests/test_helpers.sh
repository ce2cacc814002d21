# What the command-line tests share, sourced with the scanner as $1 and the
# samples' folder as $2: the scanner's absolute path (the tests change folders),
# a scratch folder removed at the end, and check, which counts and names failures.
scan=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
samples=$2
ean13=$samples/ean13.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

finish() {
  echo "$passes passed, $failures failed"
  test "$failures" -eq 0
}

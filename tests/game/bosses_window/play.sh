#!/usr/bin/env bash
# Plays the boss fights of this folder and leaves each script's screenshots and
# dumps in OUT/NAME/:
#   tests/game/bosses_window/play.sh [--headless] OUT [NAME...]   in a window under Xvfb
#   tests/game/bosses_window/play.sh --check [NAME...]            headless, no pictures
# --check plays in a temporary folder of its own (removed afterwards) and checks
# each script's dumps against NAME.expect beside it. Each script runs on a
# settings folder of its own, with the record record_of gives it. A script's
# first line "# args: ..." holds its command-line options. EMBERSTEP_EXE and
# EMBERSTEP_CHECK name the game and the expectation checker (default: build/).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=${EMBERSTEP_EXE:-$here/../../../build/emberstep}
check=${EMBERSTEP_CHECK:-$here/../../../build/tests/expect_check}
mode=window
case ${1:-} in
  --headless) mode=headless; shift ;;
  --check) mode=check; shift ;;
esac
if [[ $mode == check ]]; then
  out=$(mktemp -d "${TMPDIR:-/tmp}/emberstep-bosses-window.XXXXXX")
  trap 'rm -r -- "$out"' EXIT
else
  out=${1:?usage: play.sh [--headless] OUT [NAME...] | play.sh --check [NAME...]}
  shift
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
fi
names=("$@")
if [[ ${#names[@]} -eq 0 ]]; then
  for f in "$here"/*.scn; do names+=("$(basename "$f" .scn)"); done
fi

# Fields of the saved record a script starts from: the Copy boss's win climbs
# with the seven hearts of the upgrades, the true ending needs 150 stars (three
# on each of the first 50 stages) and shows the hero's full gear.
record_of() {
  case $1 in
    copy_win) echo "hearts=7" ;;
    magician_true) echo "hearts=7 stars=150" ;;
  esac
}

# The record is stored as one JSON text inside the settings file, its quotes
# escaped; the first launch writes it with every field at its first value.
set_record() {
  local file=$1/settings.json q='\\"' change edits=()
  for change in "${@:2}"; do
    case $change in
      hearts=*) edits+=(-e "s/${q}Obs_healthData${q}:[0-9]*/${q}Obs_healthData${q}:${change#hearts=}/") ;;
      stars=*)
        local full=$((${change#stars=} / 3)) threes
        threes=$(printf '3,%.0s' $(seq "$full"))
        edits+=(-e "s/${q}Obs_starDatas${q}:\\[\\(0,\\)\\{$full\\}/${q}Obs_starDatas${q}:[$threes/"
                -e "s/${q}Obs_stageData${q}:[0-9]*/${q}Obs_stageData${q}:45/") ;;
    esac
  done
  sed -i "${edits[@]}" "$file"
}

failed=0
for name in "${names[@]}"; do
  scn=$here/$name.scn
  dir=$out/$name
  if [[ -e $dir ]]; then echo "$dir exists: give a fresh OUT" >&2; exit 2; fi
  mkdir -p "$dir/home"
  read -r -a args < <(sed -n '1s/^# args: //p' "$scn")
  export EMBERSTEP_HOME=$dir/home SDL_AUDIODRIVER=dummy
  read -r -a changes < <(record_of "$name"; echo)
  if [[ ${#changes[@]} -gt 0 ]]; then
    "$exe" --headless --frames 1 >/dev/null
    set_record "$dir/home" "${changes[@]}"
  fi
  case $mode in
    window) run=(xvfb-run -a -s "-screen 0 1280x720x24" "$exe" "${args[@]}" --scenario "$scn") ;;
    headless) run=("$exe" --headless "${args[@]}" --scenario "$scn") ;;
    check)
      grep -v '^screenshot ' "$scn" >"$dir/$name.scn"
      run=("$exe" --headless "${args[@]}" --scenario "$dir/$name.scn") ;;
  esac
  echo "== $name"
  if ! (cd "$dir" && "${run[@]}" >"$name.out" 2>"$name.err"); then
    echo "   failed: see $dir/$name.err" >&2
    [[ $mode == check ]] && cat "$dir/$name.err" >&2
    failed=1
  elif [[ $mode == check ]]; then
    "$check" "$here/$name.expect" "$dir/$name.out" || failed=1
  else
    echo "   $(ls "$dir"/*.png | wc -l) screenshots in $dir"
  fi
done
exit $failed

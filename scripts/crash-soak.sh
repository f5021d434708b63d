#!/usr/bin/env bash
# The long crash soak: the program saving and cancelling documents of every
# kind is killed (SIGKILL) at random moments, on the embedded engine and then
# on a throwaway PostgreSQL cluster (scripts/pg-test-server.sh); after every
# kill the database is checked (tests/reliability/test_crash_soak.cpp).
#
#   scripts/crash-soak.sh [kills per run] [runs]    (300 kills, 1 run by default)
#
# Each run draws a random seed of its own and prints it (the test command
# of CTest uses fixed seeds); FRTRADE_SOAK_SEED repeats one run with that
# seed. FRTRADE_TEST_ENGINES=embedded (or postgres) runs one engine only.
# Prints the figures of each run and engine; stops at the first failing run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
kills=${1:-300}
runs=${2:-1}
build=${BUILD_DIR:-build}
engines=${FRTRADE_TEST_ENGINES:-embedded postgres}
scripts/build.sh >/dev/null
failed=()

# The test's watchdog ends a test function after 5 minutes; a long run takes
# up to about 2 s a kill.
timeout_ms=$((kills * 4000 > 300000 ? kills * 4000 : 300000))

# Runs the soak $runs times on the engine of the environment, each with a
# seed of its own.
soak() {
  local run seed
  for ((run = 1; run <= runs; run++)); do
    seed=${FRTRADE_SOAK_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
    echo "run $run of $runs: seed $seed"
    QTEST_FUNCTION_TIMEOUT=$timeout_ms FRTRADE_SOAK_SEED=$seed FRTRADE_SOAK_KILLS=$kills QT_QPA_PLATFORM=offscreen "$root/$build/tests/test_crash_soak" >"$log" 2>&1 || {
      grep -E "FAIL|Loc:|seed|worker:" "$log" || tail -20 "$log"
      echo "run $run FAILED with seed $seed (FRTRADE_SOAK_SEED=$seed repeats it)"
      return 1
    }
    grep -oE "(crash soak on|saved/cancelled by number prefix|settlement lines by type).*" "$log"
  done
}

log=$(mktemp /tmp/frtrade-soak.XXXXXX)
if [[ " $engines " == *" embedded "* ]]; then
  soak || failed+=(embedded)
fi
if [[ " $engines " == *" postgres "* ]]; then
  cluster=$(mktemp -d /tmp/frtrade-pg.XXXXXX)
  trap '"$root/scripts/pg-test-server.sh" stop "$cluster"; rm -f "$log"' EXIT
  settings=$("$root/scripts/pg-test-server.sh" start "$cluster")
  (
    while IFS= read -r line; do export "${line?}"; done <<<"$settings"
    soak
  ) || failed+=(postgres)
fi

if ((${#failed[@]})); then
  echo "== crash soak FAILED on: ${failed[*]}"
  exit 1
fi
echo "== crash soak passed on: $engines"

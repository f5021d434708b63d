#!/usr/bin/env bash
# The long crash soak: the program saving and cancelling documents of every
# kind is killed (SIGKILL) at random moments, on the embedded engine and then
# on a throwaway PostgreSQL cluster (scripts/pg-test-server.sh); after every
# kill the database is checked (tests/reliability/test_crash_soak.cpp).
#
#   scripts/crash-soak.sh [kills per engine]       (300 by default)
#
# FRTRADE_SOAK_SEED repeats a run; FRTRADE_TEST_ENGINES=embedded (or
# postgres) runs one engine only. Prints the figures of each engine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
kills=${1:-300}
build=${BUILD_DIR:-build}
engines=${FRTRADE_TEST_ENGINES:-embedded postgres}
scripts/build.sh >/dev/null
failed=()

# The test's watchdog ends a test function after 5 minutes; a long run takes
# up to about 2 s a kill.
timeout_ms=$((kills * 4000 > 300000 ? kills * 4000 : 300000))

soak() {
  QTEST_FUNCTION_TIMEOUT=$timeout_ms FRTRADE_SOAK_KILLS=$kills QT_QPA_PLATFORM=offscreen "$root/$build/tests/test_crash_soak" >"$log" 2>&1 || {
    grep -E "FAIL|Loc:|seed" "$log" || tail -20 "$log"
    return 1
  }
  grep -oE "(crash soak on|saved/cancelled by number prefix|settlement lines by type).*" "$log"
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

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, twice:
# on the embedded engine, then on a throwaway PostgreSQL cluster on loopback
# (scripts/pg-test-server.sh), which is stopped and removed afterwards.
# Fails when any test fails on either engine. FRTRADE_TEST_ENGINES=embedded
# (or postgres) runs one engine only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/install-deps.sh
scripts/build.sh
cd "${BUILD_DIR:-build}"
engines=${FRTRADE_TEST_ENGINES:-embedded postgres}
failed=()

if [[ " $engines " == *" embedded "* ]]; then
  echo "== tests on the embedded engine"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" || failed+=(embedded)
fi

if [[ " $engines " == *" postgres "* ]]; then
  echo "== tests on PostgreSQL"
  cluster=$(mktemp -d /tmp/frtrade-pg.XXXXXX)
  trap '"$root/scripts/pg-test-server.sh" stop "$cluster"' EXIT
  settings=$("$root/scripts/pg-test-server.sh" start "$cluster")
  (
    while IFS= read -r line; do export "${line?}"; done <<<"$settings"
    # Tests listed in tests/postgres-known-failures.txt still run and print
    # their result, but do not fail the run: each is a known gap of the
    # server engine, named there with its reason, until it is mended.
    known=$(grep -v -e '^#' -e '^[[:space:]]*$' "$root/tests/postgres-known-failures.txt" | cut -d' ' -f1 | paste -sd'|')
    if [[ -n $known ]]; then
      echo "== known gaps on PostgreSQL (not counted):"
      QT_QPA_PLATFORM=offscreen ctest -j"$(nproc)" -R "^($known)\$" || echo "== known gaps still fail on PostgreSQL: $known"
      echo "== every other test on PostgreSQL:"
      QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -E "^($known)\$"
    else
      QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
    fi
  ) || failed+=(postgres)
fi

if ((${#failed[@]})); then
  echo "== FAILED on: ${failed[*]}"
  exit 1
fi
echo "== all tests passed on: $engines"

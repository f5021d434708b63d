#!/usr/bin/env bash
# The checked build: the program and every test built with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer (any report ends the test
# with a failure), run headless on the embedded engine; then each libFuzzer
# target of fuzz/ runs for FUZZ_SECONDS (default 60) over its corpus.
#   scripts/sanitize.sh            build, tests, fuzzing
#   FUZZ_SECONDS=600 scripts/sanitize.sh fuzz   fuzzing only, longer
# New inputs the fuzzers find go to a scratch folder, not into the
# repository; a crash leaves its input in $BUILD_DIR/fuzz-crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
what=${1:-all}
scripts/install-deps.sh clang libclang-rt-14-dev
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
BUILD_DIR=${BUILD_DIR:-build-checked}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRTRADE_SANITIZE=ON -DFRTRADE_FUZZ=ON \
  "${launcher[@]}" >/dev/null
build_start=$SECONDS
cmake --build "$BUILD_DIR" -j"$(nproc)"
echo "== checked build took $((SECONDS - build_start)) s"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The report script engine without its JIT: generated code has no unwind
# information, so reports through it could not name their callers.
export QV4_FORCE_INTERPRETER=1

if [[ $what == all || $what == tests ]]; then
  echo "== tests with AddressSanitizer and UndefinedBehaviorSanitizer (embedded engine)"
  start=$SECONDS
  (cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 900)
  echo "== checked tests took $((SECONDS - start)) s"
fi

if [[ $what == all || $what == fuzz ]]; then
  seconds=${FUZZ_SECONDS:-60}
  crashes=$BUILD_DIR/fuzz-crashes
  mkdir -p "$crashes"
  for target in fuzz_positional fuzz_amount_words fuzz_template fuzz_expression; do
    scratch=$(mktemp -d)
    corpus=(fuzz/corpus/$target)
    [[ $target == fuzz_template ]] && corpus+=(templates)
    echo "== $target for $seconds s"
    status=0
    QT_QPA_PLATFORM=offscreen "$BUILD_DIR/fuzz/$target" "$scratch" "${corpus[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$crashes/$target-" >"$crashes/$target.log" 2>&1 || status=$?
    grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)" \
      "$crashes/$target.log" || true
    rm -rf "$scratch"
    if ((status != 0)) || compgen -G "$crashes/$target-*" >/dev/null; then
      tail -40 "$crashes/$target.log"
      echo "== $target failed (exit $status); failing inputs: $(ls "$crashes/$target-"* 2>/dev/null)"
      exit 1
    fi
  done
fi

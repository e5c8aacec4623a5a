# Run-time options of the sanitizer build (cmake -DFULCRIX_SANITIZE=ON); source it before ctest:
#   . tests/sanitizers/env.sh && ctest --test-dir build/asan
# Every error halts the process at once; leaks are checked at exit, with the system libraries'
# known leaks suppressed (lsan.supp says which and why).
sanitizers_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS="suppressions=$sanitizers_dir/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
unset sanitizers_dir

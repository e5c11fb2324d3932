# Sanitizer settings shared by scripts/test-sanitized.sh, the sanitized e2e tests and the soak.
# Source it: it exports the options. Every report ends the process with a non-zero status and
# leaks are checked at exit; only third-party leaks are suppressed (lsan.supp). Allocations are
# traced through the libraries too (slow unwinding), so that a suppression sees the whole stack.
gd_sanitizer_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=86:fast_unwind_on_malloc=0${GD_ASAN_EXTRA:+:$GD_ASAN_EXTRA}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87"
export LSAN_OPTIONS="suppressions=$gd_sanitizer_dir/lsan.supp:print_suppressions=0:exitcode=88"
# A line any of the sanitizers prints when it reports something.
GD_SANITIZER_REPORT='ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer'

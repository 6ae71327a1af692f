// Default run-time options of the sanitizer builds, compiled into the test and fuzz
// executables so that ctest, a manual run and CI all behave alike. In a build
// without sanitizers nothing calls these.

#define TAVREL_SANITIZER_HOOK extern "C" __attribute__ ((used, visibility ("default"))) const char*

// Entry points the run-times look up by name, declared as such before they are defined.
TAVREL_SANITIZER_HOOK __asan_default_options();
TAVREL_SANITIZER_HOOK __ubsan_default_options();
TAVREL_SANITIZER_HOOK __tsan_default_options();
TAVREL_SANITIZER_HOOK __lsan_default_suppressions();
TAVREL_SANITIZER_HOOK __tsan_default_suppressions();

// A finding ends the process with a failure, so that it fails the test that caused it.
TAVREL_SANITIZER_HOOK __asan_default_options() { return "detect_leaks=1:check_initialization_order=1:strict_init_order=1"; }

TAVREL_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

TAVREL_SANITIZER_HOOK __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

TAVREL_SANITIZER_HOOK __lsan_default_suppressions() { return ""; }

TAVREL_SANITIZER_HOOK __tsan_default_suppressions() { return ""; }

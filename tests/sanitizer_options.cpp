// Built into every executable of the sanitized build: where the sanitizers write their reports.
// The tests start programs with environments of their own (a pseudo-terminal's few variables,
// env -i for tmux, another user through runuser), so options given in the environment would
// not reach every process; these defaults do, and the test run fails when the report folder
// holds anything afterwards. Options in the environment still come after them and win. Both
// sanitizers write to one name (report.PID): with clang they share one runtime, and the one
// started last would set the name for both.
#ifndef SANITIZER_REPORT_DIR
#error "SANITIZER_REPORT_DIR names the folder the test run checks for reports"
#endif

extern "C" {

const char* __asan_default_options() {
  return "log_path=" SANITIZER_REPORT_DIR "/report:detect_leaks=1:abort_on_error=0";
}

const char* __ubsan_default_options() {
  return "log_path=" SANITIZER_REPORT_DIR "/report:print_stacktrace=1:halt_on_error=1";
}

// The terminal library keeps its screens and capability strings for the life of the process
// and frees nothing at exit. What it holds is not ours to free: leaks are looked for in our
// own code only, which keeps leak detection on for every program that draws with it.
const char* __lsan_default_suppressions() {
  return "leak:libncursesw.so\n"
         "leak:libtinfo.so\n";
}

}  // extern "C"

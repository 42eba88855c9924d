// Linked into the test programs and the tool of the sanitizer build only: LeakSanitizer asks
// for these suppressions at start-up. fontconfig keeps a few allocations for the life of the
// process that nothing frees (our own fontconfig objects are all destroyed, which the tests
// check); they are not ours to report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Quietly: a tool's stderr stays what the program wrote.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

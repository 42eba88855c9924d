// Linked into the test programs and the tool of the sanitizer build only: LeakSanitizer asks
// for these suppressions at start-up. fontconfig keeps a few allocations for the life of the
// process that nothing frees (our own fontconfig objects are all destroyed, which the tests
// check); they are not ours to report. The same holds for GTK and the libraries under it, which
// the desktop save dialog's plugin initializes once and never shuts down.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
         "leak:libpango\nleak:libcairo.so\nleak:libharfbuzz.so\nleak:libX11.so\nleak:libatk\n";
}
// Quietly: a tool's stderr stays what the program wrote.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

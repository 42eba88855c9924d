// The desktop save dialog: GTK 3's file chooser behind the C interface of
// quor/host/internal/gtk_dialog_abi.hpp. Built as libquor-gtk-dialog.so and loaded by the
// library with dlopen, so that nothing else links GTK or X11.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "quor/host/internal/gtk_dialog_abi.hpp"

namespace {

// Non-null only while quor_gtk_save_dialog runs. It limits dialogs to one at a time and lets the
// typed-name functions reach the open chooser.
GtkFileChooser* g_open = nullptr;  // the dialog being shown
std::string g_typed;               // buffer of quor_gtk_typed_name

// Lives on quor_gtk_save_dialog's stack. The filter signal gets its address, which stays valid
// because the dialog is destroyed before that function returns.
struct Session {
  quor_gtk_save_call* call;
  std::vector<GtkFileFilter*> filters;
};

// A filter matching any of the ";"-separated patterns of `mask`.
GtkFileFilter* MakeFilter(const char* name, const char* mask) {
  GtkFileFilter* f = gtk_file_filter_new();
  gtk_file_filter_set_name(f, name);
  std::string m = mask;
  size_t start = 0;
  // "<=" lets the piece after the last ";" be read. Pieces are trimmed of spaces and empty ones
  // skipped: "*.csv; *.txt;" gives "*.csv" and "*.txt".
  while (start <= m.size()) {
    size_t end = m.find(';', start);
    if (end == std::string::npos) end = m.size();
    std::string pattern = m.substr(start, end - start);
    const size_t a = pattern.find_first_not_of(' '), b = pattern.find_last_not_of(' ');
    if (a != std::string::npos) gtk_file_filter_add_pattern(f, pattern.substr(a, b - a + 1).c_str());
    start = end + 1;
  }
  return f;
}

// Index (from 1) of the chooser's current filter, 0 when none of ours.
int FilterIndex(const Session& s) {
  GtkFileFilter* current = gtk_file_chooser_get_filter(g_open);
  for (size_t i = 0; i < s.filters.size(); ++i) {
    // Positions follow the order in which the filters were added, matching the caller's type
    // numbers from 1.
    if (s.filters[i] == current) return int(i + 1);
  }
  return 0;
}

void OnFilterChanged(GObject*, GParamSpec*, gpointer data) {
  auto* s = static_cast<Session*>(data);
  const int index = FilterIndex(*s);
  // A switch to a filter that is not one of ours (index 0) is not reported.
  if (index > 0 && s->call->type_changed != nullptr) s->call->type_changed(s->call->context, index);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int quor_gtk_save_dialog(quor_gtk_save_call* call) {
  // Rejects a mismatched ABI, and a second dialog while one is open, e.g. one started from inside
  // a callback.
  if (call == nullptr || call->abi != QUOR_GTK_DIALOG_ABI || g_open != nullptr) return -1;
  // Fails when GTK cannot open a display.
  if (!gtk_init_check(nullptr, nullptr)) return -1;

  GtkWidget* dialog = gtk_file_chooser_dialog_new(call->title && *call->title ? call->title : "Save File", nullptr,
                                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // The caller confirms overwrites itself.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  Session s{call, {}};
  for (int i = 0; i < call->type_count; ++i) {
    GtkFileFilter* f = MakeFilter(call->type_names[i], call->type_masks[i]);
    s.filters.push_back(f);
    gtk_file_chooser_add_filter(chooser, f);
  }
  // An out-of-range type_index leaves GTK's own choice of filter.
  if (call->type_index >= 1 && call->type_index <= int(s.filters.size())) {
    gtk_file_chooser_set_filter(chooser, s.filters[size_t(call->type_index - 1)]);
  }
  if (call->folder != nullptr && *call->folder != 0) gtk_file_chooser_set_current_folder(chooser, call->folder);
  gtk_file_chooser_set_current_name(chooser, call->name != nullptr ? call->name : "");
  // Set before the dialog runs, so callbacks made during it can use the typed-name functions.
  g_open = chooser;
  g_signal_connect(dialog, "notify::filter", G_CALLBACK(OnFilterChanged), &s);

  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  int result = 0;
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* path = gtk_file_chooser_get_filename(chooser);
    // An accepted dialog that yields no local filename counts as cancelled (0).
    if (path != nullptr) {
      // Reports the filter that is current when the choice is accepted.
      if (call->chosen != nullptr) call->chosen(call->context, path, FilterIndex(s));
      g_free(path);
      result = 1;
    }
  }
  g_open = nullptr;
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return result;
}

__attribute__((visibility("default"))) const char* quor_gtk_typed_name(void) {
  // Cleared first so the result is "" when no dialog is open; the buffer holds the text until the
  // next call.
  g_typed.clear();
  if (g_open != nullptr) {
    gchar* name = gtk_file_chooser_get_current_name(g_open);
    if (name != nullptr) g_typed = name;
    g_free(name);
  }
  return g_typed.c_str();
}

__attribute__((visibility("default"))) void quor_gtk_set_typed_name(const char* name) {
  if (g_open != nullptr) gtk_file_chooser_set_current_name(g_open, name != nullptr ? name : "");
}

}  // extern "C"

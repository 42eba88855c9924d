// The plain C interface between the library and its GTK plugin (libquor-gtk-dialog.so), which
// the library loads with dlopen: only these functions and this record cross the boundary, so
// neither side sees the other's headers. Texts are UTF-8; folder and chosen path are OS names.
#pragma once

extern "C" {

// Bumped whenever the record or a function changes.
#define QUOR_GTK_DIALOG_ABI 1

struct quor_gtk_save_call {
  int abi;                         // QUOR_GTK_DIALOG_ABI
  const char* title;               // window title ("" for the default)
  const char* folder;              // folder to open in ("" for the current one)
  const char* name;                // proposed text of the name field
  int type_count;                  // file types: display names and ";"-separated masks
  const char* const* type_names;
  const char* const* type_masks;
  int type_index;                  // selected type, from 1
  void* context;                   // passed back to the callbacks
  // Another type was picked (from 1); the plugin's typed-name functions work meanwhile.
  void (*type_changed)(void* context, int type_index);
  // The accepted choice: the full OS name and the type (from 1).
  void (*chosen)(void* context, const char* path, int type_index);
};

// Shows the save dialog modally: 1 accepted (after `chosen`), 0 cancelled, -1 no display.
typedef int (*quor_gtk_save_dialog_fn)(struct quor_gtk_save_call* call);
// The text of the name field of the open dialog ("" when none is open); valid until the next
// call.
typedef const char* (*quor_gtk_typed_name_fn)(void);
// Replaces the text of the name field of the open dialog.
typedef void (*quor_gtk_set_typed_name_fn)(const char* name);

}  // extern "C"

/*
 * Shows a file-save dialog through a backend chosen at each Execute: the one installed
 * process-wide, else a GTK plugin when a display is set, else prompts on the controlling terminal.
 * Execute registers the backend as active while Show runs, so TypedFileName and SetTypedFileName
 * reach it only then, and it puts back the proposed name and type index when the dialog is
 * cancelled, fails or throws. Backends report the result through the dialog's SetFileName,
 * SetFileTypeIndex and TypeChanged. A scripted backend replays queued choices and records every
 * dialog it is asked to show.
 */
#include "quor/host/dialogs.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>

#include "quor/host/file_search.hpp"
#include "quor/host/internal/gtk_dialog_abi.hpp"
#include "quor/host/paths.hpp"

#ifndef QUOR_PLUGIN_LIBDIR
// The library folder name used for the "../<libdir>/" candidate beside the binary's directory.
#define QUOR_PLUGIN_LIBDIR "lib"
#endif

namespace quor {
namespace {

// Guards g_backend; readers take a shared_ptr copy, so a backend replaced while a dialog is open
// stays alive until Show returns.
std::mutex g_backend_mutex;
std::shared_ptr<TFileDialogBackend> g_backend;

// The folder a dialog opens in: the directory part of its proposed name, else its default
// folder. `name` gets the rest of the proposed name.
String StartFolder(const TFileSaveDialog& d, String& name) {
  // With no directory part in the proposed name the whole name is the typed name and the default
  // folder is used.
  const size_t dir = internal::DirPartLength(d.FileName());
  name = d.FileName().substr(dir);
  return dir > 0 ? d.FileName().substr(0, dir) : d.DefaultFolder();
}

bool IsAbsoluteName(const String& name) {
  // A leading slash or backslash, or a colon in the second place as in "C:x", counts as absolute.
  return (!name.empty() && (name[0] == u'/' || name[0] == u'\\')) || (name.size() >= 2 && name[1] == u':');
}

// `name` inside `folder` (a name that is absolute already stays as it is).
String JoinFolder(const String& folder, const String& name) {
  if (folder.empty() || IsAbsoluteName(name)) return name;
  const Char last = folder.back();
  // A folder ending in a separator or a drive colon ("C:") is joined without adding one.
  if (last == u'/' || last == u'\\' || last == u':') return folder + name;
  return folder + (IsWindowsPath(folder) ? u'\\' : u'/') + name;
}

// ---- the desktop backend

struct GtkPlugin {
  quor_gtk_save_dialog_fn save = nullptr;
  quor_gtk_typed_name_fn typed = nullptr;
  quor_gtk_set_typed_name_fn set_typed = nullptr;
  std::string error;
};

// Keeps the trailing slash so a file name can be appended directly: "/opt/app/bin/x" gives
// "/opt/app/bin/"; a path without a slash gives an empty string.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Loaded once and kept for the life of the process (GTK cannot be unloaded).
const GtkPlugin& Plugin() {
  // C++ runs this initialiser only once even with concurrent callers, so the search and its
  // failure message are computed once per process.
  static const GtkPlugin plugin = [] {
    static constexpr char kName[] = "libquor-gtk-dialog.so";
    GtkPlugin p;
    std::vector<std::string> dirs;
    Dl_info info{};
    // Looks up the file that holds this code (the library or the executable), so the plugin is
    // searched beside it.
    if (dladdr(reinterpret_cast<void*>(&DirectoryOf), &info) != 0 && info.dli_fname != nullptr) {
      dirs.push_back(DirectoryOf(info.dli_fname));
    }
    char exe[4096];
    // readlink does not add a terminator; the returned length n builds the string.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) dirs.push_back(DirectoryOf(std::string(exe, size_t(n))));
    std::vector<std::string> candidates;
    for (const std::string& d : dirs) {
      // Only absolute directories produce candidates; relative ones are left to the bare-name
      // attempt.
      if (d.empty() || d[0] != '/') continue;
      candidates.push_back(d + kName);
      candidates.push_back(d + "../" QUOR_PLUGIN_LIBDIR "/" + kName);
    }
    candidates.push_back(kName);  // the dynamic loader's own search
    void* handle = nullptr;
    for (const std::string& c : candidates) {
      // A named path that does not exist is skipped without touching p.error, so the message kept
      // is the last real dlopen failure; the bare name always goes to dlopen.
      if (c.find('/') != std::string::npos && access(c.c_str(), F_OK) != 0) continue;
      handle = dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle != nullptr) break;
      const char* why = dlerror();
      p.error = why != nullptr ? why : c + ": cannot be loaded";
    }
    if (handle == nullptr) {
      if (p.error.empty()) p.error = std::string(kName) + " is not installed";
      return p;
    }
    p.save = reinterpret_cast<quor_gtk_save_dialog_fn>(dlsym(handle, "quor_gtk_save_dialog"));
    p.typed = reinterpret_cast<quor_gtk_typed_name_fn>(dlsym(handle, "quor_gtk_typed_name"));
    p.set_typed = reinterpret_cast<quor_gtk_set_typed_name_fn>(dlsym(handle, "quor_gtk_set_typed_name"));
    // All three symbols are required; clearing save is enough to mark the plugin unusable, because
    // CreateDesktopDialogBackend tests only save.
    if (p.save == nullptr || p.typed == nullptr || p.set_typed == nullptr) {
      p.save = nullptr;
      p.error = std::string(kName) + " lacks the dialog functions";
    }
    return p;
  }();
  return plugin;
}

class DesktopBackend : public TFileDialogBackend {
 public:
  explicit DesktopBackend(const GtkPlugin& plugin) : plugin_(plugin) {}

  bool Show(TFileSaveDialog& Dialog, HWND, uint32_t& ErrorCode) override {
    String name;
    const std::string folder = TranslatePath(StartFolder(Dialog, name));
    const std::string title = ToUtf8(Dialog.Title()), typed = ToUtf8(name);
    // texts lives for the whole call, so the c_str pointers handed to the plugin stay valid; names
    // and masks are parallel arrays of type_count entries.
    std::vector<std::string> texts;
    for (const TFileTypeItem& t : Dialog.FileTypes()) {
      texts.push_back(ToUtf8(t.DisplayName));
      texts.push_back(ToUtf8(t.FileMask));
    }
    std::vector<const char*> names, masks;
    for (size_t i = 0; i < texts.size(); i += 2) {
      names.push_back(texts[i].c_str());
      masks.push_back(texts[i + 1].c_str());
    }
    struct Context {
      TFileSaveDialog& dialog;
      std::exception_ptr error;
    } ctx{Dialog, nullptr};
    quor_gtk_save_call call{};
    call.abi = QUOR_GTK_DIALOG_ABI;
    call.title = title.c_str();
    call.folder = folder.c_str();
    call.name = typed.c_str();
    call.type_count = int(names.size());
    call.type_names = names.data();
    call.type_masks = masks.data();
    call.type_index = Dialog.FileTypeIndex();
    call.context = &ctx;
    // Nothing may be thrown through GTK's frames: an error of the handler waits for the end.
    call.type_changed = [](void* context, int index) {
      auto* c = static_cast<Context*>(context);
      // After the first error, later type changes are ignored until the plugin returns.
      if (c->error) return;
      try {
        c->dialog.SetFileTypeIndex(index);
        c->dialog.TypeChanged();
      } catch (...) {
        c->error = std::current_exception();
      }
    };
    call.chosen = [](void* context, const char* path, int index) {
      auto* c = static_cast<Context*>(context);
      c->dialog.SetFileName(PathFromOS(path));
      // An index of 0 or below leaves the dialog's type index as it is.
      if (index > 0) c->dialog.SetFileTypeIndex(index);
    };
    // Blocks until the dialog closes: 1 accepts, a negative result is an initialisation failure,
    // anything else is a cancel.
    const int result = plugin_.save(&call);
    // A handler's exception is raised only here, after GTK has returned.
    if (ctx.error) std::rethrow_exception(ctx.error);
    if (result < 0) ErrorCode = cdeInitialization;
    return result == 1;
  }

  String TypedName() override { return FromUtf8(plugin_.typed()); }
  void SetTypedName(const String& Name) override { plugin_.set_typed(ToUtf8(Name).c_str()); }

 private:
  const GtkPlugin& plugin_;
};

// ---- the terminal backend

bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    // Loops over short writes and retries after a signal interruption; any other error, or a write
    // of zero bytes, gives false.
    const ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// One line from `fd` without its line end and surrounding blanks; false at end of input
// before any character.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    char c;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input or a read error ends the line; any records whether anything arrived, a bare
    // newline included.
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    line += c;
  }
  const size_t a = line.find_first_not_of(" \t\r"), b = line.find_last_not_of(" \t\r");
  // b exists whenever a does, since both search for the same non-blank characters.
  line = a == std::string::npos ? std::string() : line.substr(a, b - a + 1);
  return any;
}

}  // namespace

// ---- TFileSaveDialog

bool TFileSaveDialog::Execute(HWND ParentWnd) {
  FExtendedError = 0;
  // Order of choice: the installed backend, the desktop plugin, then the terminal when /dev/tty
  // can be opened.
  std::shared_ptr<TFileDialogBackend> backend = FileDialogBackend();
  if (!backend) {
    String reason;
    backend = CreateDesktopDialogBackend(reason);
  }
  if (!backend) {
    // Opened only to test for a controlling terminal, then closed at once.
    const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty >= 0) {
      close(tty);
      backend = std::make_shared<TTerminalDialogBackend>();
    }
  }
  if (!backend) {
    FExtendedError = cdeDialogFailure;
    return false;
  }
  // Saved so a cancel, a failure or an exception leaves FileName and FileTypeIndex as they were
  // before Execute, even after callbacks changed them.
  const String name = FFileName;
  const int32_t index = FFileTypeIndex;
  uint32_t code = 0;
  bool ok = false;
  // TypedFileName and SetTypedFileName reach the backend only while this is set, that is during
  // Show, for example from an OnTypeChange handler.
  FActive = backend.get();
  try {
    ok = backend->Show(*this, ParentWnd, code);
  } catch (...) {
    FActive = nullptr;
    FFileName = name;
    FFileTypeIndex = index;
    throw;
  }
  FActive = nullptr;
  if (!ok) {
    FFileName = name;
    FFileTypeIndex = index;
    FExtendedError = code;
  }
  return ok;
}

String TFileSaveDialog::TypedFileName() const { return FActive != nullptr ? FActive->TypedName() : String(); }

void TFileSaveDialog::SetTypedFileName(const String& Name) {
  if (FActive != nullptr) FActive->SetTypedName(Name);
}

void TFileSaveDialog::TypeChanged() {
  if (FOnTypeChange) FOnTypeChange(this);
}

void SetFileDialogBackend(std::shared_ptr<TFileDialogBackend> Backend) {
  std::lock_guard<std::mutex> lock(g_backend_mutex);
  g_backend = std::move(Backend);
}

std::shared_ptr<TFileDialogBackend> FileDialogBackend() {
  std::lock_guard<std::mutex> lock(g_backend_mutex);
  return g_backend;
}

std::shared_ptr<TFileDialogBackend> CreateDesktopDialogBackend(String& Reason) {
  // Unset and empty variables both count as no display; the plugin is then never loaded.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == 0) && (wayland == nullptr || *wayland == 0)) {
    Reason = u"no display";
    return nullptr;
  }
  const GtkPlugin& plugin = Plugin();
  if (plugin.save == nullptr) {
    Reason = FromUtf8(plugin.error);
    return nullptr;
  }
  Reason.clear();
  return std::make_shared<DesktopBackend>(plugin);
}

// ---- TTerminalDialogBackend

bool TTerminalDialogBackend::Show(TFileSaveDialog& Dialog, HWND, uint32_t& ErrorCode) {
  // in_ and out_ name fixed descriptors; when either is negative the controlling terminal is
  // opened for this call and closer shuts it on every return path.
  int in = in_, out = out_, own = -1;
  if (in < 0 || out < 0) {
    own = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (own < 0) {
      ErrorCode = cdeDialogFailure;
      return false;
    }
    in = out = own;
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) close(fd);
    }
  } closer{own};

  // typed_ starts as the name part of the proposed file name and takes each non-empty answer.
  const String folder = StartFolder(Dialog, typed_);
  std::string text = "\n" + (Dialog.Title().empty() ? std::string("Save file") : ToUtf8(Dialog.Title())) + "\n";
  if (!folder.empty()) text += "Folder: " + ToUtf8(folder) + "\n";
  const auto& types = Dialog.FileTypes();
  // The numbered type list and the type prompt appear only when there is more than one type.
  for (size_t i = 0; types.size() > 1 && i < types.size(); ++i) {
    text += "  " + std::to_string(i + 1) + "  " + ToUtf8(types[i].DisplayName) + " (" + ToUtf8(types[i].FileMask) + ")\n";
  }
  if (!WriteAll(out, text)) {
    ErrorCode = cdeDialogFailure;
    return false;
  }
  std::string line;
  while (types.size() > 1) {
    WriteAll(out, "File type [" + std::to_string(Dialog.FileTypeIndex()) + "]: ");
    // End of input ends the dialog as a cancel, with ErrorCode left untouched.
    if (!ReadLine(in, line)) return false;
    // An empty answer keeps the index shown in brackets.
    if (line.empty()) break;
    char* end = nullptr;
    const long choice = std::strtol(line.c_str(), &end, 10);
    // The whole answer must parse as a number from 1 to the type count; "2x" or "0" asks again.
    if (*end == 0 && choice >= 1 && choice <= long(types.size())) {
      // TypeChanged fires only when the index really changes.
      if (choice != Dialog.FileTypeIndex()) {
        Dialog.SetFileTypeIndex(int32_t(choice));
        Dialog.TypeChanged();
      }
      break;
    }
    WriteAll(out, "Please answer with a number from 1 to " + std::to_string(types.size()) + ".\n");
  }
  for (;;) {
    WriteAll(out, "File name [" + ToUtf8(typed_) + "]: ");
    if (!ReadLine(in, line)) return false;
    // An empty answer keeps the current name; the prompt repeats until some name exists.
    if (!line.empty()) typed_ = FromUtf8(line);
    if (!typed_.empty()) break;
  }
  Dialog.SetFileName(JoinFolder(folder, typed_));
  return true;
}

// ---- TScriptedDialogBackend

bool TScriptedDialogBackend::Show(TFileSaveDialog& Dialog, HWND ParentWnd, uint32_t& ErrorCode) {
  // Each call is recorded first, even one that fails for lack of choices, with the dialog's state
  // as it was shown.
  Shown.push_back({Dialog.Title(), Dialog.DefaultFolder(), Dialog.FileName(), Dialog.DefaultExtension(),
                   Dialog.FileTypes(), Dialog.FileTypeIndex(), ParentWnd, String()});
  if (Choices.empty()) {
    ErrorCode = cdeDialogFailure;
    return false;
  }
  const TScriptedChoice choice = Choices.front();
  Choices.pop_front();
  if (choice.Error != 0) {
    ErrorCode = choice.Error;
    return false;
  }
  String folder = StartFolder(Dialog, typed_);
  if (choice.TypedName) {
    // A typed name with a directory part replaces the start folder as well as the name.
    const size_t dir = internal::DirPartLength(*choice.TypedName);
    if (dir > 0) folder = choice.TypedName->substr(0, dir);
    typed_ = choice.TypedName->substr(dir);
  }
  if (choice.TypeIndex != 0 && choice.TypeIndex != Dialog.FileTypeIndex()) {
    Dialog.SetFileTypeIndex(choice.TypeIndex);
    Dialog.TypeChanged();
    // Recorded after TypeChanged has returned.
    Shown.back().NameAfterTypeChange = typed_;
  }
  // A rejected choice leaves its type change on the dialog until Execute puts back the saved
  // index.
  if (!choice.Accept) return false;
  Dialog.SetFileName(JoinFolder(folder, typed_));
  return true;
}

}  // namespace quor

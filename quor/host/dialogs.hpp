// Common dialogs: `TCommonDialog` and the file-save dialog `TFileSaveDialog` (file types with
// display names and masks, default extension, title, default folder, file name, type index, a
// type-change notification, the name currently typed and an extended error code), shown by a
// pluggable backend:
//   - the desktop backend, GTK 3's file chooser in the plugin libquor-gtk-dialog.so, loaded at
//     run time when a display is present (the library itself never links GTK or X11);
//   - the terminal backend, which prompts on the controlling terminal;
//   - the scripted backend for tests, which answers from a queue of prepared choices and
//     records what each dialog showed.
//
//   auto script = std::make_shared<TScriptedDialogBackend>();
//   script->Choices.push_back({.Accept = true, .TypedName = u"/tmp/a.txt"});
//   SetFileDialogBackend(script);
//   TFileSaveDialog d(nullptr);
//   d.Execute(0);                         // true; d.FileName() == u"/tmp/a.txt"
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "quor/host/classes.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// An owner window handle (0: none).
using HWND = uintptr_t;

// The result codes of a modal dialog.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

// Extended error codes of a failed dialog (0 after a dialog that was shown and closed).
inline constexpr uint32_t cdeInitialization = 0x0002;  // the backend could not start (display lost)
inline constexpr uint32_t cdeDialogFailure = 0xFFFF;   // no dialog can be shown at all

// A modal dialog component.
class TCommonDialog : public TComponent {
 public:
  using TComponent::TComponent;
  String ClassName() const override { return u"TCommonDialog"; }
  // Shows the dialog with owner window `ParentWnd`; true when the user accepted.
  virtual bool Execute(HWND ParentWnd) = 0;
  // Execute with the dialog's own owner window (none by default).
  virtual bool Execute() { return Execute(0); }
};

// One entry of a file-type list: "Text files" and "*.txt" (several patterns separated by ";").
struct TFileTypeItem {
  String DisplayName;
  String FileMask;
  bool operator==(const TFileTypeItem&) const = default;
};

class TFileSaveDialog;

// What shows a file-save dialog. Show reads the dialog's settings, keeps the dialog's
// FileName and FileTypeIndex current while it is open (calling TypeChanged after a change of
// type), and returns true for an accepted name; on failure it returns false with a non-zero
// `ErrorCode`. TypedName/SetTypedName reach the name field while Show runs.
class TFileDialogBackend {
 public:
  virtual ~TFileDialogBackend() = default;
  virtual bool Show(TFileSaveDialog& Dialog, HWND ParentWnd, uint32_t& ErrorCode) = 0;
  virtual String TypedName() = 0;
  virtual void SetTypedName(const String& Name) = 0;
};

// The file-save dialog. Settings are plain properties; Execute shows it through the backend
// set with SetFileDialogBackend, else the desktop backend when a display and the plugin are
// there, else the terminal backend when there is a controlling terminal. After Execute,
// FileName and FileTypeIndex hold the accepted choice; a cancelled dialog leaves them as they
// were, and ExtendedError tells a failure (no dialog could be shown) from a cancel.
class TFileSaveDialog : public TCommonDialog {
 public:
  explicit TFileSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  String ClassName() const override { return u"TFileSaveDialog"; }

  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;

  // File types, shown in the order added; FileTypeIndex counts from 1.
  void AddFileType(const String& DisplayName, const String& FileMask) { FFileTypes.push_back({DisplayName, FileMask}); }
  const std::vector<TFileTypeItem>& FileTypes() const { return FFileTypes; }
  int32_t FileTypeIndex() const { return FFileTypeIndex; }
  void SetFileTypeIndex(int32_t Index) { FFileTypeIndex = Index; }

  const String& DefaultExtension() const { return FDefaultExtension; }
  void SetDefaultExtension(const String& Ext) { FDefaultExtension = Ext; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Title) { FTitle = Title; }
  const String& DefaultFolder() const { return FDefaultFolder; }
  void SetDefaultFolder(const String& Folder) { FDefaultFolder = Folder; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Name) { FFileName = Name; }

  // Fired while the dialog is open, after the user picked another file type.
  const TNotifyEvent& OnTypeChange() const { return FOnTypeChange; }
  void SetOnTypeChange(TNotifyEvent Handler) { FOnTypeChange = std::move(Handler); }

  // The text in the dialog's name field while it is open ("" when it is closed).
  String TypedFileName() const;
  // Puts `Name` into the name field of the open dialog; ignored when it is closed.
  void SetTypedFileName(const String& Name);

  // The failure code of the last Execute (0 when the dialog was shown).
  uint32_t ExtendedError() const { return FExtendedError; }

  // Called by a backend after the user changed the file type: fires OnTypeChange.
  void TypeChanged();

 private:
  std::vector<TFileTypeItem> FFileTypes;
  int32_t FFileTypeIndex = 1;
  String FDefaultExtension, FTitle, FDefaultFolder, FFileName;
  TNotifyEvent FOnTypeChange;
  uint32_t FExtendedError = 0;
  TFileDialogBackend* FActive = nullptr;
};

// Makes `Backend` show every file-save dialog of the process; nullptr returns to the automatic
// choice (desktop, else terminal).
void SetFileDialogBackend(std::shared_ptr<TFileDialogBackend> Backend);
// The backend set with SetFileDialogBackend (nullptr for the automatic choice).
std::shared_ptr<TFileDialogBackend> FileDialogBackend();

// The desktop backend, or nullptr (with `Reason` set) when there is no display or the plugin
// cannot be loaded. The plugin libquor-gtk-dialog.so is looked for next to the library (or the
// program it is linked into), in ../lib from there, and then by the dynamic loader's search.
std::shared_ptr<TFileDialogBackend> CreateDesktopDialogBackend(String& Reason);

// The terminal backend on the controlling terminal (/dev/tty), or on the descriptors given
// (for tests). It asks for the file type (when there are several) and then for the name, each
// with its current value as default for an empty answer; end of input cancels. A relative
// name is taken relative to the default folder.
class TTerminalDialogBackend : public TFileDialogBackend {
 public:
  TTerminalDialogBackend() = default;
  TTerminalDialogBackend(int InFd, int OutFd) : in_(InFd), out_(OutFd) {}
  bool Show(TFileSaveDialog& Dialog, HWND ParentWnd, uint32_t& ErrorCode) override;
  String TypedName() override { return typed_; }
  void SetTypedName(const String& Name) override { typed_ = Name; }

 private:
  int in_ = -1, out_ = -1;
  String typed_;
};

// What a scripted dialog does when shown: optionally types a name, optionally picks another
// file type (firing the type change), then accepts or cancels. A choice with `Error` set fails
// with that code instead.
struct TScriptedChoice {
  bool Accept = true;
  std::optional<String> TypedName;  // typed over the proposed name
  int32_t TypeIndex = 0;            // 0: keep the type
  uint32_t Error = 0;
};

// What a scripted dialog was shown (settings at the moment Execute showed it).
struct TScriptedShowing {
  String Title, DefaultFolder, FileName, DefaultExtension;
  std::vector<TFileTypeItem> FileTypes;
  int32_t FileTypeIndex = 0;
  HWND ParentWnd = 0;
  String NameAfterTypeChange;  // the name field after the type change ("" without one)
};

// The scripted backend: each Show takes the next choice; with none left it fails with
// cdeDialogFailure, so a test never waits for a user.
class TScriptedDialogBackend : public TFileDialogBackend {
 public:
  bool Show(TFileSaveDialog& Dialog, HWND ParentWnd, uint32_t& ErrorCode) override;
  String TypedName() override { return typed_; }
  void SetTypedName(const String& Name) override { typed_ = Name; }

  std::deque<TScriptedChoice> Choices;
  std::vector<TScriptedShowing> Shown;

 private:
  String typed_;
};

}  // namespace quor

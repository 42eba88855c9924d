// TUnivSaveDialog: a save dialog component that lets the user pick a file name through the
// standard file-save dialog or through a dialog of the application's own (OnFileSelect), then
// applies the same follow-up rules to the choice: a forced extension, a directory that may be
// forbidden, and a confirmation before an existing file is overwritten. The standard dialog's
// options travel in `Parameters` as XML-style attributes, handed unchanged to a custom dialog:
//   filter="Text files|*.txt|CSV files|*.csv"   display names and masks, alternating
//   ext="csv"                                   extension forced onto the chosen name
//   caption="Save report"                       title of the standard dialog
//   initialdir="/home/me/data"                  folder the standard dialog opens in
//
//   TUnivSaveDialog d(nullptr);
//   d.SetParameters(u"filter=\"Text files|*.txt\" ext=\"txt\" caption=\"Save report\"");
//   d.SetOnOverwrite([](TObject*, const String&, TModalResult& r) { r = mrYes; });
//   if (d.Execute()) Save(d.FileName());
//
// Every error raises EQUORFileSysError with the message `Component "<Name>": <text>`.
#pragma once

#include <cstdint>
#include <functional>

#include "quor/host/dialogs.hpp"

namespace quor {

// A custom file-selection dialog: gets Parameters, sets UserAction (mrOk to accept) and may
// change SelectedFileName.
using TOnFileSelectEvent =
    std::function<void(TObject* Sender, const String& Parameters, TModalResult& UserAction, String& SelectedFileName)>;
// A custom existence test for a custom dialog's choice (FileDoesExist starts false).
using TOnFileCheckEvent = std::function<void(TObject* Sender, const String& FileName, bool& FileDoesExist)>;
// Confirms overwriting an existing file: mrYes accept, mrNo choose again, mrCancel give up
// (OverwriteReply starts as mrNo).
using TOnOverwriteEvent = std::function<void(TObject* Sender, const String& FileName, TModalResult& OverwriteReply)>;
// Reacts to a name in the forbidden directory: mrYes accept anyway, mrCancel give up, anything
// else choose again (ForbiddenDirReply starts as mrYes).
using TOnForbiddenDirEvent = std::function<void(TObject* Sender, const String& Path, TModalResult& ForbiddenDirReply)>;

class TUnivSaveDialog : public TCommonDialog {
 public:
  explicit TUnivSaveDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  String ClassName() const override { return u"TUnivSaveDialog"; }

  // Shows the dialog (again after each "choose again") until a name is accepted (true, the
  // name in FileName) or the user gives up (false). With the standard dialog, FileName and
  // FilterIndex take the dialog's values also when it is cancelled.
  bool Execute(HWND ParentWnd) override;
  // Execute with owner window ParentWnd().
  bool Execute() override { return Execute(FParentWnd); }

  // The value of attribute `ParName` of Parameters, "" when it is absent.
  //   Parameters ratio="0,5" n=12:  ExtractParamAsString(u"RATIO") == u"0,5"
  String ExtractParamAsString(const String& ParName) const;
  // The attribute read as an integer ("  -17abc" gives -17); raises when it is absent or empty.
  int32_t ExtractParamAsInt(const String& ParName) const;
  // The attribute read as a number ("." or "," as decimal separator, exponent allowed);
  // raises when it is absent or empty.
  double ExtractParamAsDouble(const String& ParName) const;

  const String& Parameters() const { return FParams; }
  void SetParameters(const String& Value) { FParams = Value; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  int32_t FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
  // Names whose directory begins with this prefix (ASCII case ignored) are forbidden; ""
  // forbids nothing.
  const String& ForbiddenDir() const { return FForbiddenDir; }
  void SetForbiddenDir(const String& Value) { FForbiddenDir = Value; }
  HWND ParentWnd() const { return FParentWnd; }
  void SetParentWnd(HWND Value) { FParentWnd = Value; }
  bool UseStandardDialog() const { return FUseStdDiag; }
  void SetUseStandardDialog(bool Value) { FUseStdDiag = Value; }

  const TOnFileSelectEvent& OnFileSelect() const { return FOnFileSelect; }
  void SetOnFileSelect(TOnFileSelectEvent Handler) { FOnFileSelect = std::move(Handler); }
  const TOnFileCheckEvent& OnFileCheck() const { return FOnFileCheck; }
  void SetOnFileCheck(TOnFileCheckEvent Handler) { FOnFileCheck = std::move(Handler); }
  const TOnOverwriteEvent& OnOverwrite() const { return FOnOverwrite; }
  void SetOnOverwrite(TOnOverwriteEvent Handler) { FOnOverwrite = std::move(Handler); }
  const TOnForbiddenDirEvent& OnForbiddenDir() const { return FOnForbiddenDir; }
  void SetOnForbiddenDir(TOnForbiddenDirEvent Handler) { FOnForbiddenDir = std::move(Handler); }

 private:
  enum class PassEnd { Accepted, Cancelled, Again };
  PassEnd Pass(HWND Wnd);
  // Shows the standard dialog once; the modal result (mrOk or mrCancel).
  TModalResult RunStandardDialog(HWND Wnd);
  PassEnd OverwriteCheck();
  bool IsForbiddenDir(const String& Path) const;
  void SaveDiagTypeChange(TObject* Sender);
  [[noreturn]] void Fail(const String& Text) const;

  String FParams;
  String FFileName;
  HWND FParentWnd = 0;
  TOnFileSelectEvent FOnFileSelect;
  TOnFileCheckEvent FOnFileCheck;
  TOnOverwriteEvent FOnOverwrite;
  TOnForbiddenDirEvent FOnForbiddenDir;
  bool FUseStdDiag = true;
  int32_t FFilterIndex = 1;
  String FForbiddenDir;
  TFileSaveDialog* SDiag = nullptr;
};

}  // namespace quor

/*
 * Runs a save-file dialog as repeated passes. Each pass gets a name from the standard dialog or
 * from the OnFileSelect callback. It then asks about a forbidden directory and about overwriting
 * an existing file. Execute repeats passes until one is accepted or cancelled. Settings such as
 * filter, ext, caption and initialdir are read as XML attributes from FParams.
 */
#include "quor/filesys/univ_save_dialog.hpp"

#include <cstdio>

#include "quor/filesys/path_utils.hpp"
#include "quor/filesys/text_scanners.hpp"
#include "quor/host/file_ops.hpp"
#include "quor/quorbase/errors.hpp"
#include "quor/quorbase/types.hpp"
#include "quor/stringl/tokenize.hpp"
#include "quor/stringl/xml_attrib.hpp"

namespace quor {
namespace {

// The extension a file mask stands for: its first pattern without the first character
// ("*.txt" gives ".txt", "*.csv;*.tsv" gives ".csv"); "" when that is no plain extension
// (".*", "*", wildcards left).
String MaskExtension(const String& Mask) {
  // With no ";" find gives npos and the whole mask is the pattern.
  const String pattern = Mask.substr(0, Mask.find(u';'));
  if (pattern.size() < 2) return String();
  const String ext = pattern.substr(1);
  if (ext[0] != u'.' || ext.find_first_of(u"*?") != String::npos) return String();
  return ext;
}

}  // namespace

void TUnivSaveDialog::Fail(const String& Text) const { RaiseComponentError<EQUORFileSysError>(this, Text); }

bool TUnivSaveDialog::Execute(HWND ParentWnd) {
  for (;;) {
    const PassEnd end = Pass(ParentWnd);
    // Again comes from a "no" to the forbidden-directory or overwrite question and starts a new
    // selection.
    if (end != PassEnd::Again) return end == PassEnd::Accepted;
  }
}

TUnivSaveDialog::PassEnd TUnivSaveDialog::Pass(HWND Wnd) {
  TModalResult action = mrCancel;
  if (FUseStdDiag) {
    action = RunStandardDialog(Wnd);
  } else {
    if (!FOnFileSelect) Fail(u"File select dialog is not assigned");
    FOnFileSelect(this, FParams, action, FFileName);
  }
  if (action != mrOk) return PassEnd::Cancelled;

  // The directory is what remains of the name after removing the part StripPath returns.
  const String dir = FFileName.substr(0, FFileName.size() - StripPath(FFileName).size());
  if (IsForbiddenDir(dir)) {
    TModalResult reply = mrYes;
    // With no handler the reply stays mrYes and the forbidden directory is accepted; any reply
    // other than yes or cancel restarts.
    if (FOnForbiddenDir) FOnForbiddenDir(this, dir, reply);
    if (reply == mrCancel) return PassEnd::Cancelled;
    if (reply != mrYes) return PassEnd::Again;
  }
  return OverwriteCheck();
}

TModalResult TUnivSaveDialog::RunStandardDialog(HWND Wnd) {
  SDiag = new TFileSaveDialog(this);
  TOpenStringArray tokens;
  Tokenize(ExtractParamAsString(u"filter"), u"|", tokens);
  // The filter holds description|mask pairs: "Text|*.txt|All|*.*" adds two types, and an unpaired
  // last token is dropped.
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) SDiag->AddFileType(tokens[i], tokens[i + 1]);
  const String ext = ExtractParamAsString(u"ext");
  SDiag->SetDefaultExtension(ext);
  SDiag->SetTitle(ExtractParamAsString(u"caption"));
  SDiag->SetDefaultFolder(ExtractParamAsString(u"initialdir"));
  SDiag->SetFileTypeIndex(FFilterIndex);
  SDiag->SetFileName(FFileName);
  SDiag->SetOnTypeChange([this](TObject* Sender) { SaveDiagTypeChange(Sender); });

  // On an error the dialog stays owned by this component, which frees it.
  TModalResult action = mrCancel;
  if (SDiag->Execute(Wnd)) {
    action = mrOk;
  } else if (SDiag->ExtendedError() != 0) {
    char code[16];
    std::snprintf(code, sizeof code, "%04X", unsigned(SDiag->ExtendedError()));
    Fail(u"Error in standard dialog (errnum = $" + FromUtf8(code) + u").");
  }
  // The name and type index are read back whether the dialog was accepted or cancelled.
  FFileName = SDiag->FileName();
  FFilterIndex = SDiag->FileTypeIndex();
  // An empty name (a dialog cancelled before anything was chosen) gets no extension: it would
  // turn into a name that is all extension.
  if (!ext.empty() && !FFileName.empty()) FFileName = StripExtension(FFileName) + u"." + ext;
  delete SDiag;
  SDiag = nullptr;
  return action;
}

TUnivSaveDialog::PassEnd TUnivSaveDialog::OverwriteCheck() {
  bool exists = false;
  if (FUseStdDiag) {
    exists = FileExists(FFileName);
  } else if (FOnFileCheck) {
    FOnFileCheck(this, FFileName, exists);
  }
  if (!exists) return PassEnd::Accepted;
  if (!FOnOverwrite) Fail(u"Overwrite dialog is not assigned");
  TModalResult reply = mrNo;
  FOnOverwrite(this, FFileName, reply);
  switch (reply) {
    case mrYes: return PassEnd::Accepted;
    case mrCancel: return PassEnd::Cancelled;
    case mrNo: return PassEnd::Again;
    default: Fail(u"Invalid reply argument from overwrite dialog");
  }
}

bool TUnivSaveDialog::IsForbiddenDir(const String& Path) const {
  if (Path.empty() || FForbiddenDir.empty()) return false;
  // A case-insensitive prefix test: forbidden "C:\Windows" matches "c:\windows\system32\".
  return LowerCase(Path).starts_with(LowerCase(FForbiddenDir));
}

void TUnivSaveDialog::SaveDiagTypeChange(TObject* Sender) {
  auto* dialog = dynamic_cast<TFileSaveDialog*>(Sender);
  if (dialog == nullptr) return;
  const int32_t index = dialog->FileTypeIndex();
  // FileTypeIndex is 1-based, so index 1 is FileTypes()[0].
  if (index < 1 || size_t(index) > dialog->FileTypes().size()) return;
  const String ext = MaskExtension(dialog->FileTypes()[size_t(index - 1)].FileMask);
  if (ext.empty()) return;
  String name = dialog->TypedFileName();
  if (name.empty()) name = dialog->FileName();
  if (name.empty()) return;
  // The typed name keeps only its base name: "C:\a\report.csv" with mask "*.txt" becomes
  // "report.txt".
  dialog->SetTypedFileName(StripExtension(StripPath(name)) + ext);
}

String TUnivSaveDialog::ExtractParamAsString(const String& ParName) const { return ScanForXMLAttrib(FParams, ParName); }

int32_t TUnivSaveDialog::ExtractParamAsInt(const String& ParName) const {
  const String value = ExtractParamAsString(ParName);
  if (value.empty()) Fail(ParName + u" is not specified in property Parameters");
  int32_t pos = 1;
  // Text that does not start with an integer gives 0 rather than failing; "12px" gives 12.
  return ScanDecimal(value, pos);
}

double TUnivSaveDialog::ExtractParamAsDouble(const String& ParName) const {
  const String value = ExtractParamAsString(ParName);
  if (value.empty()) Fail(ParName + u" is not specified in property Parameters");
  int32_t pos = 1;
  // Exponents and either "." or "," are accepted, so "2,5E3" gives 2500.
  return ScanFPNum(value, pos, true, dsBoth);
}

}  // namespace quor

// Any Parameters, proposed and typed names, file-type picks and overwrite replies through the
// save dialog's pass loop, answered by the scripted dialog: no crash, no endless loop (the
// script runs out, which raises), only the documented errors, and an accepted name carries the
// forced extension.
#include <cstddef>
#include <cstdint>

#include "fuzz_input.hpp"
#include "quor/filesys/univ_save_dialog.hpp"
#include "quor/quorbase/errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Take<uint8_t>();
  auto script = std::make_shared<quor::TScriptedDialogBackend>();
  for (int i = 0; i < 3; ++i) {
    quor::TScriptedChoice c;
    c.Accept = (flags >> i) & 1;
    const quor::String typed = fuzz::Text(in.Bytes(in.Take<uint8_t>() % 32), true);
    if (!typed.empty()) c.TypedName = typed;
    c.TypeIndex = in.Take<int8_t>();
    script->Choices.push_back(c);
  }
  quor::SetFileDialogBackend(script);

  quor::TUnivSaveDialog dlg(nullptr);
  dlg.SetUseStandardDialog(!(flags & 0x80));
  dlg.SetFilterIndex(in.Take<int8_t>());
  dlg.SetFileName(fuzz::Text(in.Bytes(in.Take<uint8_t>() % 32), true));
  dlg.SetForbiddenDir(fuzz::Text(in.Bytes(in.Take<uint8_t>() % 8), true));
  const uint8_t replies = in.Take<uint8_t>();
  int asked = 0;
  static constexpr quor::TModalResult kReplies[] = {quor::mrYes, quor::mrNo, quor::mrCancel, quor::mrOk};
  auto reply = [&](quor::TModalResult& r) { r = kReplies[(replies >> (2 * (asked++ % 4))) & 3]; };
  dlg.SetOnOverwrite([&](quor::TObject*, const quor::String&, quor::TModalResult& r) { reply(r); });
  dlg.SetOnForbiddenDir([&](quor::TObject*, const quor::String&, quor::TModalResult& r) { reply(r); });
  dlg.SetOnFileCheck([&](quor::TObject*, const quor::String&, bool& exists) { exists = flags & 0x40; });
  int selects = 0;
  dlg.SetOnFileSelect([&](quor::TObject*, const quor::String&, quor::TModalResult& action, quor::String& name) {
    if (++selects > 3) return;  // then it cancels
    action = quor::mrOk;
    name += u"x";
  });
  dlg.SetParameters(fuzz::Text(in.Rest(), true));
  try {
    if (dlg.Execute() && dlg.UseStandardDialog()) {
      // The scripted dialog may accept an empty name (a real one cannot); it stays empty.
      const quor::String ext = dlg.ExtractParamAsString(u"ext");
      FUZZ_CHECK(ext.empty() || dlg.FileName().empty() || dlg.FileName().ends_with(u"." + ext));
    }
  } catch (const quor::EQUORFileSysError&) {
  }
  quor::SetFileDialogBackend(nullptr);
  return 0;
}

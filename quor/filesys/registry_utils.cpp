/*
 * Each call builds its own RegCall, whose TRegistry switches to the given root only when it is
 * nonzero. Reads open keys with KEY_READ, while writes and deletes use KEY_ALL_ACCESS. The
 * integer, float and Boolean readers parse the text that GetRegValue returns, so a missing value
 * reads as "" and then as 0 or false. The subkey and value-name listers share FillList.
 * GetProgAssoc tries up to three keys in turn on one registry object.
 */
#include "quor/filesys/registry_utils.hpp"

#include "quor/filesys/text_scanners.hpp"
#include "quor/host/numbers.hpp"

namespace quor {

namespace {

// A registry for one call; root 0 keeps the default root.
struct RegCall {
  explicit RegCall(HKEY root, uint32_t access = KEY_ALL_ACCESS) : reg(access) {
    if (root != 0) reg.SetRootKey(root);
  }
  TRegistry reg;
};

// The list is cleared before the key is opened, so a missing key leaves it empty and returns 0.
int32_t FillList(HKEY root, const String& key, TStringList* list, bool keys) {
  if (list == nullptr) return 0;
  list->Clear();
  RegCall call(root, KEY_READ);
  if (!call.reg.OpenKeyReadOnly(key)) return 0;
  keys ? call.reg.GetKeyNames(list) : call.reg.GetValueNames(list);
  return list->Count();
}

// The default value of the open key when it is text, else "".
String DefaultText(TRegistry& reg) {
  // Only the two text kinds are passed to ReadString; an integer or binary default value gives "".
  const TRegDataType type = reg.GetDataType(u"");
  return type == rdString || type == rdExpandString ? reg.ReadString(u"") : String();
}

}  // namespace

String GetRegValue(HKEY RootKey, const String& Key, const String& Name) {
  RegCall call(RootKey, KEY_READ);
  if (!call.reg.OpenKeyReadOnly(Key)) return String();
  TRegDataInfo info;
  if (!call.reg.GetDataInfo(Name, info)) return String();
  switch (info.RegData) {
    case rdString:
    case rdExpandString: return call.reg.ReadString(Name);
    case rdInteger: return IntToStr(call.reg.ReadInteger(Name));
    default: return u"ERROR (unknown type)";
  }
}

int32_t GetRegValueAsInt(HKEY RootKey, const String& Key, const String& Name) {
  int32_t pos = 1;
  // The scanner starts at position 1; text such as "" or "abc" that holds no number reads as 0.
  return ScanDecimal(GetRegValue(RootKey, Key, Name), pos);
}

double GetRegValueAsDouble(HKEY RootKey, const String& Key, const String& Name) {
  int32_t pos = 1;
  return ScanFPNum(GetRegValue(RootKey, Key, Name), pos, true, 3);
}

bool GetRegValueAsBoolean(HKEY RootKey, const String& Key, const String& Name) {
  return LowerCase(GetRegValue(RootKey, Key, Name)) == u"true";
}

void SetRegValue(HKEY RootKey, const String& Key, const String& Name, const String& Value) {
  RegCall call(RootKey);
  if (!call.reg.OpenKey(Key, true)) throw ERegistryException(u"Failed to create key " + Key);
  call.reg.WriteString(Name, Value);
}

bool DeleteRegKey(HKEY RootKey, const String& Key) { return RegCall(RootKey).reg.DeleteKey(Key); }

bool DeleteRegValue(HKEY RootKey, const String& Key, const String& Name) {
  RegCall call(RootKey);
  // The key is opened without creating it, and DeleteValue runs only when that succeeds.
  return call.reg.OpenKey(Key, false) && call.reg.DeleteValue(Name);
}

bool RegKeyExists(HKEY RootKey, const String& Key) { return RegCall(RootKey, KEY_READ).reg.KeyExists(Key); }

bool RegValueExists(HKEY RootKey, const String& Key, const String& Name) {
  RegCall call(RootKey, KEY_READ);
  return call.reg.OpenKeyReadOnly(Key) && call.reg.ValueExists(Name);
}

int32_t GetAllRegSubkeys(HKEY RootKey, const String& Key, TStringList* List) {
  return FillList(RootKey, Key, List, true);
}

int32_t GetAllRegValueNames(HKEY RootKey, const String& Key, TStringList* List) {
  return FillList(RootKey, Key, List, false);
}

// Keys are opened for reading: the association is only read, and a store the user may not
// write still answers.
String GetProgAssoc(const String& Ext) {
  RegCall call(HKEY_CLASSES_ROOT, KEY_READ);
  TRegistry& reg = call.reg;
  const String command = u"\\shell\\open\\command";
  // The leading "\" starts each path at the root rather than at the key the previous attempt left
  // open.
  if (reg.OpenKeyReadOnly(u"\\." + Ext + command)) return DefaultText(reg);
  if (!reg.OpenKeyReadOnly(u"\\." + Ext)) return String();
  const String cls = DefaultText(reg);
  if (cls.empty()) return String();
  // For example, if ".txt" has no command subkey and its default is "txtfile", then
  // "\txtfile\shell\open\command" is read; when that key is absent, "txtfile" itself is returned.
  if (reg.OpenKeyReadOnly(u"\\" + cls + command)) return DefaultText(reg);
  return cls;
}

}  // namespace quor

// `quor reg set|get|del|list|export`: the registry store ($QUOR_REGISTRY, else
// $XDG_CONFIG_HOME/quor/registry.db) from the shell. Keys are written with their root first,
// abbreviated or in full: `HKCU\Software\Acme` or `HKEY_CURRENT_USER\Software\Acme`; the
// empty value name "" is the key's default value.
//   set KEY NAME VALUE [--type string|expand|integer|binary]
//       integer: decimal or 0x hex, -2147483648..4294967295; binary: hex bytes, optionally
//       separated by blanks, commas or colons ("01 ff", "01,ff", "01ff")
//   get KEY NAME     the value as GetRegValue gives it; status 1 when it is missing
//   del KEY [NAME]   the key with everything below it, or one value
//   list KEY         the subkeys ("Name\"), then the values ("Name<TAB>REG_…"; the default
//                    value as "(default)")
//   export KEY       the key and everything below it as .reg text (UTF-8)
// The "Registry and system information" demo section works on a store in the demo directory.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli.hpp"
#include "quor/filesys/registry_utils.hpp"
#include "quor/filesys/system_info.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/registry.hpp"

namespace quor::cli {
namespace {

// A command-line key split into its root and the path below it.
struct KeyArg {
  // 0 stands for "no recognised root". ParseKey throws instead of returning a KeyArg with root 0.
  HKEY root = 0;
  String path;
};

// The key is split at its first backslash: "HKCU\Software\Acme" gives the root named "HKCU" and
// the path "Software\Acme". A bare "HKCU" has no backslash, so the whole text is the root name and
// the path stays empty, which RunDel uses to refuse deleting a root.
KeyArg ParseKey(const std::string& command, const std::string& key) {
  const String text = FromUtf8(key);
  const size_t slash = text.find(u'\\');
  KeyArg k;
  k.root = RootKeyFromName(text.substr(0, slash));
  if (k.root == 0) throw Failure{command + ": " + key, "a key begins with HKCR, HKCU, HKLM, HKU or HKCC"};
  if (slash != String::npos) k.path = text.substr(slash + 1);
  return k;
}

// A registry opened on the key's root, with the key open.
std::unique_ptr<TRegistry> OpenArg(const std::string& command, const std::string& key, bool create, uint32_t access) {
  // With create, OpenKey makes missing keys along the path; without it, a missing key is an error.
  // The two cases produce different Failure texts.
  const KeyArg k = ParseKey(command, key);
  auto reg = std::make_unique<TRegistry>(access);
  reg->SetRootKey(k.root);
  if (!(create ? reg->OpenKey(k.path, true) : reg->OpenKeyReadOnly(k.path))) {
    throw Failure{command + ": " + key, create ? "the key cannot be created" : "no such key"};
  }
  return reg;
}

// Two passes: the first drops separators and checks every other character, the second pairs up
// digits. "01 ff", "01,ff" and "01:ff" all become {0x01, 0xff}. Separators are allowed anywhere,
// even inside a byte ("0 1" is 0x01), and an empty text gives no bytes. The uint8_t cast keeps
// bytes above 127 from turning into negative Char values.
std::vector<uint8_t> ParseHexBytes(const std::string& command, const std::string& text) {
  std::vector<uint8_t> bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == ':') continue;
    if (HexDigitValue(Char(uint8_t(c))) < 0) throw Failure{command, "'" + text + "' is not a list of hexadecimal bytes"};
    digits += c;
  }
  if (digits.size() % 2 != 0) throw Failure{command, "'" + text + "' has an odd number of hexadecimal digits"};
  for (size_t i = 0; i < digits.size(); i += 2) {
    bytes.push_back(uint8_t(HexDigitValue(Char(digits[i])) * 16 + HexDigitValue(Char(digits[i + 1]))));
  }
  return bytes;
}

// Accepts -2147483648..4294967295 and stores the 32-bit pattern, so "4294967295" and "0xffffffff"
// both become -1. base 16 lets strtoll skip the "0x" itself. A signed hex text like "-0x1" is
// parsed in base 10 and stops at the 'x', so it is rejected.
int32_t ParseInteger(const std::string& command, const std::string& text) {
  // strtoll only sets errno on overflow and never clears it, so the reset keeps an older error
  // from rejecting a good number.
  errno = 0;
  char* end = nullptr;
  const bool hex = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0;
  const long long v = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
  // The empty check is needed because strtoll on "" leaves end at the terminating zero, which
  // would otherwise pass as a complete number.
  if (text.empty() || *end != 0 || errno != 0 || v < INT32_MIN || v > int64_t(UINT32_MAX)) {
    throw Failure{command, "'" + text + "' is not an integer of 32 bits"};
  }
  return int32_t(uint32_t(v));
}

// The value is parsed before the key is opened, so a malformed integer or hex list fails without
// creating the key. The --type check admits only four names, so the final else handles "binary".
void RunSet(const std::string& key, const std::string& name, const std::string& value, const std::string& type) {
  const std::string command = "reg set";
  std::vector<uint8_t> bytes;
  int32_t number = 0;
  if (type == "integer") number = ParseInteger(command, value);
  if (type == "binary") bytes = ParseHexBytes(command, value);
  auto reg = OpenArg(command, key, true, KEY_ALL_ACCESS);
  const String n = FromUtf8(name);
  if (type == "string") reg->WriteString(n, FromUtf8(value));
  else if (type == "expand") reg->WriteExpandString(n, FromUtf8(value));
  else if (type == "integer") reg->WriteInteger(n, number);
  else reg->WriteBinaryData(n, bytes);
}

void RunGet(const std::string& key, const std::string& name) {
  const KeyArg k = ParseKey("reg get", key);
  // The existence check comes first so that a missing value becomes a Failure (status 1), not a
  // printed empty value.
  if (!RegValueExists(k.root, k.path, FromUtf8(name))) throw Failure{"reg get: " + key, "no value '" + name + "'"};
  std::cout << U8(GetRegValue(k.root, k.path, FromUtf8(name))) << '\n';
}

void RunDel(const std::string& key, const std::optional<std::string>& name) {
  const KeyArg k = ParseKey("reg del", key);
  // The value name is optional rather than empty-by-default because "" is itself a real name, the
  // default value. So "del KEY \"\"" deletes one value, while omitting NAME deletes the key.
  if (name) {
    if (!DeleteRegValue(k.root, k.path, FromUtf8(*name))) throw Failure{"reg del: " + key, "no value '" + *name + "'"};
  } else if (k.path.empty() || !DeleteRegKey(k.root, k.path)) {
    throw Failure{"reg del: " + key, k.path.empty() ? "a root key cannot be deleted" : "no such key"};
  }
}

// Any type code without a case here prints as REG_UNKNOWN.
const char* TypeName(uint32_t type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return "REG_UNKNOWN";
  }
}

void RunList(const std::string& key) {
  auto reg = OpenArg("reg list", key, false, KEY_READ);
  TStringList names;
  // The same list is filled twice: first with the subkey names, each printed with a trailing
  // backslash, then with the value names.
  reg->GetKeyNames(&names);
  for (int i = 0; i < names.Count(); ++i) std::cout << U8(names[i]) << "\\\n";
  reg->GetValueNames(&names);
  for (int i = 0; i < names.Count(); ++i) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    reg->ReadRawData(names[i], type, data);
    std::cout << (names[i].empty() ? "(default)" : U8(names[i])) << '\t' << TypeName(type) << '\n';
  }
}

// .reg text of a string: "\" and the quote escaped.
std::string RegQuoted(const String& s) {
  // Escapes the UTF-8 bytes. Bytes of multi-byte characters never equal '\\' or '"', so only those
  // ASCII characters change: C:\x becomes "C:\\x".
  std::string out = "\"";
  for (char c : U8(s)) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// Two lower-case digits per byte, comma-separated: {1, 255} gives "01,ff", and no bytes give "".
std::string HexList(const std::vector<uint8_t>& data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (i > 0) out += ',';
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

// Writes a section header, the key's values and a blank line, then recurses into the subkeys
// depth-first. The subkey names are fetched before the recursion, and each subkey is reopened by
// its full path from the root, so the recursion moving reg to another key does not disturb the
// loop.
void ExportKey(TRegistry& reg, const String& path, std::ostream& out) {
  out << '[' << U8(RootKeyName(reg.RootKey(), false)) << (path.empty() ? "" : "\\") << U8(path) << "]\n";
  TStringList names;
  reg.GetValueNames(&names);
  for (int i = 0; i < names.Count(); ++i) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!reg.ReadRawData(names[i], type, data)) continue;  // deleted meanwhile
    out << (names[i].empty() ? "@" : RegQuoted(names[i])) << '=';
    if (type == REG_SZ) {
      out << RegQuoted(reg.ReadString(names[i]));
    } else if (type == REG_DWORD) {
      char buf[16];
      // The uint32_t cast prints negative integers as eight hex digits, e.g. -1 as "ffffffff".
      std::snprintf(buf, sizeof buf, "%08x", uint32_t(reg.ReadInteger(names[i])));
      out << "dword:" << buf;
    } else if (type == REG_BINARY) {
      out << "hex:" << HexList(data);
    } else {
      // Types other than REG_SZ, REG_DWORD and REG_BINARY are written as raw bytes, with the type
      // code in hexadecimal inside hex(…).
      out << "hex(" << std::hex << type << std::dec << "):" << HexList(data);
    }
    out << '\n';
  }
  out << '\n';
  reg.GetKeyNames(&names);
  for (int i = 0; i < names.Count(); ++i) {
    const String sub = path.empty() ? names[i] : path + u"\\" + names[i];
    if (reg.OpenKeyReadOnly(u"\\" + sub)) ExportKey(reg, sub, out);
  }
}

void RunExport(const std::string& key) {
  auto reg = OpenArg("reg export", key, false, KEY_READ);
  std::cout << "Windows Registry Editor Version 5.00\n\n";
  // The header line comes once; ExportKey starts at the path OpenArg opened, not at the root.
  ExportKey(*reg, reg->CurrentPath(), std::cout);
}

// Runs a command, turning a failure of the store into the command's own error line.
template <typename F>
void Guarded(const std::string& command, const std::string& key, F&& body) {
  try {
    body();
  } catch (const ERegistryException& e) {
    throw Failure{command + ": " + key, e.what()};
  }
}

void AddReg(CLI::App& app) {
  auto* reg = app.add_subcommand("reg", "Registry store ($QUOR_REGISTRY): set, get, delete, list and export values");
  reg->require_subcommand(1);
  // One Args is shared by all five subcommands, which is safe since only one of them runs. type
  // starts as "string" so that set without --type writes a string.
  struct Args {
    std::string key, name, value, type = "string";
    std::optional<std::string> del_name;
  };
  auto a = std::make_shared<Args>();
  const char* key_help = "Key, root first: HKCU\\Software\\... (HKCR, HKCU, HKLM, HKU, HKCC)";

  auto* set = reg->add_subcommand("set", "Create or replace a value (the key is created as needed)");
  set->add_option("KEY", a->key, key_help)->required();
  set->add_option("NAME", a->name, "Value name (\"\" for the default value)")->required();
  set->add_option("VALUE", a->value, "The value")->required();
  set->add_option("--type", a->type, "string (default), expand, integer or binary")
      ->check(CLI::IsMember({"string", "expand", "integer", "binary"}));
  set->callback([a] { Guarded("reg set", a->key, [&] { RunSet(a->key, a->name, a->value, a->type); }); });

  auto* get = reg->add_subcommand("get", "Print a value as text (status 1 when it is missing)");
  get->add_option("KEY", a->key, key_help)->required();
  get->add_option("NAME", a->name, "Value name (\"\" for the default value)")->required();
  get->callback([a] { Guarded("reg get", a->key, [&] { RunGet(a->key, a->name); }); });

  auto* del = reg->add_subcommand("del", "Delete a key with everything below it, or one value");
  del->add_option("KEY", a->key, key_help)->required();
  del->add_option("NAME", a->del_name, "Value name: delete only this value");
  del->callback([a] { Guarded("reg del", a->key, [&] { RunDel(a->key, a->del_name); }); });

  auto* list = reg->add_subcommand("list", "List the subkeys, then the values with their types");
  list->add_option("KEY", a->key, key_help)->required();
  list->callback([a] { Guarded("reg list", a->key, [&] { RunList(a->key); }); });

  auto* exp = reg->add_subcommand("export", "Write a key and everything below it as .reg text");
  exp->add_option("KEY", a->key, key_help)->required();
  exp->callback([a] { Guarded("reg export", a->key, [&] { RunExport(a->key); }); });
}
QUOR_CLI_GROUP(AddReg, 70);

// ---- demo

void DemoRegistry(DemoContext& ctx) {
  // The demo's own store, so that the user's registry stays untouched.
  const char* old = std::getenv("QUOR_REGISTRY");
  // The old value is copied because the pointer from getenv may be invalidated by the setenv
  // below.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const std::string store = (ctx.dir / "registry.db").string();
  // The store and its two side files are removed so that each demo run starts empty; a missing
  // file only makes remove fail quietly.
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
  setenv("QUOR_REGISTRY", store.c_str(), 1);
  struct Restore {
    const std::optional<std::string>& saved;
    // The destructor puts back the saved QUOR_REGISTRY, or removes it when there was none, on
    // normal return and when an exception leaves the demo.
    ~Restore() { saved ? setenv("QUOR_REGISTRY", saved->c_str(), 1) : unsetenv("QUOR_REGISTRY"); }
  } restore{saved};

  const String key = u"Software\\Quor Demo";
  SetRegValue(HKEY_CURRENT_USER, key, u"Ratio", u"3,5");
  SetRegValue(HKEY_CURRENT_USER, key, u"Count", u"  -17 apples");
  SetRegValue(HKEY_CURRENT_USER, key, u"Enabled", u"TRUE");
  SetRegValue(HKEY_CURRENT_USER, key + u"\\Window", u"Width", u"800");
  ctx.out << "  store: " << store << '\n';
  // The reads pass root 0 and spell the names in another case than the writes ("ratio", "COUNT").
  ctx.out << "  GetRegValueAsDouble(Ratio = \"3,5\") = " << GetRegValueAsDouble(0, key, u"ratio")
          << ", GetRegValueAsInt(Count = \"  -17 apples\") = " << GetRegValueAsInt(0, key, u"COUNT")
          << ", GetRegValueAsBoolean(Enabled = \"TRUE\") = " << (GetRegValueAsBoolean(0, key, u"Enabled") ? "true" : "false")
          << '\n';
  TStringList names;
  GetAllRegValueNames(0, key, &names);
  ctx.out << "  values of HKCU\\" << U8(key) << " in creation order:";
  for (int i = 0; i < names.Count(); ++i) ctx.out << ' ' << U8(names[i]);
  GetAllRegSubkeys(0, key, &names);
  ctx.out << "; subkeys: " << names.Count() << '\n';
  SetRegValue(HKEY_CLASSES_ROOT, u".qdat", u"", u"QuorData");
  SetRegValue(HKEY_CLASSES_ROOT, u"QuorData\\shell\\open\\command", u"", u"quor count \"%1\"");
  ctx.out << "  GetProgAssoc(\"qdat\") = " << U8(GetProgAssoc(u"qdat")) << '\n';
  DeleteRegKey(0, key);
  ctx.out << "  after DeleteRegKey: RegKeyExists = " << (RegKeyExists(0, key) ? "true" : "false") << '\n';

  int64_t total = 0, avail = 0;
  GetMemoryStatus(total, avail);
  String wired, wireless;
  GetMacAddress(1, wired);
  GetMacAddress(2, wireless);
  // Shifting by 20 gives whole MiB and by 10 whole KiB, rounding down.
  ctx.out << "  memory: " << (total >> 20) << " MiB total, " << (avail >> 20) << " MiB available, "
          << (GetMemoryUsed() >> 10) << " KiB allocated by this program\n";
  ctx.out << "  network hardware address: wired " << U8(wired) << ", wireless " << U8(wireless) << '\n';
}
QUOR_DEMO_SECTION("Registry and system information", DemoRegistry, 70);

}  // namespace
}  // namespace quor::cli

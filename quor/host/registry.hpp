// `TRegistry`, a hierarchical store of keys and typed values in the manner of the Windows
// registry, kept in one SQLite file: `$QUOR_REGISTRY`, else `$XDG_CONFIG_HOME/quor/registry.db`
// (`~/.config/quor/registry.db`).
//
//   TRegistry reg;                                  // root HKEY_CURRENT_USER, full access
//   if (reg.OpenKey(u"Software\\Acme\\Viewer", true)) {
//     reg.WriteString(u"Theme", u"dark");
//     reg.WriteInteger(u"Zoom", 150);
//     reg.ReadInteger(u"ZOOM");                     // 150: names ignore case
//   }
//   reg.CloseKey();
//   reg.DeleteKey(u"\\Software\\Acme");             // with all its subkeys and values
//
// Key and value names compare ignoring case (the Unicode simple case mapping) and keep the case
// they were created with. Subkeys and value names are listed in the order of their creation.
// Every change is one transaction in a write-ahead-logged database, and a busy store is waited
// for, so processes writing at the same time, or killed in the middle of a write, lose and
// corrupt nothing. A store that cannot be opened or read, a write that fails (also to a key
// opened read-only) and a value of the wrong type raise ERegistryException.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quor/host/classes.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/strings.hpp"

struct sqlite3;

namespace quor {

// A root key; only the predefined roots below name one.
using HKEY = uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;  // no store of its own: never opens
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights: KEY_SET_VALUE or KEY_CREATE_SUB_KEY allows writing.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Stored value types (the Windows codes); every code other than the three typed ones is kept
// as bytes.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;
inline constexpr uint32_t REG_QWORD = 11;

// A value's type as the typed reads see it: every code but REG_SZ, REG_EXPAND_SZ, REG_DWORD
// and REG_BINARY is rdUnknown.
enum TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int32_t DataSize = 0;  // bytes as Windows counts them (strings: UTF-16 with the final NUL)
};

// The abbreviation of a root ("HKCU"), its full name ("HKEY_CURRENT_USER") or "" for another
// value; RootKeyFromName reads either form, ignoring case, and gives 0 for anything else.
String RootKeyName(HKEY Root, bool Abbreviated);
HKEY RootKeyFromName(const String& Name);

class TRegistry : public TObject {
 public:
  // Root HKEY_CURRENT_USER, the store `DefaultFileName()`, access KEY_ALL_ACCESS or `AAccess`.
  TRegistry();
  explicit TRegistry(uint32_t AAccess);
  // The store at the OS name `FileName` (tests, tools).
  TRegistry(uint32_t AAccess, std::string FileName);
  ~TRegistry() override;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;
  String ClassName() const override { return u"TRegistry"; }

  // `$QUOR_REGISTRY` when set and not empty, else `$XDG_CONFIG_HOME/quor/registry.db`, else
  // `$HOME/.config/quor/registry.db`.
  static std::string DefaultFileName();
  const std::string& FileName() const { return file_; }

  HKEY RootKey() const { return root_; }
  // Closes the current key and selects another root.
  void SetRootKey(HKEY Value);
  uint32_t Access() const { return access_; }
  void SetAccess(uint32_t Value) { access_ = Value; }
  // The path of the open key below the root ("" when none is open).
  const String& CurrentPath() const { return path_; }
  // Whether a key is open.
  bool HasCurrentKey() const { return key_ != 0; }

  // Opens `Key` (with a leading "\" from the root, else below the open key), creating it and
  // its missing parents when `CanCreate`; true when the key is now open. Empty path parts are
  // ignored ("a\\b" is "a\b").
  bool OpenKey(const String& Key, bool CanCreate);
  // Opens an existing key with KEY_READ access.
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  // Creates `Key` and its missing parents; true when it exists afterwards.
  bool CreateKey(const String& Key);
  // Deletes `Key` with all its subkeys and values; false when it does not exist or is a root.
  bool DeleteKey(const String& Key);
  bool KeyExists(const String& Key);
  // Whether the open key (or the root) has subkeys.
  bool HasSubKeys();
  // Refill `Strings` with the subkeys, respectively value names, of the open key (or the root)
  // in the order of their creation.
  void GetKeyNames(TStringList* Strings);
  void GetValueNames(TStringList* Strings);

  // The value operations work on the open key, or on the root when none is open; the empty
  // name is the key's default value.
  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);
  TRegDataType GetDataType(const String& Name);
  // The value's size as Windows counts it, or -1 when there is no such value.
  int32_t GetDataSize(const String& Name);
  bool GetDataInfo(const String& Name, TRegDataInfo& Value);

  // ReadString: a string or expandable string ("" for a missing value); ReadInteger and
  // ReadBool: an integer value; ReadBinaryData: a binary value. Another type, or a missing value
  // for the last three, raises ERegistryException.
  String ReadString(const String& Name);
  int32_t ReadInteger(const String& Name);
  bool ReadBool(const String& Name);
  std::vector<uint8_t> ReadBinaryData(const String& Name);
  // Any value: its type code and its bytes as Windows holds them (strings as UTF-16LE with a
  // final NUL, integers as 4 bytes little-endian). False when there is no such value.
  bool ReadRawData(const String& Name, uint32_t& RegType, std::vector<uint8_t>& Data);

  // Create or replace the value `Name` (it keeps the case it was created with).
  void WriteString(const String& Name, const String& Value);
  void WriteExpandString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, int32_t Value);
  void WriteBool(const String& Name, bool Value);
  void WriteBinaryData(const String& Name, const std::vector<uint8_t>& Data);
  // A value of any type code but REG_SZ, REG_EXPAND_SZ and REG_DWORD (which the typed writers
  // take), kept as bytes.
  void WriteRawData(const String& Name, uint32_t RegType, const std::vector<uint8_t>& Data);

 private:
  struct Value;
  bool Connect(bool create);
  void Commit();
  bool CanWrite(bool relative) const;
  int64_t Node() const;
  int64_t Resolve(const String& key, bool create, String* path);
  bool Find(const String& name, Value& v);
  void Put(const String& name, const Value& v);
  [[noreturn]] void Fail(const char* what) const;
  void ListNames(TStringList* strings, bool keys);
  template <typename F>
  auto Read(F&& body);
  template <typename F>
  auto Write(const String& what, bool create, F&& body);

  std::string file_;
  sqlite3* db_ = nullptr;
  HKEY root_ = HKEY_CURRENT_USER;
  uint32_t access_;
  int64_t key_ = 0;  // the open key's row, 0 for none
  String path_;
  bool key_writable_ = true;
  int wal_frames_ = 0;  // pages in the log after the last commit
};

}  // namespace quor

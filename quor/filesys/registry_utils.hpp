// Registry values as text: read (also as integer, float or Boolean), write, test, delete and
// list keys and values, and find the program registered to open a file extension. Each call
// works through a TRegistry of its own (see quor/host/registry.hpp for where the store is).
//
//   SetRegValue(HKEY_CURRENT_USER, u"Software\\Acme", u"Zoom", u"1,5");
//   GetRegValueAsDouble(0, u"Software\\Acme", u"Zoom");    // 1.5 (root 0 = HKEY_CURRENT_USER)
//   GetRegValue(0, u"Software\\Acme", u"Missing");         // u""
//
// Absence reads as an empty text, 0, false or an empty list; SetRegValue raises
// ERegistryException when it cannot write, and every call raises it for a store that exists but
// cannot be read.
#pragma once

#include <cstdint>

#include "quor/host/registry.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// The value as text: strings as stored (unexpanded), integers in decimal, other types
// "ERROR (unknown type)"; "" when the key or value is missing.
String GetRegValue(HKEY RootKey, const String& Key, const String& Name);
// GetRegValue read by ScanDecimal from position 1 ("  -17abc" gives -17, "abc" 0).
int32_t GetRegValueAsInt(HKEY RootKey, const String& Key, const String& Name);
// GetRegValue read by ScanFPNum from position 1, exponent allowed, "." or "," as separator.
double GetRegValueAsDouble(HKEY RootKey, const String& Key, const String& Name);
// True exactly when GetRegValue is "true" in any case.
bool GetRegValueAsBoolean(HKEY RootKey, const String& Key, const String& Name);

// Writes `Value` as a string value, creating the key and its parents as needed.
void SetRegValue(HKEY RootKey, const String& Key, const String& Name, const String& Value);
// Deletes the key with all its subkeys and values; true when it was deleted.
bool DeleteRegKey(HKEY RootKey, const String& Key);
// Deletes one value of an existing key; true when it was deleted.
bool DeleteRegValue(HKEY RootKey, const String& Key, const String& Name);
bool RegKeyExists(HKEY RootKey, const String& Key);
bool RegValueExists(HKEY RootKey, const String& Key, const String& Name);
// Refill `List` with the subkeys, respectively value names, of the key in the order of their
// creation; return the count (0 for a missing key or a null list).
int32_t GetAllRegSubkeys(HKEY RootKey, const String& Key, TStringList* List);
int32_t GetAllRegValueNames(HKEY RootKey, const String& Key, TStringList* List);

// The open command registered in HKEY_CLASSES_ROOT for the extension `Ext` (without its dot):
// ".<Ext>\shell\open\command", else the command of the class named by ".<Ext>", else that
// class name; "" when nothing is registered.
String GetProgAssoc(const String& Ext);

}  // namespace quor

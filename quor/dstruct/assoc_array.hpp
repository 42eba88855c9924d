// `TAssocArray`: text keys mapped to `Variant` values in insertion order, with typed read-outs
// and optional case-insensitive keys (ASCII letters only; the lower-cased key is what is
// stored). Removing an entry moves the last entry into its place. A hash index beside the
// arrays finds keys without scanning; lookups still give the first matching entry in order.
//
//   TAssocArray a(nullptr);
//   a.Add(u"Alpha", 2.5);
//   a.Keys(1)                         // u"alpha"
//   a.ResolveAsInt(u"ALPHA")          // 2 (halves to even)
//   a.Add(u"weight", u"12,5 kg");
//   a.ResolveAsNumber(u"weight")      // 12.5
//   a.Resolve(u"none").IsNull()       // true
//
// XML stream form (8-bit text in Windows-1252, CR LF line ends; keys and texts escaped with
// &amp; &lt; &gt; &quot; and &#N; for control characters and characters outside the code page):
//
//   <?xml version="1.0"?>                                   (only when a header is asked for)
//   <!-- TAssocArray / Quorwerks -->
//   <assocarray sig="Quorwerks" vers="1.0" id="set1">
//     <entry key="alpha" type="double">2.5</entry>
//     <entry key="n" type="null" />
//     <entry key="v" type="array" elem="variant" bounds="0 1">   (bounds: low high per dimension)
//       <item type="integer">1</item>                          (elements, last index fastest)
//       <item type="ustring">x</item>
//     </entry>
//   </assocarray>
//
// Types: empty, null, smallint, integer, single, double, currency, date, olestr, boolean,
// shortint, byte, word, longword, int64, uint64, string (8-bit), ustring, array (element type
// "variant" for arrays of variants). Integers are written in decimal, floats and dates with the
// fewest digits that read back to the same value ("inf", "-inf", "nan"), currency with four
// decimals, Booleans as "true" or "false".
#pragma once

#include <cstdint>

#include "quor/dstruct/internal/key_index.hpp"
#include "quor/host/classes.hpp"
#include "quor/host/streams.hpp"
#include "quor/host/strings.hpp"
#include "quor/host/variant.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

class TAssocArray : public TComponent {
 public:
  // No entries; both arrays 1024 elements, Granularity 1024, IgnoreCase true, DataID "".
  explicit TAssocArray(TComponent* AOwner);
  String ClassName() const override { return u"TAssocArray"; }

  // The name of the data set in the XML stream form.
  const String& DataID() const { return FDataID; }
  void SetDataID(const String& Value) { FDataID = Value; }
  // Keys compare (and are stored) in ASCII lower case; changing it leaves stored keys as they are.
  bool IgnoreCase() const { return FIgnoreCase; }
  void SetIgnoreCase(bool Value);
  // Growth step of the arrays, effective at the next growth or Clear (below 1 acts as 1).
  int32_t Granularity() const { return FGranularity; }
  void SetGranularity(int32_t Value) { FGranularity = Value; }
  int32_t NumEntries() const { return FNEntries; }
  // Elements allocated in each array (entries in use plus spare capacity).
  int32_t Capacity() const { return int32_t(FKeyArray.size()); }

  // Stores `Value` under `Key`: replaces the value of an existing entry (order and key stay),
  // otherwise appends a new last entry.
  //   a.Add(u"x", 1); a.Add(u"X", 2);   // IgnoreCase: one entry "x" holding 2
  void Add(const String& Key, const Variant& Value);
  // A copy of the value under `Key`; Null when the key is absent.
  Variant Resolve(const String& Key) const;
  // The value as text (VarToStr); "" when absent or Null.
  String ResolveAsString(const String& Key) const;
  // The value as a number: numeric types converted; texts give the number they start with
  // ("," or "." as decimal point, "1,5e3" is 1500, "12,5 kg" 12.5, "abc" 0), clamped to
  // +-uc_MaxDouble; other types and absent keys give 0.
  double ResolveAsNumber(const String& Key) const;
  // The value as an integer: integer types converted (outside the 32-bit range raises
  // EVariantError); single and double rounded half to even; texts give the integer they start
  // with (" -3x" is -3, "12.7" 12; beyond the 32-bit range clamped to it); other types and
  // absent keys give 0.
  int32_t ResolveAsInt(const String& Key) const;
  // Removes the entry of `Key`, the last entry taking its place; false when absent.
  bool Remove(const String& Key);
  // No entries; both arrays back to Granularity elements.
  void Clear();

  // Key of entry ix (1-based); "" outside 1..NumEntries.
  String Keys(int32_t ix) const { return GetKeys(ix); }
  String GetKeys(int32_t ix) const;
  // Replaces the key of entry ix as given (not folded, not checked for duplicates: lookups
  // then find the first entry in order); ignored outside 1..NumEntries.
  void SetKeys(int32_t ix, const String& Value);
  // Value of entry ix; outside 1..NumEntries a variant holding the empty string (not Null).
  Variant Values(int32_t ix) const { return GetValues(ix); }
  Variant GetValues(int32_t ix) const;
  void SetValues(int32_t ix, const Variant& Value);

  // From another TAssocArray: entries, Granularity, IgnoreCase and DataID (the arrays get
  // exactly NumEntries elements); other sources raise EConvertError.
  void Assign(TPersistent* Source) override;

  // Replaces the entries by those of the first data set `DataID` (ASCII case ignored; an empty
  // DataID takes the first data set) read from `InStream`'s position to its end, and sets
  // DataID to the data set's id. Keys are taken as written. False, with the array unchanged,
  // when there is no such data set or it is malformed (an unknown type, a value that does not
  // read back, a broken array). Raises EStreamError for a null stream.
  bool ReadFromXMLStream(TStream* InStream, const String& DataID);
  // Writes the entries as data set `DataID` (the DataID property when empty) at `OutStream`'s
  // position, after an XML declaration when `CreateHeader`.
  void WriteToXMLStream(TStream* OutStream, bool CreateHeader, const String& DataID) const;
  // Adds (with Add) one text entry per attribute of `Attributes`, a text such as
  //   width="12" name='a &amp; b' flag
  // (names are read in ASCII lower case, an attribute without value adds ""); returns the
  // number of attributes, or -1 when the text is malformed, in which case nothing is added.
  int32_t AddXMLAttributes(const String& Attributes);

 protected:
  void AssignTo(TPersistent* Dest) override;

 private:
  int32_t Lookup(std::u16string_view Key) const;  // 0 when absent
  uint32_t HashOf(int32_t ix) const { return internal::KeyHash(FKeyArray[size_t(ix - 1)], FIgnoreCase); }
  void RebuildIndex();
  int32_t Step() const { return FGranularity < 1 ? 1 : FGranularity; }

  int32_t FNEntries = 0;
  TVariantArray FDataArray;
  TStrArray FKeyArray;
  int32_t FGranularity = 1024;
  bool FIgnoreCase = true;
  String FDataID;
  internal::KeyIndex index_;  // entries 1..FNEntries by the hash of their (folded) key
};

}  // namespace quor

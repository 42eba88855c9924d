/*
 * Tests for TAssocArray, a store of Variant values reached by key or by 1-based index. The tests
 * cover adding and replacing, case folding of keys, removal that moves the last entry into the
 * gap, reads outside the range, numeric conversion of stored values, growth of storage, Assign,
 * and a randomized comparison against a linear-scan model. They also cover the XML stream form:
 * exact output, round trips of every Variant type, picking a data set by id, and malformed input
 * that leaves the array as it was. Each test builds its own arrays with a null owner.
 */
#include "quor/dstruct/assoc_array.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/univconst.hpp"

namespace quor {
namespace {

// Collects the keys in index order from 1 to NumEntries, so a comparison checks both which keys
// exist and their order.
std::vector<String> AllKeys(const TAssocArray& a) {
  std::vector<String> keys;
  for (int32_t i = 1; i <= a.NumEntries(); ++i) keys.push_back(a.Keys(i));
  return keys;
}

TEST(AssocArray, KeysFoldedOnlyWhenIgnoringCase) {
  TAssocArray a(nullptr);
  a.Add(u"Alpha", 1);
  // With the default setting, Add stores the key lowercased, so "Alpha" is kept as "alpha".
  EXPECT_EQ(a.Keys(1), u"alpha");
  EXPECT_EQ(a.Resolve(u"ALPHA"), Variant(1));
  a.Add(u"ALPHA", 2);  // the same key: value replaced, order and count kept
  EXPECT_EQ(a.NumEntries(), 1);
  EXPECT_EQ(a.Resolve(u"alpha"), Variant(2));
  EXPECT_EQ(a.Resolve(u"\u00C4lpha").IsNull(), true);  // only ASCII letters fold

  TAssocArray b(nullptr);
  b.SetIgnoreCase(false);
  b.Add(u"Alpha", 1);
  b.Add(u"alpha", 2);
  EXPECT_EQ(AllKeys(b), (std::vector<String>{u"Alpha", u"alpha"}));
  EXPECT_TRUE(b.Resolve(u"ALPHA").IsNull());
  // Switching to IgnoreCase leaves the keys as stored; lookups fold both sides and find the first.
  b.SetIgnoreCase(true);
  EXPECT_EQ(b.Resolve(u"ALPHA"), Variant(1));
  EXPECT_EQ(b.Keys(1), u"Alpha");
}

TEST(AssocArray, RemoveMovesTheLastEntryIntoTheGap) {
  TAssocArray a(nullptr);
  for (const char16_t* k : {u"a", u"b", u"c"}) a.Add(k, String(k));
  // Remove folds the key as lookups do; removing "a" at index 1 moves the last entry "c" into slot
  // 1, giving the order c, b.
  EXPECT_TRUE(a.Remove(u"A"));
  EXPECT_EQ(AllKeys(a), (std::vector<String>{u"c", u"b"}));
  EXPECT_EQ(a.ResolveAsString(u"c"), u"c");
  // A key that is already gone returns false and leaves the entries untouched.
  EXPECT_FALSE(a.Remove(u"a"));
  EXPECT_TRUE(a.Remove(u"b"));  // the last entry: nothing moves
  EXPECT_EQ(AllKeys(a), (std::vector<String>{u"c"}));
}

TEST(AssocArray, OutOfRangeIndicesAndAbsentKeys) {
  TAssocArray a(nullptr);
  a.Add(u"k", 5);
  // Values with an index outside 1..NumEntries returns an empty Unicode string Variant, not Null,
  // both for 0 and for NumEntries + 1.
  EXPECT_EQ(a.Values(0).VarType(), varUString);
  EXPECT_EQ(a.Values(0), Variant(String()));
  EXPECT_EQ(a.Values(2), Variant(String()));
  // An absent key resolves to Null, and the typed resolvers turn that into "" and 0.
  EXPECT_TRUE(a.Resolve(u"none").IsNull());
  EXPECT_EQ(a.ResolveAsString(u"none"), u"");
  EXPECT_EQ(a.ResolveAsNumber(u"none"), 0);
  EXPECT_EQ(a.ResolveAsInt(u"none"), 0);
  EXPECT_EQ(a.Keys(0), u"");
  // The setters ignore indices outside the range, so the key list and the value 5 stay as they
  // were.
  a.SetKeys(2, u"x");
  a.SetValues(0, 9);
  EXPECT_EQ(AllKeys(a), std::vector<String>{u"k"});
  EXPECT_EQ(a.Values(1), Variant(5));
  // A stored Null reads as "" through ResolveAsString.
  a.Add(u"n", Variant::Null());
  EXPECT_EQ(a.ResolveAsString(u"n"), u"");
}

TEST(AssocArray, ResolveAsNumber) {
  struct Case {
    Variant value;
    double want;
  };
  // Strings parse a leading number with comma or point as the decimal mark ("1,5e3" gives 1500),
  // and text after a complete number is dropped ("12Euro" gives 12, "5e+" gives 5). Malformed
  // numbers such as "1.2.3", "- 1" or "5e " give 0. Overflow clamps to plus or minus uc_MaxDouble
  // and underflow gives 0. Currency(15000) gives 1.5, while Boolean, Date, OleStr and empty values
  // give 0.
  const Case cases[] = {
      {u"1,5e3", 1500},        {u"12,5 kg", 12.5},    {u"12.", 12},          {u"abc", 0},
      {u"  -7", -7},           {u"+.5", 0.5},         {u"1e-2", 0.01},       {u"2E+3x", 2000},
      {u"1.2.3", 0},           {u"1..", 0},           {u"- 1", 0},           {u".", 0},
      {u"", 0},                {u"12Euro", 12},       {u"5e+", 5},           {u"5e ", 0},
      {u"1e99999", double(uc_MaxDouble)},             {u"-1e400", -double(uc_MaxDouble)},
      {u"1e-99999", 0},        {AnsiString("3,25"), 3.25},
      {3, 3},                  {int64_t(1) << 40, 1099511627776.0},       {uint8_t(200), 200},
      {2.5f, 2.5},             {Variant::Currency(15000), 1.5},           {true, 0},
      {Variant::Date(45000.5), 0},                    {Variant::OleStr(u"5"), 0},
      {Variant(), 0},
  };
  for (const Case& c : cases) {
    TAssocArray a(nullptr);
    a.Add(u"k", c.value);
    // On failure, prints the length and the UTF-8 text of the value that was tried.
    EXPECT_EQ(a.ResolveAsNumber(u"k"), c.want) << VarToStr(c.value).size() << " " << ToUtf8(VarToStr(c.value));
  }
}

TEST(AssocArray, ResolveAsInt) {
  struct Case {
    Variant value;
    int32_t want;
  };
  // Floating values round half to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2). Strings keep the
  // sign and leading digits ("12.7" gives 12) and clamp to the int32 range. Currency, Boolean and
  // Date give 0.
  const Case cases[] = {
      {2.5, 2},           {3.5, 4},          {-2.5, -2},       {2.5f, 2},        {Variant::Currency(35000), 0},
      {u"12.7", 12},      {u" -3x", -3},     {u"+8", 8},       {u"x1", 0},       {u"99999999999", INT32_MAX},
      {u"-99999999999", INT32_MIN},          {AnsiString("42"), 42},             {true, 0},
      {int16_t(-5), -5},  {uint32_t(7), 7},  {int64_t(-9), -9}, {Variant::Date(2.0), 0},
  };
  for (const Case& c : cases) {
    TAssocArray a(nullptr);
    a.Add(u"k", c.value);
    EXPECT_EQ(a.ResolveAsInt(u"k"), c.want) << ToUtf8(VarToStr(c.value));
  }
  TAssocArray a(nullptr);
  a.Add(u"big", int64_t(1) << 40);
  // Unlike an overlong numeric string, an int64 that does not fit in int32 is not clamped; it
  // throws EVariantError.
  EXPECT_THROW(a.ResolveAsInt(u"big"), EVariantError);
}

TEST(AssocArray, StorageGrowsInStepsOfGranularity) {
  TAssocArray a(nullptr);
  // A new array reserves 1024 slots before any Add.
  EXPECT_EQ(a.Capacity(), 1024);
  for (int i = 0; i < 1024; ++i) a.Add(IntToStr(i), i);
  EXPECT_EQ(a.Capacity(), 1024);
  a.Add(u"one more", 0);
  // Adding the 1025th entry grows the storage from 1024 to 1024 + 1024 + 1 = 2049.
  EXPECT_EQ(a.Capacity(), 2049);
  a.SetGranularity(0);  // acts as 1
  // Clear empties the entries and leaves Capacity at 1 here, which matches the granularity of 1.
  a.Clear();
  EXPECT_EQ(a.NumEntries(), 0);
  EXPECT_EQ(a.Capacity(), 1);
  a.Add(u"a", 1);
  a.Add(u"b", 2);
  // With granularity 1 the second Add grows the storage from 1 to 3.
  EXPECT_EQ(a.Capacity(), 3);
  EXPECT_EQ(a.ResolveAsInt(u"b"), 2);
}

TEST(AssocArray, AssignCopiesEntriesAndSettings) {
  TAssocArray a(nullptr), b(nullptr);
  a.SetIgnoreCase(false);
  a.SetGranularity(7);
  a.SetDataID(u"set");
  a.Add(u"X", 1.5);
  a.Add(u"y", u"text");
  b.Add(u"old", 0);
  // Assign drops b's own entries ("old" is gone) and takes a's entries, IgnoreCase, Granularity
  // and DataID; Capacity then equals the entry count of 2, not the granularity.
  b.Assign(&a);
  EXPECT_EQ(AllKeys(b), (std::vector<String>{u"X", u"y"}));
  EXPECT_EQ(b.Capacity(), 2);
  EXPECT_FALSE(b.IgnoreCase());
  EXPECT_EQ(b.Granularity(), 7);
  EXPECT_EQ(b.DataID(), u"set");
  EXPECT_TRUE(b.Resolve(u"old").IsNull());
  EXPECT_EQ(b.Resolve(u"X"), Variant(1.5));
  TComponent other(nullptr);
  // Assigning from an object that is not a TAssocArray throws EConvertError.
  EXPECT_THROW(b.Assign(&other), EConvertError);
}

// The index beside the arrays against the documented linear scan, over random adds, removals,
// key replacements (which may make duplicates) and case switches.
TEST(AssocArray, IndexAgreesWithALinearScan) {
  // Reference model: pairs kept in index order, where Find scans linearly and returns the first
  // match, folding both sides when fold is set.
  struct Model {
    std::vector<std::pair<String, int>> e;
    bool fold = true;
    static String Fold(const String& s) { return LowerCase(s); }
    int Find(const String& k) const {
      for (size_t i = 0; i < e.size(); ++i) {
        if (fold ? Fold(e[i].first) == Fold(k) : e[i].first == k) return int(i);
      }
      return -1;
    }
  } model;
  TAssocArray a(nullptr);
  // The fixed seed makes the run repeatable. Keys of one to three letters drawn from "aAbB" give
  // frequent collisions and case variants.
  std::mt19937 rng(5);
  const auto key = [&] {
    static const char16_t* const letters = u"aAbB";
    String k;
    for (int n = 1 + int(rng() % 3); n > 0; --n) k += letters[rng() % 4];
    return k;
  };
  for (int step = 0; step < 20000; ++step) {
    const String k = key();
    // Picks the operation: 0 to 2 add (3 in 8), 3 and 4 remove, 5 rename by index, 6 toggle case
    // folding one time in ten, and 7 look up.
    switch (rng() % 8) {
      case 0: case 1: case 2: {
        const int v = int(rng() % 1000);
        a.Add(k, v);
        // Mirrors Add, which stores the folded key when IgnoreCase is on and replaces the value in
        // place when the key exists.
        const String stored = model.fold ? Model::Fold(k) : k;
        const int at = model.Find(stored);
        if (at >= 0) model.e[size_t(at)].second = v; else model.e.emplace_back(stored, v);
        break;
      }
      case 3: case 4: {
        const int at = model.Find(k);
        ASSERT_EQ(a.Remove(k), at >= 0) << step;
        if (at >= 0) {
          // Mirrors Remove: the last entry moves into the freed slot.
          model.e[size_t(at)] = model.e.back();
          model.e.pop_back();
        }
        break;
      }
      case 5:
        if (!model.e.empty()) {
          const size_t ix = rng() % model.e.size();
          // SetKeys stores k exactly as given and can create duplicate keys; lookups then find the
          // first one, as Find does.
          a.SetKeys(int32_t(ix + 1), k);
          model.e[ix].first = k;
        }
        break;
      case 6:
        if (rng() % 10 == 0) {
          model.fold = !model.fold;
          a.SetIgnoreCase(model.fold);
        }
        break;
      default: {
        const int at = model.Find(k);
        const Variant v = a.Resolve(k);
        if (at < 0) {
          ASSERT_TRUE(v.IsNull()) << step;
        } else {
          ASSERT_EQ(v, Variant(model.e[size_t(at)].second)) << step;
        }
      }
    }
    // The counts are compared after every step, so a divergence is reported at the step that
    // caused it.
    ASSERT_EQ(a.NumEntries(), int32_t(model.e.size()));
  }
  // The final key order must match the model exactly, including the slots moved by removals.
  for (size_t i = 0; i < model.e.size(); ++i) EXPECT_EQ(a.Keys(int32_t(i + 1)), model.e[i].first);
}

TEST(AssocArray, ManyKeys) {
  TAssocArray a(nullptr);
  const int n = 100000;
  // The keys are added as "Key…", removed as "KEY…" and read back as "key…" to check folding at
  // scale. Removed keys read as 0, which also covers i = 0.
  for (int i = 0; i < n; ++i) a.Add(u"Key" + IntToStr(i), i);
  for (int i = 0; i < n; i += 2) ASSERT_TRUE(a.Remove(u"KEY" + IntToStr(i)));
  EXPECT_EQ(a.NumEntries(), n / 2);
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(a.ResolveAsInt(u"key" + IntToStr(i)), i % 2 == 1 ? i : 0) << i;
  }
}

// ---- XML stream form

String WriteXml(const TAssocArray& a, const String& id, bool header = true) {
  // Writes to a string stream and turns the raw bytes back into a String as ANSI text.
  TStringStream s;
  a.WriteToXMLStream(&s, header, id);
  return AnsiToString(std::string(reinterpret_cast<const char*>(s.Memory()), size_t(s.Size())));
}

// The stream is rewound to position 0 before reading, because WriteBuffer leaves the position at
// the end.
bool ReadXml(TAssocArray& a, const std::string& bytes, const String& id) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  s.SetPosition(0);
  return a.ReadFromXMLStream(&s, id);
}

std::string Bytes(const String& text) { return StringToAnsi(text); }

TEST(AssocArray, XmlFormOfASmallSet) {
  TAssocArray a(nullptr);
  a.Add(u"Width", 12);
  a.Add(u"note", u"a<b & \"c\"");
  a.Add(u"none", Variant::Null());
  // The expected output has CR LF line ends, a comment line, the root attributes sig, vers and id,
  // and two-space indentation. Keys appear folded, text is entity-escaped, and a Null becomes a
  // self-closing entry.
  EXPECT_EQ(WriteXml(a, u"set1"),
            u"<?xml version=\"1.0\"?>\r\n\r\n<!-- TAssocArray / Quorwerks -->\r\n"
            u"<assocarray sig=\"Quorwerks\" vers=\"1.0\" id=\"set1\">\r\n"
            u"  <entry key=\"width\" type=\"integer\">12</entry>\r\n"
            u"  <entry key=\"note\" type=\"ustring\">a&lt;b &amp; &quot;c&quot;</entry>\r\n"
            u"  <entry key=\"none\" type=\"null\" />\r\n"
            u"</assocarray>\r\n");
}

TEST(AssocArray, XmlRoundTripOfEveryType) {
  // A 2 × 2 array with bounds 1..2 and -1..0 checks that non-zero lower bounds survive the round
  // trip.
  Variant matrix = VarArrayCreate({1, 2, -1, 0}, varDouble);
  matrix.PutElement({1, -1}, 0.1);
  matrix.PutElement({2, 0}, -2.5e-300);
  // Nesting mixes a CR LF string, a Null, an inner array and an empty array with bounds 0..-1.
  const Variant nested = VarArrayOf({Variant(1), Variant(u"x\r\ny"), Variant::Null(), VarArrayOf({Variant(true)}),
                                     VarArrayCreate({0, -1}, varInteger)});
  // One entry for each Variant type at its extreme values. The ustring holds a lone surrogate and
  // a tab, the ansi string holds high and control bytes, and the last key holds XML-special and
  // control characters.
  const std::vector<std::pair<String, Variant>> entries = {
      {u"empty", Variant()},
      {u"null", Variant::Null()},
      {u"smallint", int16_t(-32768)},
      {u"integer", int32_t(INT32_MIN)},
      {u"single", 0.1f},
      {u"double", 0.1},
      {u"tiny", 4.9e-324},
      {u"inf", -std::numeric_limits<double>::infinity()},
      {u"currency", Variant::Currency(INT64_MIN)},
      {u"currency2", Variant::Currency(-15)},
      {u"date", Variant::Date(45123.75)},
      {u"olestr", Variant::OleStr(u"ole")},
      {u"boolean", false},
      {u"shortint", int8_t(-128)},
      {u"byte", uint8_t(255)},
      {u"word", uint16_t(65535)},
      {u"longword", uint32_t(4294967295u)},
      {u"int64", int64_t(INT64_MIN)},
      {u"uint64", uint64_t(UINT64_MAX)},
      {u"ansi", AnsiString("caf\xE9 \x80 \x81 \x01")},
      {u"ustring", String(u"  lead & trail \t\u20AC\u4E2D\xD800 ")},
      {u"empty text", String()},
      {u"matrix", matrix},
      {u"nested", nested},
      {u"key <&\">\x01\u4E2D", 1},
  };
  TAssocArray a(nullptr);
  a.SetIgnoreCase(false);
  for (const auto& [k, v] : entries) a.Add(k, v);
  TAssocArray back(nullptr);
  back.SetIgnoreCase(false);
  // "previous" must not survive, because a successful read replaces the existing entries.
  back.Add(u"previous", 1);
  // The id "ALL" matches the written "all", so the id match ignores case; DataID is then taken
  // from the document.
  ASSERT_TRUE(ReadXml(back, Bytes(WriteXml(a, u"all")), u"ALL"));
  EXPECT_EQ(back.DataID(), u"all");
  ASSERT_EQ(back.NumEntries(), int32_t(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const Variant got = back.Values(int32_t(i + 1));
    EXPECT_EQ(back.Keys(int32_t(i + 1)), entries[i].first);
    // The type is checked as well as the value, so a value read back as another type fails.
    EXPECT_EQ(got.VarType(), entries[i].second.VarType()) << ToUtf8(entries[i].first);
    EXPECT_EQ(got, entries[i].second) << ToUtf8(entries[i].first);
  }
  TAssocArray nan(nullptr);
  // NaN is tested on its own because it never compares equal to itself.
  nan.Add(u"nan", std::nan(""));
  ASSERT_TRUE(ReadXml(nan, Bytes(WriteXml(nan, u"n")), u""));
  EXPECT_TRUE(std::isnan(nan.Values(1).AsDouble()));
}

TEST(AssocArray, XmlPicksTheDataSetById) {
  TAssocArray a(nullptr), b(nullptr);
  a.Add(u"k", u"from a");
  b.Add(u"k", u"from b");
  b.SetDataID(u"second");
  // Two documents are joined, the second without a header. Its id comes from b's DataID because
  // the id argument is empty.
  const std::string both = Bytes(WriteXml(a, u"first") + WriteXml(b, u"", false));
  EXPECT_NE(both.find("id=\"second\""), std::string::npos);  // an empty DataID writes the property
  TAssocArray r(nullptr);
  // "Second" selects the second data set, an empty id takes the first one and its id, and an
  // unknown id returns false.
  ASSERT_TRUE(ReadXml(r, both, u"Second"));
  EXPECT_EQ(r.ResolveAsString(u"k"), u"from b");
  ASSERT_TRUE(ReadXml(r, both, u""));
  EXPECT_EQ(r.ResolveAsString(u"k"), u"from a");
  EXPECT_EQ(r.DataID(), u"first");
  EXPECT_FALSE(ReadXml(r, both, u"third"));
}

TEST(AssocArray, MalformedXmlLeavesTheArrayAsItWas) {
  const std::string head = "<assocarray sig=\"Quorwerks\" vers=\"1.0\" id=\"x\">";
  // Each document is wrong in one way: empty input, a foreign sig, an unclosed root, a missing key
  // or type, an unknown type, integer text that is fractional or has a leading blank, a byte out
  // of range, a bad boolean, currency with a fraction, text inside a null, a character reference
  // outside ANSI in a string, an unknown entity, a mismatched end tag, an item count or item type
  // that does not fit the bounds, huge or odd or reversed bounds, a null element type, and overly
  // deep nesting.
  const std::string cases[] = {
      "",
      "<assocarray sig=\"Other\" id=\"x\"></assocarray>",
      head + "<entry key=\"a\" type=\"integer\">1</entry>",  // not closed
      head + "<entry type=\"integer\">1</entry></assocarray>",
      head + "<entry key=\"a\" type=\"float\">1</entry></assocarray>",
      head + "<entry key=\"a\">1</entry></assocarray>",
      head + "<entry key=\"a\" type=\"integer\">1.5</entry></assocarray>",
      head + "<entry key=\"a\" type=\"integer\"> 1</entry></assocarray>",
      head + "<entry key=\"a\" type=\"byte\">256</entry></assocarray>",
      head + "<entry key=\"a\" type=\"boolean\">yes</entry></assocarray>",
      head + "<entry key=\"a\" type=\"currency\">1.5</entry></assocarray>",
      head + "<entry key=\"a\" type=\"null\">x</entry></assocarray>",
      head + "<entry key=\"a\" type=\"string\">&#20013;</entry></assocarray>",
      head + "<entry key=\"a\" type=\"ustring\">&bogus;</entry></assocarray>",
      head + "<entry key=\"a\" type=\"integer\">1</item></assocarray>",
      head + "<entry key=\"a\" type=\"array\" elem=\"integer\" bounds=\"0 1\"><item type=\"integer\">1</item>"
             "</entry></assocarray>",
      head + "<entry key=\"a\" type=\"array\" elem=\"integer\" bounds=\"0 0\"><item type=\"double\">1</item>"
             "</entry></assocarray>",
      head + "<entry key=\"a\" type=\"array\" elem=\"integer\" bounds=\"0 2000000000 0 2000000000\">"
             "<item type=\"integer\">1</item></entry></assocarray>",
      head + "<entry key=\"a\" type=\"array\" elem=\"integer\" bounds=\"0\" /></assocarray>",
      head + "<entry key=\"a\" type=\"array\" elem=\"integer\" bounds=\"5 3\" /></assocarray>",
      head + "<entry key=\"a\" type=\"array\" elem=\"null\" bounds=\"0 -1\" /></assocarray>",
      head + [] {
            // Builds an array 21 levels deep: the entry plus 20 nested items, each holding the
            // next.
            std::string deep, tail;
            for (int i = 0; i < 20; ++i) {
              deep += "<item type=\"array\" elem=\"variant\" bounds=\"0 0\">";
              tail += "</item>";
            }
            return "<entry key=\"a\" type=\"array\" elem=\"variant\" bounds=\"0 0\">" + deep +
                   "<item type=\"null\" />" + tail + "</entry></assocarray>";
          }(),
  };
  for (const std::string& xml : cases) {
    TAssocArray a(nullptr);
    a.Add(u"kept", 1);
    a.SetDataID(u"old");
    // A failed read changes neither the entries nor DataID.
    EXPECT_FALSE(ReadXml(a, xml, u"")) << xml;
    EXPECT_EQ(AllKeys(a), std::vector<String>{u"kept"}) << xml;
    EXPECT_EQ(a.DataID(), u"old");
  }
  TAssocArray a(nullptr);
  // A null stream throws EStreamError instead of returning false.
  EXPECT_THROW(a.ReadFromXMLStream(nullptr, u""), EStreamError);
  EXPECT_THROW(a.WriteToXMLStream(nullptr, true, u""), EStreamError);
}

TEST(AssocArray, AddXMLAttributes) {
  TAssocArray a(nullptr);
  a.Add(u"width", 1);
  // Attributes can use double or single quotes, entities are decoded, and tabs or runs of blanks
  // separate them. A bare name gets "" and an unquoted value is accepted. "Width" replaces the
  // existing "width" in place, the values are stored as strings, and the return value is the
  // count, 4.
  EXPECT_EQ(a.AddXMLAttributes(u"Width=\"12\" name='a &amp; b'\tflag  n=7"), 4);
  EXPECT_EQ(AllKeys(a), (std::vector<String>{u"width", u"name", u"flag", u"n"}));
  EXPECT_EQ(a.Resolve(u"width"), Variant(String(u"12")));
  EXPECT_EQ(a.ResolveAsString(u"name"), u"a & b");
  EXPECT_EQ(a.ResolveAsString(u"flag"), u"");
  EXPECT_EQ(a.ResolveAsInt(u"n"), 7);
  EXPECT_EQ(a.AddXMLAttributes(u""), 0);
  // Each malformed list returns -1: an unclosed quote, a tag end, text after ">", an unknown
  // entity, or a missing name.
  for (const char16_t* bad : {u"x=\"1", u"x=\"1\"/><b", u"x=\"1\"> y=\"2\"", u"x=\"&nope;\"", u"=\"1\""}) {
    EXPECT_EQ(a.AddXMLAttributes(bad), -1) << ToUtf8(bad);
  }
  // Still 4 entries: a list that fails adds none of its attributes.
  EXPECT_EQ(a.NumEntries(), 4);
}

}  // namespace
}  // namespace quor

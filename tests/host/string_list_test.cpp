/*
 * Exercises TStringList through its public interface with GoogleTest: editing and index checks,
 * case-insensitive lookup and sorting, and custom sorts with sound, inconsistent and throwing
 * comparisons. It also covers CR LF text joining and splitting, file and stream I/O in
 * Windows-1252 or marked UTF-8, change events and Assign. Two helpers build and flatten lists, so
 * each test compares a plain vector of String with an expected literal. Files live in a
 * ScratchDir: dir.U names a file for the list, and dir.Get and dir.Put read or supply its raw
 * bytes, so encodings are checked byte for byte.
 */
#include "quor/host/string_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// Copies the list out by index so EXPECT_EQ can compare the whole content at once and print it on
// failure.
std::vector<String> Items(const TStringList& l) {
  std::vector<String> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
  return v;
}

// Builds a list with Add in the given order, so each test starts from a known content.
TStringList Of(std::initializer_list<const char16_t*> items) {
  TStringList l;
  for (const char16_t* s : items) l.Add(s);
  return l;
}

TEST(StringList, EditingAndIndexErrors) {
  TStringList l;
  EXPECT_EQ(l.Add(u"b"), 0);
  EXPECT_EQ(l.Add(u"d"), 1);
  l.Insert(0, u"a");
  l.Insert(2, u"c");
  l.Insert(4, u"e");  // at Count: appends
  // Trace: the inserts give a, b, c, d, e; Delete(4) drops e; SetStrings(3, "D") gives a, b, c, D;
  // Exchange(0, 3) gives D, b, c, a.
  l.Delete(4);
  l.SetStrings(3, u"D");
  l.Exchange(0, 3);
  EXPECT_EQ(Items(l), (std::vector<String>{u"D", u"b", u"c", u"a"}));
  // Each call is out of range for this four-item list: reads and writes accept 0..3, and Insert
  // also accepts Count (4), so 5 is the first bad insert position.
  const std::vector<std::function<void()>> bad = {
      [&] { l.Strings(4); }, [&] { l.Strings(-1); },        [&] { l.Insert(5, u"x"); },
      [&] { l.Delete(4); },  [&] { l.SetStrings(4, u""); }, [&] { l.Exchange(0, 4); },
  };
  // Streaming i into the failure names the lambda that did not throw.
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_THROW(bad[i](), EStringListError) << i;
  try {
    // The message carries the rejected index.
    l.Strings(7);
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (7)");
  }
  // None of the rejected calls changed the list.
  EXPECT_EQ(l.Count(), 4);
}

TEST(StringList, IndexOfIgnoresCase) {
  TStringList l = Of({u"alpha", u"\u00C9t\u00E9", u"Beta", u"beta"});
  // Beta and beta both fold to BETA; the first match wins, so index 2 rather than 3.
  EXPECT_EQ(l.IndexOf(u"BETA"), 2);
  EXPECT_EQ(l.IndexOf(u"\u00E9T\u00C9"), 1);  // locale folding, not only ASCII
  EXPECT_EQ(l.IndexOf(u"gamma"), -1);
}

TEST(StringList, SortIgnoresCaseAndIsStable) {
  TStringList l = Of({u"b", u"A", u"\u00E9", u"a", u"B", u"E"});
  l.Sort();
  // Ties keep their input order: A (position 1) precedes a (position 3), and b (position 0)
  // precedes B (position 4); é does not fold to E and sorts after it.
  EXPECT_EQ(Items(l), (std::vector<String>{u"A", u"a", u"b", u"B", u"E", u"\u00E9"}));
}

TEST(StringList, CustomSortByComparison) {
  TStringList l = Of({u"ccc", u"a", u"bb", u"dd"});
  // The comparison gets the list and two indices and returns negative, zero or positive; here it
  // orders by length, and bb stays before dd as in the input.
  l.CustomSort([](TStringList* list, int a, int b) {
    return int(list->Strings(a).size()) - int(list->Strings(b).size());
  });
  EXPECT_EQ(Items(l), (std::vector<String>{u"a", u"bb", u"dd", u"ccc"}));
}

TEST(StringList, CustomSortSurvivesInconsistentComparisons) {
  std::vector<String> original;
  // Many duplicates: 26 leading letters combined with 7 suffix lengths give only 182 distinct
  // strings among the 500.
  for (int i = 0; i < 500; ++i)
    original.push_back(String(1, Char(u'A' + i % 26)) + String(size_t(i % 7), u'x'));
  std::mt19937 rng(7);
  // None of these is a consistent order: random results, always greater, always less, and reverse
  // index order that also calls an item greater than itself; the sort must still finish.
  const std::vector<TStringListSortCompare> comparisons = {
      [&](TStringList*, int, int) { return int(rng() % 3) - 1; },
      [](TStringList*, int, int) { return 1; },
      [](TStringList*, int, int) { return -1; },
      [](TStringList*, int a, int b) { return a == b ? 1 : (a < b ? 1 : -1); },
  };
  for (size_t k = 0; k < comparisons.size(); ++k) {
    TStringList l;
    for (const String& s : original) l.Add(s);
    l.CustomSort(comparisons[k]);
    // Sorting both copies with std::sort compares them as multisets, so only a lost or duplicated
    // string fails, not whatever order CustomSort chose.
    std::vector<String> got = Items(l), want = original;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "comparison " << k;  // every string exactly once
  }
}

TEST(StringList, CustomSortLeavesTheListWhenTheComparisonThrows) {
  TStringList l = Of({u"c", u"b", u"a"});
  int calls = 0;
  // The second comparison throws; the exception must reach the caller with the list still in its
  // original order c, b, a.
  EXPECT_THROW(l.CustomSort([&](TStringList*, int, int) -> int {
    if (++calls == 2) throw std::runtime_error("stop");
    return 1;
  }),
               std::runtime_error);
  EXPECT_EQ(Items(l), (std::vector<String>{u"c", u"b", u"a"}));
  // A comparison that empties the list mid-sort leaves the indices stale, and the sort must raise
  // EStringListError rather than go on.
  EXPECT_THROW(l.CustomSort([](TStringList* list, int, int) {
    list->Clear();
    return 0;
  }),
               EStringListError);
}

TEST(StringList, TextJoinsWithCrLfAndSplitsAtEveryLineEnd) {
  struct Case {
    String text;
    std::vector<String> lines;
    String joined;
  };
  // Each case gives the input, the lines SetText yields and what Text returns: CR, LF and CR LF
  // each end one line, a final line end adds no empty line, CR followed by CR LF gives a line and
  // then an empty one, and Text ends every line with CR LF.
  const Case cases[] = {
      {u"", {}, u""},
      {u"a", {u"a"}, u"a\r\n"},
      {u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}, u"a\r\nb\r\nc\r\nd\r\n"},
      {u"a\r\n", {u"a"}, u"a\r\n"},
      {u"\r\n\r\n", {u"", u""}, u"\r\n\r\n"},
      {u"a\r\r\nb\n\n", {u"a", u"", u"b", u""}, u"a\r\n\r\nb\r\n\r\n"},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.SetText(c.text);
    // ToUtf8 gives gtest printable bytes naming the failing case.
    EXPECT_EQ(Items(l), c.lines) << ToUtf8(c.text);
    EXPECT_EQ(l.Text(), c.joined) << ToUtf8(c.text);
  }
}

TEST(StringList, FilesAreWindows1252OrUtf8WithAMark) {
  ScratchDir dir;
  // The euro sign has a Windows-1252 byte and Ω does not, so Ω is saved as '?', and the reloaded
  // list differs from the saved one.
  TStringList l = Of({u"caf\u00E9", u"\u20AC \u03A9"});
  l.SaveToFile(dir.U("w.txt"));
  EXPECT_EQ(dir.Get("w.txt"), "caf\xE9\r\n\x80 ?\r\n");
  TStringList back;
  back.LoadFromFile(dir.U("w.txt"));
  EXPECT_EQ(Items(back), (std::vector<String>{u"caf\u00E9", u"\u20AC ?"}));
  // A file without a byte order mark loads as Windows-1252.
  EXPECT_FALSE(back.IsUTF8());

  // The file starts with the UTF-8 byte order mark, uses a bare LF and has no line end after x.
  dir.Put("u.txt", "\xEF\xBB\xBF\xCE\xA9\nx");
  back.LoadFromFile(dir.U() + u"\\U.TXT");  // path translated
  EXPECT_EQ(Items(back), (std::vector<String>{u"\u03A9", u"x"}));
  EXPECT_TRUE(back.IsUTF8());
  // A list loaded from UTF-8 keeps that encoding, so saving writes the mark and UTF-8 again, now
  // with CR LF ends.
  back.SaveToFile(dir.U("u2.txt"));  // saved again without loss
  EXPECT_EQ(dir.Get("u2.txt"), "\xEF\xBB\xBF\xCE\xA9\r\nx\r\n");

  EXPECT_THROW(back.LoadFromFile(dir.U("missing.txt")), EFOpenError);
  EXPECT_THROW(back.SaveToFile(dir.U("no/such.txt")), EFCreateError);
}

TEST(StringList, StreamsReadFromThePosition) {
  TMemoryStream m;
  m.WriteBuffer("skip|a\r\nb", 9);
  // Position 5 skips "skip|", so only the bytes from there on are loaded.
  m.SetPosition(5);
  TStringList l;
  l.LoadFromStream(&m);
  EXPECT_EQ(Items(l), (std::vector<String>{u"a", u"b"}));
  TMemoryStream out;
  l.SaveToStream(&out);
  // SaveToStream writes Windows-1252 with CR LF and no mark for a list not loaded as UTF-8.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())),
            "a\r\nb\r\n");
}

TEST(StringList, OnChangeFiresOnceAfterEachChange) {
  TStringList l;
  int fired = 0;
  TObject* sender = nullptr;
  l.SetOnChange([&](TObject* s) {
    ++fired;
    sender = s;
  });
  l.Clear();  // nothing to clear: no event
  l.Add(u"b");
  l.Add(u"a");
  l.Insert(0, u"c");
  l.SetStrings(0, u"C");
  l.Exchange(0, 1);
  l.Sort();
  l.Delete(0);
  l.SetText(u"x\r\ny");
  l.Clear();
  // One event for each of the nine calls from the first Add through the last Clear; Sort and
  // SetText fire once each, not once per item.
  EXPECT_EQ(fired, 9);
  // The handler receives the list itself as sender.
  EXPECT_EQ(sender, &l);
  EXPECT_TRUE(bool(l.OnChange()));
}

TEST(StringList, AssignCopiesListsAndRefusesOtherClasses) {
  TStringList a = Of({u"x", u"y"});
  TStringList b;
  b.Assign(&a);
  EXPECT_EQ(Items(b), Items(a));
  // A TComponent is not a string list, so Assign raises EConvertError naming both classes.
  TComponent other(nullptr);
  try {
    b.Assign(&other);
    FAIL() << "assigning a component must raise";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TComponent to a TStringList");
  }
}

}  // namespace
}  // namespace quor

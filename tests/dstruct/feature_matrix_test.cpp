/*
 * Tests TFeatureMatrix, a table of features by objects whose cells hold text, together with
 * TFeatMatProps, the per-feature descriptor. When values are set from text or through typed
 * setters, they are checked against the feature's kind; the typed getters check only the stored
 * text. Cells outside the table read as empty and ignore writes. Counted wraps a named matrix and
 * counts OnChange events, and the error messages caught by DStructError carry that name. SaveText
 * and LoadText drive SaveToOpenFile and LoadFromOpenFile through a TextFile bound to a memory
 * stream, so tests see the exact saved text and can feed exact text.
 */
#include "quor/dstruct/feature_matrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/host/streams.hpp"
#include "quor/quorbase/errors.hpp"
#include "tests/host/scratch_dir.hpp"

namespace quor {
namespace {

using test_support::ScratchDir;

// A named matrix that counts its change events.
struct Counted {
  // The handler captures this, so it counts into the very object that built it.
  Counted() : m(nullptr) {
    m.SetName(u"FM1");
    m.SetOnChange([this](TObject* sender) {
      // Every event must name the matrix itself as its sender.
      EXPECT_EQ(sender, &m);
      ++events;
    });
  }
  TFeatureMatrix m;
  int events = 0;
};

// The message of the EQUORDStructError that `f` raises, or "" when it raises none.
template <typename F>
std::string DStructError(F f) {
  // Only EQUORDStructError is caught; any other exception, such as EConvertError, propagates to
  // the test.
  try {
    f();
  } catch (const EQUORDStructError& e) {
    return e.what();
  }
  return "";
}

// A matrix of kinds integer, double, string, tristate and undefined (features 1..5), 3 objects.
void FiveKinds(TFeatureMatrix& m) {
  m.Resize(5, 3);
  const TFeatKind kinds[] = {fkInteger, fkDouble, fkString, fkTriState, fkUndefined};
  // Each call sets the range from f to f, so each feature gets its own kind.
  for (int32_t f = 1; f <= 5; ++f) m.SetFeatType(f, f, kinds[f - 1]);
}

std::string SaveText(TFeatureMatrix& m) {
  TMemoryStream stream;
  TextFile f;
  f.AssignStream(&stream);
  f.Rewrite();
  m.SaveToOpenFile(f);
  f.Close();
  // The stream's bytes are read only after Close, so the returned text holds everything written.
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

int32_t LoadText(TFeatureMatrix& m, const std::string& text) {
  TMemoryStream stream;
  // An empty text skips WriteBuffer, so loading sees a stream of size zero.
  if (!text.empty()) stream.WriteBuffer(text.data(), int32_t(text.size()));
  TextFile f;
  f.AssignStream(&stream);
  f.Reset();
  // The status is returned unchanged: 0 on success, and negative values for the failures the tests
  // distinguish.
  const int32_t r = m.LoadFromOpenFile(f);
  f.Close();
  return r;
}

TEST(FeatureMatrix, IntegerAndNumberTests) {
  struct Case { const char16_t* text; bool integer, number; };
  // IsFeatInteger accepts only an optional sign followed by digits, with no blanks, and
  // "5000000000" shows it is not limited to 32 bits. IsFeatNumber is looser: it accepts blanks
  // around the number, a lone ".", a comma, and trailing text after a number, as in "3abc" and
  // "1-". It rejects "1.2.3", "e5" and "+-1", and it accepts 1E4200 but not 1e4201.
  const Case cases[] = {
      {u"12", true, true},        {u"+7", true, true},        {u"-0", true, true},
      {u"007", true, true},       {u"-", false, false},       {u"+", false, false},
      {u"", false, false},        {u" 1", false, true},       {u"1 ", false, true},
      {u"1.5", false, true},      {u"-1.5e3", false, true},   {u".", false, true},
      {u"3abc", false, true},     {u" ", false, false},       {u"1.2.3", false, false},
      {u"1,5", false, true},      {u"e5", false, false},      {u"1e", false, true},
      {u"1e+", false, true},      {u"1e+-", false, false},    {u"1E4200", false, true},
      {u"1e4201", false, false},  {u"1e-99999", false, false}, {u"5000000000", true, true},
      {u"+-1", false, false},     {u"1-", false, true},       {u"1e5.", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(internal::IsFeatInteger(c.text), c.integer) << ToUtf8(c.text);
    EXPECT_EQ(internal::IsFeatNumber(c.text), c.number) << ToUtf8(c.text);
  }
}

TEST(FeatureMatrix, TextValuesFollowTheKind) {
  Counted c;
  FiveKinds(c.m);
  // Events from FiveKinds are discarded, so only the value writes below are counted.
  c.events = 0;
  struct Case { int32_t fix; const char16_t* text; const char* error; };
  const Case cases[] = {
      {1, u"-42", ""},
      {1, u"", ""},
      {1, u"4.5", "Component \"FM1\": feature value \"4.5\" is not a valid integer number"},
      {1, u" 1", "Component \"FM1\": feature value \" 1\" is not a valid integer number"},
      {2, u"1e3", ""},
      {2, u"", ""},
      {2, u"x1", "Component \"FM1\": feature value \"x1\" is not a valid floating point number"},
      {3, u"any text", ""},
      {4, u"TRUE", ""},
      {4, u"False", ""},
      {4, u"", ""},
      {4, u"yes", "Component \"FM1\": feature value \"yes\" is not a valid tri-state value"},
      {5, u"x", "Component \"FM1\": feature 5 is undefined"},
  };
  int accepted = 0;
  for (const Case& k : cases) {
    // The earlier value is kept to show that a rejected write leaves the cell as it was. Feature 5
    // is skipped because reading an undefined feature throws.
    const std::string before = k.fix == 5 ? "" : ToUtf8(c.m.FeatVal(k.fix, 2));
    EXPECT_EQ(DStructError([&] { c.m.SetFeatValStr(k.fix, 2, k.text); }), k.error) << ToUtf8(k.text);
    // An empty expected message means the call must not throw.
    if (*k.error == 0) {
      ++accepted;
      EXPECT_EQ(c.m.FeatVal(k.fix, 2), k.text);  // stored unchanged, letter case kept
    } else if (k.fix != 5) {
      EXPECT_EQ(ToUtf8(c.m.FeatVal(k.fix, 2)), before);
    }
  }
  // Reading an undefined feature fails with the same message as writing to it.
  EXPECT_EQ(DStructError([&] { c.m.FeatVal(5, 1); }), "Component \"FM1\": feature 5 is undefined");
  // Outside the table: empty, and writes are ignored without an event.
  const int events = c.events;
  c.m.SetFeatValStr(3, 4, u"x");
  c.m.SetFeatValStr(0, 1, u"x");
  EXPECT_EQ(c.m.FeatVal(3, 4), u"");
  EXPECT_EQ(c.m.FeatVal(6, 1), u"");
  EXPECT_EQ(c.events, events);
  // At least one event for each accepted write; the exact number is not fixed here.
  EXPECT_GE(c.events, accepted);
}

TEST(FeatureMatrix, TypedGettersCheckTheTextNotTheKind) {
  Counted c;
  FiveKinds(c.m);
  c.m.SetFeatValStr(3, 1, u"123");
  c.m.SetFeatValStr(3, 2, u"1.5e2");
  c.m.SetFeatValStr(3, 3, u"TRUE");
  // Feature 3 is of string kind, yet its text "123" reads as an integer and as a double.
  EXPECT_EQ(c.m.FeatValAsInt(3, 1), 123);
  EXPECT_DOUBLE_EQ(c.m.FeatValAsDouble(3, 1), 123.0);
  EXPECT_DOUBLE_EQ(c.m.FeatValAsDouble(3, 2), 150.0);
  EXPECT_EQ(c.m.FeatValAsTriState(3, 3), tsTrue);
  EXPECT_EQ(c.m.FeatValAsTriState(1, 1), tsUndefined);  // empty
  // Indices outside the table give 0 or tsUndefined instead of throwing.
  EXPECT_EQ(c.m.FeatValAsInt(0, 1), 0);
  EXPECT_EQ(c.m.FeatValAsDouble(3, 9), 0.0);
  EXPECT_EQ(c.m.FeatValAsTriState(9, 1), tsUndefined);

  // An integer read fails on "1.5e2" and also on an empty cell.
  EXPECT_EQ(DStructError([&] { c.m.FeatValAsInt(3, 2); }), "Component \"FM1\": feature is not an integer");
  EXPECT_EQ(DStructError([&] { c.m.FeatValAsInt(1, 1); }), "Component \"FM1\": feature is not an integer");
  EXPECT_EQ(DStructError([&] { c.m.FeatValAsDouble(2, 1); }),  // a fresh, empty value
            "Component \"FM1\": feature is not a floating point number");
  EXPECT_EQ(DStructError([&] { c.m.FeatValAsTriState(3, 1); }), "Component \"FM1\": feature is not a tri-state value");
  // ClearObject resets object 1's cells, and the double feature then holds text that reads as 0.0.
  c.m.ClearObject(1);
  EXPECT_EQ(c.m.FeatValAsDouble(2, 1), 0.0);

  // A text that passes the number test but is no float fails with the host's conversion error.
  c.m.SetFeatValStr(2, 2, u"3abc");
  EXPECT_THROW(c.m.FeatValAsDouble(2, 2), EConvertError);
  // 64-bit values read back; beyond 64 bits the host's conversion error.
  c.m.SetFeatValStr(1, 2, u"5000000000");
  // Integers are read as 64-bit values, so 5000000000 comes back whole.
  EXPECT_EQ(c.m.FeatValAsInt(1, 2), 5000000000LL);
  c.m.SetFeatValStr(1, 2, u"99999999999999999999");
  EXPECT_THROW(c.m.FeatValAsInt(1, 2), EConvertError);
}

TEST(FeatureMatrix, TypedSettersCheckTheKind) {
  Counted c;
  FiveKinds(c.m);
  c.m.SetFeatValint(1, 1, -9000000000LL);
  // An integer may go into a double or a string feature, and a double into a string feature.
  c.m.SetFeatValint(2, 1, 7);
  c.m.SetFeatValint(3, 1, 8);
  c.m.SetFeatValDouble(2, 2, 3.25);
  c.m.SetFeatValDouble(3, 2, -1e20);
  c.m.SetFeatValTriState(4, 1, tsFalse);
  c.m.SetFeatValTriState(3, 3, tsTrue);
  EXPECT_EQ(c.m.FeatVal(1, 1), u"-9000000000");
  EXPECT_EQ(c.m.FeatVal(2, 1), u"7");
  EXPECT_EQ(c.m.FeatVal(2, 2), u"3.25");
  // Doubles are written in the host's number form: 3.25 stays plain and -1e20 becomes "-1E20".
  EXPECT_EQ(c.m.FeatVal(3, 2), u"-1E20");
  // Tri-states are written in lower case, and tsUndefined writes an empty text.
  EXPECT_EQ(c.m.FeatVal(4, 1), u"false");
  EXPECT_EQ(c.m.FeatVal(3, 3), u"true");
  c.m.SetFeatValTriState(4, 1, tsUndefined);
  EXPECT_EQ(c.m.FeatVal(4, 1), u"");

  const std::string m2 = "Component \"FM1\": feature is not of numeric or string type";
  const std::string m4 = "Component \"FM1\": feature is not a floating point or string type";
  const std::string m6 = "Component \"FM1\": feature is not a tri-state or string type";
  // An integer is refused by tri-state and undefined features, a double by integer and tri-state
  // ones, and a tri-state by integer and double ones. Each message names the kinds that are
  // allowed.
  EXPECT_EQ(DStructError([&] { c.m.SetFeatValint(4, 1, 1); }), m2);
  EXPECT_EQ(DStructError([&] { c.m.SetFeatValint(5, 1, 1); }), m2);
  EXPECT_EQ(DStructError([&] { c.m.SetFeatValDouble(1, 1, 1); }), m4);
  EXPECT_EQ(DStructError([&] { c.m.SetFeatValDouble(4, 1, 1); }), m4);
  EXPECT_EQ(DStructError([&] { c.m.SetFeatValTriState(1, 1, tsTrue); }), m6);
  EXPECT_EQ(DStructError([&] { c.m.SetFeatValTriState(2, 1, tsTrue); }), m6);
  EXPECT_EQ(c.m.FeatVal(1, 1), u"-9000000000");  // unchanged by the failed calls
  const int events = c.events;
  c.m.SetFeatValint(4, 9, 1);  // outside the table: nothing, not even an error
  EXPECT_EQ(c.events, events);
}

TEST(FeatureMatrix, FillForms) {
  Counted c;
  FiveKinds(c.m);
  // Fill writes one value into every object of a feature and returns true. A feature outside
  // 1..NFeatures gives false without an error.
  EXPECT_TRUE(c.m.Fill(1, u"12"));
  EXPECT_TRUE(c.m.Fill(3, u""));
  EXPECT_TRUE(c.m.Fill(4, u"TRUE"));
  EXPECT_TRUE(c.m.Fill(2, 2.5));
  EXPECT_FALSE(c.m.Fill(6, u"1"));
  EXPECT_FALSE(c.m.Fill(0, int64_t(1)));
  for (int32_t o = 1; o <= 3; ++o) {
    EXPECT_EQ(c.m.FeatVal(1, o), u"12");
    EXPECT_EQ(c.m.FeatVal(2, o), u"2.5");
    EXPECT_EQ(c.m.FeatValAsTriState(4, o), tsTrue);
  }
  EXPECT_TRUE(c.m.Fill(1, int64_t(-3)));
  EXPECT_TRUE(c.m.Fill(4, tsFalse));
  EXPECT_EQ(c.m.FeatVal(1, 3), u"-3");
  EXPECT_EQ(c.m.FeatVal(4, 3), u"false");

  struct Case { const char* what; std::function<void()> call; std::string error; };
  const std::string pre = "Component \"FM1\": ";
  // The typed Fill forms are stricter than the setters: a double feature refuses an integer, and a
  // string feature refuses a double or a tri-state. An empty text also fails for the numeric
  // kinds, though SetFeatValStr accepts it.
  const Case cases[] = {
      {"empty integer", [&] { c.m.Fill(1, u""); }, pre + "feature value \"\" is not a valid integer number"},
      {"empty double", [&] { c.m.Fill(2, u""); }, pre + "feature value \"\" is not a valid floating point number"},
      {"bad tristate", [&] { c.m.Fill(4, u"1"); }, pre + "feature value \"1\" is not a valid tri-state value"},
      {"undefined", [&] { c.m.Fill(5, u"1"); }, pre + "feature 5 is undefined"},
      {"int into double", [&] { c.m.Fill(2, int64_t(1)); }, pre + "feature 2 is not an integer number"},
      {"double into string", [&] { c.m.Fill(3, 1.0); }, pre + "feature 3 is not floating point number"},
      {"tristate into string", [&] { c.m.Fill(3, tsTrue); }, pre + "feature 3 is not a tri-state value"},
  };
  for (const Case& k : cases) EXPECT_EQ(DStructError(k.call), k.error) << k.what;
  // The failed fills leave the earlier -3 in place.
  EXPECT_EQ(c.m.FeatVal(1, 1), u"-3");
}

TEST(FeatureMatrix, DimensionsKeepValuesAndTakeNegativeCountsAsZero) {
  Counted c;
  c.m.Resize(2, 2);
  // A range of 0 to 0 covers every feature, as the fkString kind of feature 2 shows below.
  c.m.SetFeatType(0, 0, fkString);
  c.m.SetFeatValStr(1, 1, u"a");
  c.m.SetFeatValStr(2, 2, u"d");
  c.events = 0;
  c.m.SetNObjs(3);
  c.m.SetNFeats(3);
  // Each dimension change raises one event, and existing values survive growth.
  EXPECT_EQ(c.events, 2);
  EXPECT_EQ(c.m.FeatVal(1, 1), u"a");
  EXPECT_EQ(c.m.FeatVal(2, 2), u"d");
  // A new feature gets a default descriptor named "undefined" with kind fkUndefined.
  EXPECT_EQ(c.m.FeatProps(3)->FeatName(), u"undefined");
  EXPECT_EQ(c.m.FeatProps(2)->FeatKind(), fkString);
  c.m.SetFeatType(3, 3, fkString);
  EXPECT_EQ(c.m.FeatVal(3, 3), u"");
  c.m.SetNFeats(1);
  c.m.SetNFeats(2);  // the dropped feature comes back as new
  EXPECT_EQ(c.m.FeatProps(2)->FeatKind(), fkUndefined);

  c.m.SetNObjs(-5);
  EXPECT_EQ(c.m.NObjects(), 0);
  // Resize returns true even with a negative feature count, which it takes as zero.
  EXPECT_TRUE(c.m.Resize(-1, 4));
  EXPECT_EQ(c.m.NFeatures(), 0);
  EXPECT_EQ(c.m.NObjects(), 4);
  c.m.SetNFeats(-3);
  EXPECT_EQ(c.m.NFeatures(), 0);
  c.events = 0;
  c.m.Clear();
  // Clear empties the table and raises exactly one event.
  EXPECT_EQ(c.events, 1);
  EXPECT_EQ(c.m.NObjects(), 0);
}

TEST(FeatureMatrix, DescriptorOwnership) {
  TFeatureMatrix m(nullptr);
  m.SetNFeats(2);
  // Outside the table: a default descriptor the caller owns.
  TFeatMatProps* outside = m.GetFeatProps(3);
  EXPECT_EQ(outside->FeatName(), u"undefined");
  EXPECT_EQ(outside->FeatKind(), fkUndefined);
  // Each call outside the table returns a new object that is not one of the table's descriptors,
  // so the caller must delete it.
  EXPECT_NE(outside, m.GetFeatProps(3 - 1));
  delete outside;

  auto* p = new TFeatMatProps(nullptr);
  p->SetFeatName(u"speed");
  p->SetFeatKind(fkDouble);
  m.SetFeatProps(1, p);  // the matrix owns it now and frees the one it replaces
  EXPECT_EQ(m.FeatProps(1), p);
  m.SetFeatProps(1, p);  // the same object: kept
  EXPECT_EQ(m.FeatProps(1)->FeatName(), u"speed");
  m.SetFeatProps(2, p);  // already feature 1's: copied, not owned twice
  EXPECT_EQ(m.FeatProps(1), p);
  EXPECT_NE(m.FeatProps(2), p);
  EXPECT_EQ(m.FeatProps(2)->FeatName(), u"speed");
  TFeatMatProps spare(nullptr);
  m.SetFeatProps(3, &spare);  // outside: nothing, the caller keeps it
  // A null descriptor is ignored, and feature 1 keeps p.
  m.SetFeatProps(1, nullptr);
  EXPECT_EQ(m.FeatProps(1), p);

  // Assign copies all seven fields.
  int gui = 0;
  p->SetFeatNum(7);
  p->SetComment(u"c");
  p->SetPresetValues(u"1;2");
  p->SetSorted(true);
  p->SetGUIElem(&gui);
  TFeatMatProps q(nullptr);
  q.Assign(p);
  EXPECT_EQ(q.FeatNum(), 7);
  EXPECT_EQ(q.FeatName(), u"speed");
  EXPECT_EQ(q.FeatKind(), fkDouble);
  EXPECT_EQ(q.Comment(), u"c");
  EXPECT_EQ(q.PresetValues(), u"1;2");
  EXPECT_TRUE(q.Sorted());
  // GUIElem is copied as a pointer; the object it points to is not copied.
  EXPECT_EQ(q.GUIElem(), &gui);
  q.Clear();
  EXPECT_EQ(q.FeatName(), u"undefined");
  // Clear restores the default name and drops the GUI pointer.
  EXPECT_EQ(q.GUIElem(), nullptr);
  // Assigning from an object of another class throws EConvertError.
  EXPECT_THROW(q.Assign(&m), EConvertError);
  m.SetNFeats(0);  // frees p
}

// Values of feature f, object o are "f.o" (string kind), so moves show where a value came from.
void Labelled(TFeatureMatrix& m, int32_t n, int32_t objs) {
  m.Resize(n, objs);
  // All features are first set to string kind, because an undefined kind refuses text.
  m.SetFeatType(0, 0, fkString);
  for (int32_t f = 1; f <= n; ++f) {
    m.FeatProps(f)->SetFeatName(u"f" + IntToStr(f));
    for (int32_t o = 1; o <= objs; ++o) m.SetFeatValStr(f, o, IntToStr(f) + u"." + IntToStr(o));
  }
}

std::string Column(TFeatureMatrix& m, int32_t f) {
  std::string s;
  // Values are joined by single blanks, so an empty cell shows as an extra blank, as in "1.3  1.2
  // 1.3".
  for (int32_t o = 1; o <= m.NObjects(); ++o) s += (o > 1 ? " " : "") + ToUtf8(m.FeatVal(f, o));
  return s;
}

TEST(FeatureMatrix, ObjectOperations) {
  TFeatureMatrix m(nullptr);
  Labelled(m, 2, 3);
  m.SetFeatType(2, 2, fkInteger);
  // Copies object 3's values over object 1's.
  m.CopyObject(3, 1);
  EXPECT_EQ(Column(m, 1), "1.3 1.2 1.3");
  // InsertObject moves the later objects up and resets the new one: string cells become empty,
  // integer cells "0".
  m.InsertObject(2);
  EXPECT_EQ(Column(m, 1), "1.3  1.2 1.3");
  EXPECT_EQ(Column(m, 2), "2.3 0 2.2 2.3");  // reset: "0" for numeric kinds
  m.InsertObject(5);                          // beyond NObjects: nothing
  EXPECT_EQ(m.NObjects(), 4);
  // RemoveObject moves the later objects down by one.
  m.RemoveObject(1);
  EXPECT_EQ(Column(m, 1), " 1.2 1.3");
  m.RemoveObject(1);
  m.RemoveObject(1);
  m.RemoveObject(1);
  EXPECT_EQ(m.NObjects(), 0);
  // Removing from an empty table does nothing.
  m.RemoveObject(1);
  EXPECT_EQ(m.NObjects(), 0);

  Labelled(m, 2, 2);
  m.SetFeatType(1, 1, fkDouble);
  // ResetToDefault puts "0" into double cells and empty text into string cells.
  m.ResetToDefault();
  EXPECT_EQ(Column(m, 1), "0 0");
  EXPECT_EQ(Column(m, 2), " ");
  Labelled(m, 2, 2);
  m.SetFeatType(2, 2, fkTriState);
  // ClearFeature leaves empty text in string and tri-state features alike.
  m.ClearFeature(1);
  m.ClearFeature(2);
  EXPECT_EQ(Column(m, 1), " ");
  EXPECT_EQ(Column(m, 2), " ");
}

TEST(FeatureMatrix, FeatureInsertAndRemoveMoveContentsNotObjects) {
  Counted c;
  Labelled(c.m, 3, 2);
  TFeatMatProps* second = c.m.FeatProps(2);
  c.events = 0;
  // InsertFeature moves descriptor contents, not descriptor objects. The kept pointer for feature
  // 2 now holds fresh defaults, and the old f2 and f3 contents sit at positions 3 and 4.
  c.m.InsertFeature(2);
  EXPECT_EQ(c.events, 1);
  ASSERT_EQ(c.m.NFeatures(), 4);
  EXPECT_EQ(c.m.FeatProps(2), second);  // the object stays at its number, the contents move
  EXPECT_EQ(second->FeatName(), u"undefined");
  EXPECT_EQ(c.m.FeatProps(3)->FeatName(), u"f2");
  EXPECT_EQ(c.m.FeatProps(4)->FeatName(), u"f3");
  // The values move along with the descriptor contents.
  EXPECT_EQ(Column(c.m, 3), "2.1 2.2");
  c.m.SetFeatType(2, 2, fkString);
  // The inserted feature's cells read empty once it has a kind.
  EXPECT_EQ(Column(c.m, 2), " ");
  c.m.InsertFeature(5);  // appends
  c.m.InsertFeature(7);  // NFeatures + 2: nothing
  EXPECT_EQ(c.m.NFeatures(), 5);
  // RemoveFeature moves the contents down, so f2 returns to position 2 and f3's values reach
  // position 3.
  c.m.RemoveFeature(1);
  EXPECT_EQ(c.m.FeatProps(2)->FeatName(), u"f2");
  EXPECT_EQ(Column(c.m, 3), "3.1 3.2");
  c.m.RemoveFeature(5);
  EXPECT_EQ(c.m.NFeatures(), 4);
}

TEST(FeatureMatrix, KindAndNumberRanges) {
  TFeatureMatrix m(nullptr);
  m.SetNFeats(5);
  m.SetFeatType(4, 2, fkDouble);  // exchanged
  m.SetFeatType(-3, 1, fkString);  // clamped
  // An upper bound past NFeatures is cut to 5, giving kinds string, double, double, double and
  // tristate.
  m.SetFeatType(5, 99, fkTriState);
  std::string kinds;
  for (int32_t f = 1; f <= 5; ++f) kinds += ToUtf8(FEATKINDIDS[m.FeatProps(f)->FeatKind()]) + " ";
  EXPECT_EQ(kinds, "string double double double tristate ");
  // Numbers start at 10 and step by -3 across all five features: 10, 7, 4, 1, -2.
  m.RenumberFeatures(0, 0, 10, -3);
  EXPECT_EQ(m.FeatProps(1)->FeatNum(), 10);
  EXPECT_EQ(m.FeatProps(5)->FeatNum(), -2);
  m.RenumberFeatures(9, 4, 100, 1);  // clamped to 4..5
  EXPECT_EQ(m.FeatProps(3)->FeatNum(), 4);
  // Features 4 and 5 get 100 and 101, and feature 3 keeps the 4 from the earlier numbering.
  EXPECT_EQ(m.FeatProps(4)->FeatNum(), 100);
  EXPECT_EQ(m.FindFeatNum(101), 5);
  // FindFeatNum returns the position of the feature with that number, or -1 when none has it.
  EXPECT_EQ(m.FindFeatNum(55), -1);

  // A kind change keeps the stored text; the typed getter then rejects it.
  m.SetFeatValStr(1, 1, u"abc");  // no objects yet: ignored
  m.SetNObjs(1);
  m.SetFeatValStr(1, 1, u"abc");
  m.SetFeatType(1, 1, fkInteger);
  EXPECT_EQ(m.FeatVal(1, 1), u"abc");
  EXPECT_THROW(m.FeatValAsInt(1, 1), EQUORDStructError);
}

TEST(FeatureMatrix, GeneratedNames) {
  TFeatureMatrix m(nullptr);
  m.SetNFeats(3);
  auto names = [&m] {
    std::string s;
    for (int32_t f = 1; f <= m.NFeatures(); ++f) s += "[" + ToUtf8(m.FeatProps(f)->FeatName()) + "]";
    return s;
  };
  // <%D-3%> prints the number zero-padded to three digits and <%I%> a running index. With start 10
  // and step 5, the three features get 10, 15 and 20.
  ASSERT_EQ(m.GenerateFeatNames(u"F<%D-3%>_<%I%>", 0, 0, 10, 5), 0);
  EXPECT_EQ(names(), "[F010_1][F015_2][F020_3]");
  struct Case { const char16_t* tmpl; int32_t from, to, first, delta; const char* want; };
  // H pads hex with zeros and prints -1 as sixteen F digits even at width 20. D pads with blanks
  // at a positive width and with zeros after the sign at a negative one, and a width smaller than
  // the number keeps only its last digits: 1234 at width 2 gives 34. A lone % outside a tag is
  // kept, and T inserts its quoted text as it stands.
  const Case cases[] = {
      {u"<%H4%>", 1, 1, 255, 1, "[00FF]"},
      {u"<%h%>", 1, 1, 255, 1, "[F]"},
      {u"<%H20%>", 1, 1, -1, 1, "[00000000FFFFFFFF]"},
      {u"<%D5%>", 1, 1, 42, 1, "[   42]"},
      {u"<%d 2%>", 1, 1, 1234, 1, "[34]"},
      {u"<%D-3%>", 1, 1, -7, 1, "[-007]"},
      {u"<%D-2%>", 1, 1, -1234, 1, "[-34]"},
      {u"x<%D%>y", 3, 2, -1, -1, "[x-1y][x-2y]"},  // descending bounds are accepted
      {u"<%I3%>%", 1, 1, 0, 0, "[  1%]"},
      {u"<%T'<%I%'>%>", 1, 1, 5, 0, "[<%I%>]"},  // replacement text is not expanded again
      {u"", 1, 1, 0, 0, "[]"},
  };
  for (const Case& c : cases) {
    // Dropping to zero features first gives each case fresh default names.
    m.SetNFeats(0);
    m.SetNFeats(std::max(c.from, c.to));
    EXPECT_EQ(m.GenerateFeatNames(c.tmpl, c.from, c.to, c.first, c.delta), 0) << ToUtf8(c.tmpl);
    std::string got;
    for (int32_t f = std::min(c.from, c.to); f <= std::max(c.from, c.to); ++f) {
      got += "[" + ToUtf8(m.FeatProps(f)->FeatName()) + "]";
    }
    EXPECT_EQ(got, c.want) << ToUtf8(c.tmpl);
  }

  m.SetNFeats(3);
  m.GenerateFeatNames(u"a<%I%>", 0, 0, 0, 0);
  for (const char16_t* bad : {u"<%X%>", u"<%D", u"%><%D%>", u"<%>", u"<%%>", u"a<%D%>%><%I%>"}) {
    // A malformed template returns -2.
    EXPECT_EQ(m.GenerateFeatNames(bad, 0, 0, 1, 1), -2) << ToUtf8(bad);
  }
  // Here a bound past NFeatures, or a range that mixes 0 with another bound, returns -1.
  EXPECT_EQ(m.GenerateFeatNames(u"b", 1, 4, 1, 1), -1);
  EXPECT_EQ(m.GenerateFeatNames(u"b", 0, 2, 1, 1), -1);
  // The names from "a<%I%>" survive all the failed calls.
  EXPECT_EQ(names(), "[a1][a2][a3]");

  // FindFeatName ignores letter case.
  EXPECT_EQ(m.FindFeatName(u"A2"), 2);
  EXPECT_EQ(m.FindFeatName(u"a4"), -1);
}

TEST(FeatureMatrix, SavedFileForm) {
  TFeatureMatrix m(nullptr);
  m.Resize(2, 3);
  m.SetFeatType(1, 1, fkInteger);
  m.SetFeatType(2, 2, fkDouble);
  m.FeatProps(1)->SetFeatName(u"count");
  m.FeatProps(1)->SetFeatNum(-4);
  m.FeatProps(2)->SetComment(u"two\r\nlines");
  m.FeatProps(2)->SetSorted(true);
  m.SetFeatValStr(2, 1, u"3.25");
  m.SetFeatValStr(1, 3, u"7");
  // First a "#featdef" line with the feature count and 1, then six property lines per feature,
  // then "#featvals" with the feature and object counts. After that comes one "feature object
  // value" line per non-empty cell, object by object, and finally "#featend", every line ended by
  // CR LF. The comment's CR LF turns into two blanks so that it stays on one line.
  EXPECT_EQ(SaveText(m),
            "#featdef 2 1\r\n"
            "1 fplFeatNum -4\r\n1 fplFeatName count\r\n1 fplFeatKind fkInteger\r\n"
            "1 fplComment \r\n1 fplPresets \r\n1 fplSorted FALSE\r\n"
            "2 fplFeatNum 0\r\n2 fplFeatName undefined\r\n2 fplFeatKind fkDouble\r\n"
            "2 fplComment two  lines\r\n2 fplPresets \r\n2 fplSorted TRUE\r\n"
            "#featvals 2 3\r\n"
            "2 1 3.25\r\n1 3 7\r\n"
            "#featend\r\n");
  m.Fill(1, int64_t(1));
  m.Fill(2, 1.5);
  const std::string full = SaveText(m);
  // With every cell filled: 1 featdef + 12 property lines + 1 featvals + 6 values + 1 featend = 21
  // lines.
  EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 21);
}

TEST(FeatureMatrix, SaveAndLoadRoundTrip) {
  ScratchDir dir;
  TFeatureMatrix a(nullptr);
  Labelled(a, 3, 4);
  a.SetFeatType(1, 1, fkTriState);
  a.SetFeatValStr(1, 2, u"TRUE");
  a.SetFeatValStr(1, 3, u"");
  a.FeatProps(2)->SetPresetValues(u"  a b ");
  a.FeatProps(3)->SetFeatName(u"");
  a.FeatProps(3)->SetSorted(true);
  a.SetFeatValStr(2, 2, u"  padded  ");
  a.SetFeatValStr(3, 1, u"caf\u00e9");
  a.Save(dir.U("set.fm"));

  Counted b;
  // b starts at 5 by 5, which shows that Load replaces the dimensions.
  b.m.Resize(5, 5);
  b.events = 0;
  ASSERT_EQ(b.m.Load(dir.U("set.fm")), 0);
  EXPECT_GE(b.events, 2);  // cleared, and read
  ASSERT_EQ(b.m.NFeatures(), 3);
  ASSERT_EQ(b.m.NObjects(), 4);
  EXPECT_EQ(b.m.FeatProps(1)->FeatKind(), fkTriState);
  EXPECT_EQ(b.m.FeatProps(2)->FeatName(), u"f2");
  EXPECT_EQ(b.m.FeatProps(2)->PresetValues(), u"  a b");  // outer blanks of the line trimmed
  EXPECT_EQ(b.m.FeatProps(3)->FeatName(), u"undefined");  // an empty name reads as the default
  EXPECT_TRUE(b.m.FeatProps(3)->Sorted());
  EXPECT_FALSE(b.m.FeatProps(2)->Sorted());
  EXPECT_EQ(b.m.FeatVal(1, 2), u"TRUE");
  EXPECT_EQ(b.m.FeatVal(1, 3), u"");
  // Value lines are trimmed when read, so the blanks around a value are lost.
  EXPECT_EQ(b.m.FeatVal(2, 2), u"padded");
  EXPECT_EQ(b.m.FeatVal(3, 1), u"caf\u00e9");
  EXPECT_EQ(Column(b.m, 3), ToUtf8(u"caf\u00e9 3.2 3.3 3.4"));

  // A missing file returns -1 and leaves the matrix as it was.
  EXPECT_EQ(b.m.Load(dir.U("missing.fm")), -1);
  EXPECT_EQ(b.m.NFeatures(), 3);  // untouched
  dir.Put("empty.fm", "no matrix here\r\n");
  // Through Load, a file without #featdef gives -2 and a non-numeric feature number gives -3.
  EXPECT_EQ(b.m.Load(dir.U("empty.fm")), -2);
  dir.Put("bad.fm", "#featdef 1 1\r\n1 fplFeatNum x\r\n");
  EXPECT_EQ(b.m.Load(dir.U("bad.fm")), -3);
  // Load also accepts an OSName path.
  EXPECT_EQ(b.m.Load(OSName{dir.Path("set.fm")}), 0);
  // Saving into a directory that does not exist throws EInOutError.
  EXPECT_THROW(a.Save(dir.U("no/such/dir.fm")), EInOutError);
}

TEST(FeatureMatrix, ReadingIsLenientWhereTheFormatAllows) {
  TFeatureMatrix m(nullptr);
  // Case-insensitive keywords and kinds, unknown '#' lines and properties, a featdef of another
  // format, blank lines between property items, an empty-valued property.
  ASSERT_EQ(LoadText(m, "junk\n#FEATDEF 9 2\n#other\n#featDef 2 1\n1 fplfeatkind FKINTEGER\n\n"
                        "1 FPLFEATNAME  two blanks\n1 fplGUIElem 1234\n1 fplComment\n1 fplNew x\n"
                        "2 fplSorted true\n2 fplSorted yes\n2 fplFeatNum +5\n2 fplFeatKind fkString\n"
                        "1 fplPresets p\n1 fplFeatNum 3\n2 fplComment x\n#featvals 2 2\n 1  2  -4 \n2 1 a b\n\n1 1 9\n"),
            0);
  EXPECT_EQ(m.FeatProps(1)->FeatKind(), fkInteger);
  // Only one blank after the keyword is removed, so the name keeps the second.
  EXPECT_EQ(m.FeatProps(1)->FeatName(), u" two blanks");
  // fplComment with nothing after it sets an empty comment.
  EXPECT_EQ(m.FeatProps(1)->Comment(), u"");
  // A later property line overrides an earlier one for the same feature.
  EXPECT_EQ(m.FeatProps(1)->FeatNum(), 3);
  EXPECT_FALSE(m.FeatProps(2)->Sorted());  // the later "yes" wins
  // "+5" reads as 5.
  EXPECT_EQ(m.FeatProps(2)->FeatNum(), 5);
  // Value lines accept extra blanks around their fields.
  EXPECT_EQ(m.FeatVal(1, 2), u"-4");
  // The value is the rest of the line, with inner blanks kept.
  EXPECT_EQ(m.FeatVal(2, 1), u"a b");
  EXPECT_EQ(m.FeatVal(1, 1), u"");  // reading stopped at the empty line
  // A featdef line alone is a matrix without objects.
  EXPECT_EQ(LoadText(m, "#featdef 1 1\n1 fplFeatName a\n1 fplFeatNum 1\n1 fplFeatKind fkString\n"
                        "1 fplComment c\n1 fplPresets p\n1 fplSorted FALSE\n"),
            0);
  EXPECT_EQ(m.NFeatures(), 1);
  // Empty text, and a text that begins with #featend, both return -1.
  EXPECT_EQ(LoadText(m, ""), -1);
  EXPECT_EQ(LoadText(m, "#featend\n"), -1);
}

TEST(FeatureMatrix, BadFilesFailWithoutWritingOutsideTheTable) {
  const std::string def2 =  // two string features
      "#featdef 2 1\n1 fplFeatKind fkString\n1 fplFeatNum 1\n1 fplFeatName a\n1 fplComment c\n1 fplPresets p\n"
      "1 fplSorted FALSE\n2 fplFeatKind fkString\n2 fplFeatNum 2\n2 fplFeatName b\n2 fplComment c\n"
      "2 fplPresets p\n2 fplSorted FALSE\n";
  struct Case { const char* what; std::string text; };
  const Case cases[] = {
      {"property of feature 3", "#featdef 2 1\n3 fplFeatName x\n"},
      {"property of feature 0", "#featdef 1 1\n0 fplFeatName x\n"},
      {"property index no number", "#featdef 1 1\nx fplFeatName x\n"},
      {"too few property items", "#featdef 2 1\n1 fplFeatName x\n"},
      {"unknown kind", "#featdef 1 1\n1 fplFeatKind fkComplex\n"},
      {"feature number no integer", "#featdef 1 1\n1 fplFeatNum 1.5\n"},
      {"negative feature count", "#featdef -1 1\n"},
      {"absurd feature count", "#featdef 2000000000 1\n1 fplFeatName x\n"},
      {"featdef without numbers", "#featdef\n"},
      {"featvals without featdef", "#featvals 0 3\n"},
      {"featvals feature count differs", def2 + "#featvals 3 1\n"},
      {"featvals negative objects", def2 + "#featvals 2 -1\n"},
      {"featvals no numbers", def2 + "#featvals two\n"},
      {"value of feature 3", def2 + "#featvals 2 2\n3 1 x\n"},
      {"value of object 3", def2 + "#featvals 2 2\n1 3 x\n"},
      {"value of object 0", def2 + "#featvals 2 2\n1 0 x\n"},
      {"value line without object", def2 + "#featvals 2 2\n1\n"},
      {"value line glued number", def2 + "#featvals 2 2\n1 2x y\n"},
      {"huge object number", def2 + "#featvals 2 2\n1 99999999999 y\n"},
      {"absurd object count", def2 + "#featvals 2 2000000000\n1 1 y\n"},
  };
  for (const Case& c : cases) {
    TFeatureMatrix m(nullptr);
    // Every case must fail with -2.
    EXPECT_EQ(LoadText(m, c.text), -2) << c.what;
    // Whatever stays is consistent: every cell of the dimensions can be read.
    for (int32_t f = 1; f <= m.NFeatures(); ++f) {
      // Undefined features are skipped because reading them throws.
      if (m.FeatProps(f)->FeatKind() == fkUndefined) continue;
      // At most ten objects per feature are read, which keeps huge object counts quick.
      for (int32_t o = 1; o <= std::min(m.NObjects(), 10); ++o) m.FeatVal(f, o);
    }
    // The cells left behind number at most twice kMaxUnbackedCells, so an absurd count cannot
    // leave a table of billions of cells.
    EXPECT_LE(int64_t(m.NFeatures()) * m.NObjects(), 2 * TFeatureMatrix::kMaxUnbackedCells) << c.what;
  }
  // Values read before a failure stay.
  TFeatureMatrix m(nullptr);
  // The second value names object 9 of 2 and fails, but the first value was already stored.
  EXPECT_EQ(LoadText(m, def2 + "#featvals 2 2\n1 1 x\n2 9 y\n"), -2);
  EXPECT_EQ(m.NFeatures(), 2);
  EXPECT_EQ(m.FeatVal(1, 1), u"x");
  // Many objects without values are fine within the limit, and so are sparse large files.
  EXPECT_EQ(LoadText(m, def2 + "#featvals 2 100000\n2 100000 z\n"), 0);
  EXPECT_EQ(m.NObjects(), 100000);
  // The one listed cell holds its value, and every other cell reads empty.
  EXPECT_EQ(m.FeatVal(2, 100000), u"z");
  EXPECT_EQ(m.FeatVal(1, 99999), u"");
}

TEST(FeatureMatrix, AssignCopiesEverythingAndTheHandler) {
  Counted a;
  Labelled(a.m, 2, 3);
  a.m.FeatProps(2)->SetComment(u"note");
  TFeatureMatrix b(nullptr);
  Labelled(b, 4, 1);
  TFeatMatProps* kept = b.FeatProps(1);
  a.events = 0;
  // Assign takes a's dimensions but copies into b's existing descriptor objects instead of
  // replacing them.
  b.Assign(&a.m);
  EXPECT_EQ(b.NFeatures(), 2);
  EXPECT_EQ(b.NObjects(), 3);
  EXPECT_EQ(b.FeatProps(1), kept);
  EXPECT_EQ(b.FeatProps(2)->Comment(), u"note");
  EXPECT_EQ(Column(b, 2), "2.1 2.2 2.3");
  // Assigning into b raises no event on a.
  EXPECT_EQ(a.events, 0);
  int calls = 0;
  a.m.SetOnChange([&calls](TObject*) { ++calls; });
  b.Assign(&a.m);
  b.Changed();
  // The handler is copied, so b.Changed() calls a's new handler exactly once.
  EXPECT_EQ(calls, 1);
  TFeatMatProps p(nullptr);
  EXPECT_THROW(b.Assign(&p), EConvertError);
  // Assignment between a matrix and a descriptor throws EConvertError in both directions.
  EXPECT_THROW(p.Assign(&b), EConvertError);
}

}  // namespace
}  // namespace quor

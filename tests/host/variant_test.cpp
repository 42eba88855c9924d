/*
 * Checks Variant, a tagged value holding a scalar, string, currency, date or array. Each test
 * builds variants through implicit constructors, named factories or the array builders, then
 * checks type codes, conversions through the As* accessors, VarToStr and VarAsType, array bounds
 * and element access, copy and move behaviour, equality and type names. Failures are expected as
 * EVariantError, and ErrorOf captures the message so its exact wording can be compared. One test
 * changes the global DecimalSeparator and restores it with a destructor, so later tests see "."
 * again.
 */
#include "quor/host/variant.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"

namespace quor {
namespace {

// The message of the EVariantError that `f` raises, or "no error".
template <typename F>
std::string ErrorOf(F&& f) {
  // Only EVariantError is caught; any other exception escapes to the test. Returning "no error"
  // makes a missing throw show up as a mismatched message.
  try {
    f();
  } catch (const EVariantError& e) {
    return e.what();
  }
  return "no error";
}

TEST(Variant, EveryScalarHasItsTypeCode) {
  struct Case { Variant v; TVarType want; const char* what; };
  // Each case pairs a built variant with the type code it must report; `what` labels the failing
  // case in the output.
  const Case cases[] = {
      {Variant(), varEmpty, "default"},
      {Variant::Null(), varNull, "Null"},
      {true, varBoolean, "bool"},
      {int8_t(-5), varShortInt, "int8"},
      {uint8_t(200), varByte, "uint8"},
      {int16_t(-300), varSmallint, "int16"},
      {uint16_t(60000), varWord, "uint16"},
      {int32_t(-70000), varInteger, "int32"},
      {uint32_t(4000000000u), varLongWord, "uint32"},
      {int64_t(1) << 40, varInt64, "int64"},
      {uint64_t(1) << 63, varUInt64, "uint64"},
      {1.5f, varSingle, "float"},
      {1.5, varDouble, "double"},
      {String(u"x"), varUString, "String"},
      {u"x", varUString, "const Char*"},
      {AnsiString("x"), varString, "AnsiString"},
      {"x", varString, "const char*"},
      {Variant::Currency(15000), varCurrency, "currency"},
      {Variant::Date(45000.5), varDate, "date"},
      {Variant::OleStr(u"x"), varOleStr, "OLE string"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.VarType(), c.want) << c.what;
    // The member VarType and the free VarType must agree for every case.
    EXPECT_EQ(VarType(c.v), c.want) << c.what;
    // No scalar counts as an array, Empty and Null included.
    EXPECT_FALSE(VarIsArray(c.v)) << c.what;
  }
  Variant v = 7;
  v = u"seven";  // assignment changes the type
  EXPECT_EQ(VarType(v), varUString);
  // A float literal gives varSingle, not varDouble.
  v = 2.0f;
  EXPECT_EQ(VarType(v), varSingle);
}

TEST(Variant, NullAndEmptyDiffer) {
  const Variant empty, null = Variant::Null();
  EXPECT_TRUE(VarIsEmpty(empty));
  EXPECT_FALSE(VarIsNull(empty));
  EXPECT_TRUE(VarIsNull(null));
  EXPECT_FALSE(VarIsEmpty(null));
  // Each of Empty and Null equals itself, as EqualityComparesValues shows, but not the other.
  EXPECT_FALSE(empty == null);
  // Empty reads as 0, "" and false; Null has no value except through VarToStr.
  EXPECT_EQ(empty.AsInteger(), 0);
  EXPECT_EQ(empty.AsDouble(), 0.0);
  EXPECT_EQ(empty.AsString(), u"");
  EXPECT_FALSE(empty.AsBoolean());
  EXPECT_EQ(VarToStr(null), u"");
  EXPECT_THROW(null.AsString(), EVariantError);
  EXPECT_THROW(null.AsDouble(), EVariantError);
  EXPECT_THROW(null.AsBoolean(), EVariantError);
  // The message gives the source and target type names in parentheses; this wording is compared
  // exactly, so changing the text breaks the test.
  EXPECT_EQ(ErrorOf([&] { null.AsInteger(); }),
            "Could not convert variant of type (Null) into type (Integer)");
}

TEST(Variant, ToIntegerRoundsHalfToEvenAndChecksRange) {
  struct Case { Variant v; int32_t want; };
  // Half-way values go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and anything past the
  // half, such as 2.5000001, gives 3. Currency counts ten-thousandths, so Currency(25000) is 2.5
  // and gives 2, and Currency(-15001) is -1.5001 and gives -2. Text is trimmed and may carry a
  // sign, a fraction or an exponent: "12.5" gives 12 by the same rounding. -2147483648.5 rounds to
  // the even INT32_MIN and so still fits.
  const Case cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.5000001, 3}, {0.49999999999999994, 0},
      {Variant::Currency(25000), 2}, {Variant::Currency(35000), 4}, {Variant::Currency(-15001), -2},
      {u"  42 ", 42}, {u"-17", -17}, {u"+8", 8}, {u"12.5", 12}, {u"1e3", 1000}, {"  7", 7},
      {true, 1}, {uint8_t(255), 255}, {int64_t(INT32_MIN), INT32_MIN},
      {2147483646.5, 2147483646}, {-2147483648.5, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.AsInteger(), c.want) << ToUtf8(VarToStr(c.v));
  }
  // Text that does not parse, hexadecimal and non-ASCII digits included, fails here. So do doubles
  // whose rounded value leaves the int32 range, unsigned or 64-bit values above INT32_MAX, NaN,
  // infinity and arrays. 2147483647.5 lies between an odd and an even neighbour, and the even one
  // is out of range.
  const Variant bad[] = {
      Variant::Null(), u"abc", u"", u"1.5.2", u"12 3", u"0x10", u"\u0661",  // Arabic-Indic one
      3e9, -3e9, 2147483647.5 /* rounds to 2^31 */, uint32_t(2147483648u),
      int64_t(1) << 31, std::nan(""), std::numeric_limits<double>::infinity(),
      u"99999999999", VarArrayOf({1, 2}),
  };
  for (const Variant& v : bad) {
    EXPECT_THROW(v.AsInteger(), EVariantError) << VarType(v);
  }
  // A number out of range gets the suffix ": value out of range", while unparsable text gets the
  // plain message; varUString is named "String".
  EXPECT_EQ(ErrorOf([] { Variant(3e9).AsInteger(); }),
            "Could not convert variant of type (Double) into type (Integer): value out of range");
  EXPECT_EQ(ErrorOf([] { Variant(u"abc").AsInteger(); }),
            "Could not convert variant of type (String) into type (Integer)");
}

TEST(Variant, ToInt64AndCurrencyKeepEveryDigit) {
  // Text is parsed exactly, so every int64 digit survives, whereas a double would lose the low
  // digits; one past the maximum throws.
  EXPECT_EQ(Variant(u"9223372036854775807").AsInt64(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(Variant(u"-9223372036854775808").AsInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Variant(uint64_t(1) << 62).AsInt64(), int64_t(1) << 62);
  EXPECT_THROW(Variant(u"9223372036854775808").AsInt64(), EVariantError);
  EXPECT_THROW(Variant(std::numeric_limits<uint64_t>::max()).AsInt64(), EVariantError);
  // 1e19 exceeds INT64_MAX, which is about 9.22e18.
  EXPECT_THROW(Variant(1e19).AsInt64(), EVariantError);
  // 1.23456 times 10000 is 12345.6, which rounds to 12346.
  EXPECT_EQ(Variant(1.23456).AsCurrency(), 12346);
  EXPECT_EQ(Variant(u"-0.00005").AsCurrency(), 0);  // -0.5 units, half to even
  // Currency stores ten-thousandths in an int64. 922337203685477 times 10000 is
  // 9223372036854770000, which fits; 922337203685478 times 10000 is 9223372036854780000, past
  // INT64_MAX.
  EXPECT_EQ(Variant(int64_t(922337203685477)).AsCurrency(), 9223372036854770000);
  EXPECT_THROW(Variant(int64_t(922337203685478)).AsCurrency(), EVariantError);
}

TEST(Variant, ToString) {
  struct Case { Variant v; String want; };
  // Doubles print with 15 significant digits and without trailing zeros. The cases place the
  // switch to exponent form, written with an upper-case E and no plus sign, between
  // 123456789012345 and 1E15 and between 0.00001 and 1.5E-6. Currency prints up to four decimals,
  // exactly even for INT64_MIN. The AnsiString is converted from its 8-bit code page, as the euro
  // sign shows.
  const Case cases[] = {
      {int32_t(-17), u"-17"},
      {std::numeric_limits<int64_t>::min(), u"-9223372036854775808"},
      {std::numeric_limits<uint64_t>::max(), u"18446744073709551615"},
      {0.1, u"0.1"},
      {1.0 / 3, u"0.333333333333333"},      // 15 significant digits
      {2.0 / 3, u"0.666666666666667"},
      {-0.0, u"0"},
      {123456789012345.0, u"123456789012345"},
      {1e15, u"1E15"},
      {-2.5e20, u"-2.5E20"},
      {1e-5, u"0.00001"},
      {1.5e-6, u"1.5E-6"},
      {1e-300, u"1E-300"},
      {100.0, u"100"},
      {0.1f, u"0.1"},                        // a single shows its own digits
      {16777216.0f, u"16777216"},
      {std::numeric_limits<double>::infinity(), u"INF"},
      {true, u"True"},
      {false, u"False"},
      {Variant::Currency(-5000), u"-0.5"},
      {Variant::Currency(1234567), u"123.4567"},
      {Variant::Currency(std::numeric_limits<int64_t>::min()), u"-922337203685477.5808"},
      {Variant::Date(45000.25), u"45000.25"},
      {AnsiString("f\xE9vrier \x80"), u"f\u00E9vrier \u20AC"},
      {Variant::OleStr(u"ole"), u"ole"},
      {Variant(), u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.AsString(), c.want) << ToUtf8(c.want);
    EXPECT_EQ(VarToStr(c.v), c.want) << ToUtf8(c.want);
  }
  // Floats follow the writable decimal separator; reading text always takes ".".
  {
    // The destructor puts "." back when the block is left, including by an exception, so ',' never
    // leaks into later tests.
    struct Restore { ~Restore() { DecimalSeparator = u'.'; } } restore;
    DecimalSeparator = u',';
    EXPECT_EQ(Variant(-1.25).AsString(), u"-1,25");
    EXPECT_EQ(Variant::Currency(15000).AsString(), u"1,5");
    EXPECT_THROW(Variant(u"1,25").AsDouble(), EVariantError);
  }

  // An array has no string form. Its type prints as "Array Variant", from varArray combined with
  // varVariant.
  const Variant array = VarArrayOf({1});
  EXPECT_EQ(ErrorOf([&] { VarToStr(array); }),
            "Could not convert variant of type (Array Variant) into type (String)");
}

TEST(Variant, ToDouble) {
  struct Case { Variant v; double want; };
  // Digits may be missing on either side of the point. An underflow such as 1e-400 reads as 0,
  // while overflow to 1e400 throws.
  const Case cases[] = {
      {u"1.5e3", 1500}, {u" -0.25 ", -0.25}, {u".5", 0.5}, {u"5.", 5}, {u"1E-2", 0.01},
      {u"1e-400", 0}, {"2.5", 2.5}, {Variant::Currency(15000), 1.5}, {int16_t(-3), -3},
      {uint64_t(1) << 63, 9223372036854775808.0}, {0.1f, double(0.1f)}, {true, 1},
      {Variant::Date(2.75), 2.75},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.AsDouble(), c.want) << ToUtf8(VarToStr(c.v));
  }
  // Blanks are the character 32 only, as for StrToFloat and Val: a tab or line break is no blank.
  const Variant bad[] = {u"1,5", u"1e400", u"-1e400", u"inf", u"nan", u"e5", u"-", u"1e", u"1e+",
                         u"\t1", u"1\n", "\xA0" "1", u"$10", u"0x10"};
  for (const Variant& v : bad) {
    EXPECT_THROW(v.AsDouble(), EVariantError) << ToUtf8(v.AsString());
  }
}

TEST(Variant, ToBoolean) {
  struct Case { Variant v; bool want; };
  // Numbers are true when nonzero, including 0.25 and a single currency unit. "True" and "False"
  // match in any case after trimming, and other text is read as a number, so "2" is true and "0.0"
  // false. Empty text and "yes" throw.
  const Case cases[] = {
      {0, false}, {-1, true}, {0.0, false}, {0.25, true}, {Variant::Currency(1), true},
      {u"TRUE", true}, {u" false ", false}, {"True", true}, {u"2", true}, {u"0", false},
      {u"0.0", false}, {uint64_t(0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.AsBoolean(), c.want) << ToUtf8(VarToStr(c.v));
  }
  EXPECT_THROW(Variant(u"yes").AsBoolean(), EVariantError);
  EXPECT_THROW(Variant(u"").AsBoolean(), EVariantError);
  EXPECT_THROW(Variant::Null().AsBoolean(), EVariantError);
}

TEST(Variant, VarAsTypeChecksTheTargetRange) {
  // The value must fit the target: 256 does not fit varByte, -1 fits no unsigned type, and 40000
  // does not fit varSmallint.
  EXPECT_EQ(VarType(VarAsType(255, varByte)), varByte);
  EXPECT_THROW(VarAsType(256, varByte), EVariantError);
  EXPECT_THROW(VarAsType(-1, varWord), EVariantError);
  EXPECT_THROW(VarAsType(-1, varUInt64), EVariantError);
  EXPECT_THROW(VarAsType(40000, varSmallint), EVariantError);
  EXPECT_EQ(VarAsType(u"-128", varShortInt).AsInteger(), -128);
  // 1e19 exceeds int64 but fits varUInt64, so the conversion is exact.
  EXPECT_EQ(VarAsType(1e19, varUInt64), Variant(uint64_t(10000000000000000000u)));
  // 1e39 is beyond the largest finite float, about 3.4E38, so the conversion throws instead of
  // giving infinity.
  EXPECT_THROW(VarAsType(1e39, varSingle), EVariantError);
  EXPECT_EQ(VarAsType(0.1, varSingle).AsDouble(), double(0.1f));
  // A character the 8-bit code page lacks becomes '?', while the euro sign is kept as its 8-bit
  // code.
  EXPECT_EQ(VarAsType(u"\u20AC\u2211", varString), Variant(AnsiString("\x80?")));
  EXPECT_EQ(VarType(VarAsType(3, varOleStr)), varOleStr);
  EXPECT_EQ(VarAsType(2, varDate).AsDouble(), 2.0);
  EXPECT_EQ(VarAsType(u"true", varBoolean), Variant(true));
  // Null, array type codes and unknown codes are not conversion targets.
  EXPECT_THROW(VarAsType(1, varNull), EVariantError);
  EXPECT_THROW(VarAsType(1, varArray | varInteger), EVariantError);
  EXPECT_THROW(VarAsType(1, 0x0999), EVariantError);
  const Variant a = VarArrayOf({1});
  // Converting to varVariant returns the array as it is.
  EXPECT_EQ(VarAsType(a, varVariant), a);
}

TEST(Variant, MultiDimensionalArrayWithBounds) {
  // Bounds come as low and high pairs, one pair per dimension: {2, 4, -1, 1} makes dimension 1 run
  // from 2 to 4 and dimension 2 from -1 to 1, nine elements in all.
  Variant a = VarArrayCreate({2, 4, -1, 1}, varInteger);
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_TRUE(VarIsArray(a));
  // The bound queries below are meaningful only once the shape is confirmed, so a wrong count
  // stops the test here.
  ASSERT_EQ(VarArrayDimCount(a), 2);
  EXPECT_EQ(VarArrayLowBound(a, 1), 2);
  EXPECT_EQ(VarArrayHighBound(a, 1), 4);
  EXPECT_EQ(VarArrayLowBound(a, 2), -1);
  EXPECT_EQ(VarArrayHighBound(a, 2), 1);
  for (int32_t i = 2; i <= 4; ++i) {
    // Each element holds i*10+j, so (3, -1) holds 29; a mixup of dimensions or offsets shows as a
    // wrong value.
    for (int32_t j = -1; j <= 1; ++j) a.PutElement({i, j}, i * 10 + j);
  }
  for (int32_t i = 2; i <= 4; ++i) {
    for (int32_t j = -1; j <= 1; ++j) {
      const Variant e = a.GetElement({i, j});
      EXPECT_EQ(VarType(e), varInteger);
      EXPECT_EQ(e.AsInteger(), i * 10 + j) << i << "," << j;
    }
  }
  // A put converts to the element type; an impossible one leaves the element alone.
  a.PutElement({3, 0}, u"77");
  // 2.5 is stored as 2 by half-to-even rounding.
  a.PutElement({3, 1}, 2.5);
  EXPECT_EQ(VarType(a.GetElement({3, 0})), varInteger);
  EXPECT_EQ(a.GetElement({3, 0}).AsInteger(), 77);
  EXPECT_EQ(a.GetElement({3, 1}).AsInteger(), 2);
  // A failed conversion throws before the element is written, so the 77 stored earlier stays.
  EXPECT_THROW(a.PutElement({3, 0}, u"abc"), EVariantError);
  EXPECT_THROW(a.PutElement({3, 0}, 1e10), EVariantError);
  EXPECT_EQ(a.GetElement({3, 0}).AsInteger(), 77);

  // Each index steps one past a low or high bound of one dimension.
  const std::vector<std::vector<int32_t>> out_of_bounds = {{1, 0}, {5, 0}, {2, -2}, {2, 2}};
  for (const auto& idx : out_of_bounds) {
    EXPECT_EQ(ErrorOf([&] { a.GetElement(idx); }), "Variant array index out of bounds");
    EXPECT_EQ(ErrorOf([&] { a.PutElement(idx, 1); }), "Variant array index out of bounds");
  }
  EXPECT_THROW(a.GetElement({2}), EVariantError);         // too few indices
  EXPECT_THROW(a.GetElement({2, 0, 0}), EVariantError);   // too many
  // Indexing with [] works only on one-dimensional arrays.
  EXPECT_THROW(a[2], EVariantError);                      // not one-dimensional
  // Dimensions are numbered from 1, so 0 and 3 are both invalid here.
  EXPECT_THROW(VarArrayLowBound(a, 0), EVariantError);
  EXPECT_THROW(VarArrayHighBound(a, 3), EVariantError);
}

TEST(Variant, NewElementsAreZeroOfTheirType) {
  struct Case { TVarType type; Variant want; };
  const Case cases[] = {
      {varDouble, 0.0}, {varBoolean, false}, {varUString, u""}, {varString, ""},
      {varOleStr, Variant::OleStr(u"")}, {varCurrency, Variant::Currency(0)}, {varVariant, Variant()},
  };
  for (const Case& c : cases) {
    // A new element has its array's type and equals that type's zero, so a varVariant array starts
    // with Empty, not Null or 0.
    const Variant e = VarArrayCreate({1, 2}, c.type).GetElement({2});
    EXPECT_EQ(VarType(e), VarType(c.want)) << c.type;
    EXPECT_EQ(e, c.want) << c.type;
  }
}

TEST(Variant, EmptyAndInvalidArrays) {
  // A high bound one below the low bound gives a dimension with no elements.
  const Variant empty = VarArrayCreate({0, -1}, varVariant);
  EXPECT_EQ(VarArrayDimCount(empty), 1);
  EXPECT_EQ(VarArrayLowBound(empty, 1), 0);
  EXPECT_EQ(VarArrayHighBound(empty, 1), -1);
  EXPECT_THROW(empty[0], EVariantError);
  EXPECT_EQ(VarArrayHighBound(VarArrayOf({}), 1), -1);
  // Dimension 1 (5..4) is empty, but dimension 2 still reports its bounds of 0..2.
  EXPECT_EQ(VarArrayHighBound(VarArrayCreate({5, 4, 0, 2}, varInteger), 2), 2);

  EXPECT_THROW(VarArrayCreate({0, -2}, varInteger), EVariantError);  // hi < lo - 1
  EXPECT_THROW(VarArrayCreate({0}, varInteger), EVariantError);      // odd bound list
  EXPECT_THROW(VarArrayCreate({}, varInteger), EVariantError);
  for (TVarType bad : {varEmpty, varNull, TVarType(varArray | varInteger), TVarType(0x0999)}) {
    EXPECT_THROW(VarArrayCreate({0, 1}, bad), EVariantError) << bad;
  }
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // kMin to kMax spans 2^32 elements, too many even at one byte each; 65536 times 65536 is 2^32 as
  // well.
  EXPECT_THROW(VarArrayCreate({kMin, kMax}, varByte), EVariantError);  // 2^32 elements
  EXPECT_THROW(VarArrayCreate({0, 65535, 0, 65535}, varByte), EVariantError);
  // The element count is the product of the dimension sizes, so the empty second dimension makes
  // the whole array empty and the huge first range is accepted.
  EXPECT_EQ(VarArrayHighBound(VarArrayCreate({kMin, kMax, 1, 0}, varByte), 1), kMax);  // no elements

  const Variant scalar = 5;
  // A scalar reports zero dimensions instead of throwing, although the bound queries on it do
  // throw.
  EXPECT_EQ(VarArrayDimCount(scalar), 0);
  EXPECT_EQ(ErrorOf([&] { VarArrayLowBound(scalar, 1); }), "Variant is not an array");
  EXPECT_THROW(scalar.GetElement({0}), EVariantError);
  EXPECT_THROW(scalar[0], EVariantError);
}

// Walks an array the way a formatter finds its depth: the element at the first level's low
// bound decides whether a second level exists, and so on.
int Depth(const Variant& v) {
  // `level` is a copy, so walking never changes `v`. An empty level stops the count before it is
  // indexed, since indexing it would throw.
  int depth = 0;
  for (Variant level = v; VarIsArray(level) && VarArrayHighBound(level, 1) >= VarArrayLowBound(level, 1);
       level = level[VarArrayLowBound(level, 1)]) {
    ++depth;
  }
  return depth;
}

TEST(Variant, ArraysOfVariantsHoldArrays) {
  // Depth 2: three rows [1..3] of two columns each, built both ways.
  Variant rows = VarArrayCreate({1, 3}, varVariant);
  // VarArrayOf builds 0-based arrays, so each row spans 0..1 and holds i*10 and i*10+1; rows[3][1]
  // is therefore 31.
  for (int32_t i = 1; i <= 3; ++i) rows.PutElement({i}, VarArrayOf({i * 10, i * 10 + 1}));
  EXPECT_EQ(Depth(rows), 2);
  // An element of a varVariant array keeps its own array type when read out.
  EXPECT_EQ(VarType(rows[1]), varArray | varVariant);
  EXPECT_EQ(VarArrayHighBound(rows[1], 1), 1);
  EXPECT_EQ(rows[3][1].AsInteger(), 31);

  // Depth 3, with a typed innermost level and mixed element types.
  const Variant cube = VarArrayOf({VarArrayOf({VarArrayCreate({-1, 0}, varDouble), u"leaf"}), 2.5});
  EXPECT_EQ(Depth(cube), 3);
  EXPECT_EQ(VarArrayLowBound(cube[0][0], 1), -1);
  EXPECT_EQ(VarType(cube[0][0][0]), varDouble);
  EXPECT_EQ(cube[0][1].AsString(), u"leaf");
  EXPECT_EQ(VarType(cube[1]), varDouble);

  EXPECT_EQ(Depth(VarArrayOf({1, VarArrayOf({2})})), 1);  // only the first element decides
  EXPECT_EQ(Depth(VarArrayCreate({0, -1}, varVariant)), 0);

  // Typed arrays cannot hold arrays.
  Variant ints = VarArrayCreate({0, 1}, varInteger);
  // Putting an array into an integer array fails like any other conversion to Integer.
  EXPECT_EQ(ErrorOf([&] { ints.PutElement({0}, VarArrayOf({1})); }),
            "Could not convert variant of type (Array Variant) into type (Integer)");
}

TEST(Variant, CopiesAreIndependent) {
  // Changing an element through one copy never shows in the other, at any level of nesting.
  Variant a = VarArrayOf({1, VarArrayOf({2, 3})});
  Variant b = a;
  b.PutElement({0}, 100);
  EXPECT_EQ(a[0].AsInteger(), 1);
  a.PutElement({0}, -1);
  EXPECT_EQ(b[0].AsInteger(), 100);

  // Changing an inner array through a copy of it leaves both outer arrays as they were.
  Variant inner = a[1];
  inner.PutElement({0}, 20);
  EXPECT_EQ(a[1][0].AsInteger(), 2);
  EXPECT_EQ(b[1][0].AsInteger(), 2);
  // Putting the changed inner copy back changes b alone.
  b.PutElement({1}, inner);
  EXPECT_EQ(b[1][0].AsInteger(), 20);
  EXPECT_EQ(a[1][0].AsInteger(), 2);

  // An array put into itself holds its former value (no cycle; ASan reports leaks).
  Variant self = VarArrayOf({1, 2});
  self.PutElement({1}, self);
  EXPECT_EQ(self[1], VarArrayOf({1, 2}));
  self.PutElement({0}, self[1]);  // element of itself
  EXPECT_EQ(self[0], VarArrayOf({1, 2}));

  // Assigning an element of its own array to a variant releases the array only afterwards.
  Variant holder = VarArrayOf({5, u"five"});
  holder = holder[1];
  EXPECT_EQ(holder.AsString(), u"five");
  holder = VarArrayOf({6});
  holder = holder[0];
  EXPECT_EQ(holder.AsInteger(), 6);

  Variant moved = std::move(self);
  EXPECT_TRUE(VarIsArray(moved));
  EXPECT_TRUE(VarIsEmpty(self));  // NOLINT: a moved-from variant is Empty
  Variant text = u"t";
  Variant target;
  // Move assignment also leaves the source Empty.
  target = std::move(text);
  EXPECT_EQ(target.AsString(), u"t");
  EXPECT_TRUE(VarIsEmpty(text));  // NOLINT
}

TEST(Variant, EqualityComparesValues) {
  struct Case { Variant a, b; bool want; };
  // Numbers compare by value across integer, floating and currency types, but -1 never equals the
  // largest uint64. Strings compare across 8-bit and UTF-16 forms, case-sensitively. A number
  // never equals text or a Boolean, and Empty never equals 0. Arrays compare element by element
  // under the same rules and must also have the same bounds.
  const Case cases[] = {
      {1, 1.0, true},
      {int8_t(1), uint64_t(1), true},
      {-1, std::numeric_limits<uint64_t>::max(), false},
      {Variant::Currency(10000), 1, true},
      {Variant::Currency(15000), 1.5, true},
      {Variant::Currency(15000), 1, false},
      {"a", u"a", true},
      {"\x80", u"\u20AC", true},
      {u"a", u"A", false},
      {1, u"1", false},
      {true, 1, false},
      {true, true, true},
      {Variant(), Variant(), true},
      {Variant::Null(), Variant::Null(), true},
      {Variant(), 0, false},
      {VarArrayOf({1, u"x"}), VarArrayOf({1.0, "x"}), true},
      {VarArrayOf({1}), VarArrayOf({1, 2}), false},
      {VarArrayCreate({0, 0}, varInteger), VarArrayCreate({1, 1}, varInteger), false},
      {VarArrayOf({1}), 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.want) << ToUtf8(VarTypeName(VarType(c.a))) << " "
                                  << ToUtf8(VarTypeName(VarType(c.b)));
    // Every case is also checked with the operands swapped, so equality must be symmetric.
    EXPECT_EQ(c.b == c.a, c.want);
  }
}

TEST(Variant, TypeNames) {
  // varUString is named "String" and varString "AnsiString". Array codes put "Array " before the
  // element name, and unknown codes print in decimal, so 0x0999 shows as 2457.
  EXPECT_EQ(VarTypeName(varInteger), u"Integer");
  EXPECT_EQ(VarTypeName(varUString), u"String");
  EXPECT_EQ(VarTypeName(varString), u"AnsiString");
  EXPECT_EQ(VarTypeName(varArray | varDouble), u"Array Double");
  EXPECT_EQ(VarTypeName(0x0999), u"Unknown (2457)");
}

}  // namespace
}  // namespace quor

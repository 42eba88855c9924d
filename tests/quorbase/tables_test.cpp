/*
 * Spot-checks the constant text tables indexed by language and by enumeration value. These cover
 * month, weekday and number words, language names, ISO codes, XML identifiers, CSV delimiters and
 * Latin-1 HTML entities. Most tests compare chosen entries with literals, and some also check
 * index bounds, entry counts and, at compile time, the short-string capacities.
 * ResolveCSVDelimiter is checked both directly and as the inverse of the delimiter table.
 */
#include "quor/quorbase/tables.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quor {
namespace {

// A few entries of each language table, the non-ASCII and longest ones among them.
TEST(Tables, LanguageTablesSpotChecks) {
  struct Case { String got; String want; };
  const Case cases[] = {
      {MonthShort[lgUnknown][1], u"M01"},
      {MonthShort[lgUnknown][12], u"M12"},
      {MonthShort[lgEnglish][1], u"Jan"},
      {MonthShort[lgGerman][1], u"J\u00E4n"},
      {MonthShort[lgGerman][3], u"M\u00E4r"},
      {MonthShort[lgFrench][6], u"juin"},
      {MonthShort[lgFrench][8], u"ao\u00FB"},
      {MonthShort[lgSpanish][12], u"Dic"},
      {MonthLong[lgUnknown][7], u"M07"},
      {MonthLong[lgEnglish][9], u"September"},
      {MonthLong[lgGerman][1], u"J\u00E4nner"},
      {MonthLong[lgGerman][3], u"M\u00E4rz"},
      {MonthLong[lgFrench][12], u"d\u00E9cembre"},
      {MonthLong[lgSpanish][5], u"mai"},
      {MonthLong[lgSpanish][9], u"septiembre"},
      {WeekDayShort[lgUnknown][7], u"D07"},
      {WeekDayShort[lgEnglish][1], u"Mon"},
      {WeekDayShort[lgGerman][7], u"So"},
      {WeekDayShort[lgSpanish][3], u"mie"},
      {WeekDayLong[lgUnknown][1], u"D01"},
      {WeekDayLong[lgEnglish][7], u"Sunday"},
      {WeekDayLong[lgGerman][4], u"Donnerstag"},
      {WeekDayLong[lgFrench][1], u"lundi"},
      {WeekDayLong[lgSpanish][3], u"mi\u00E9rcoles"},
      {WeekDayLong[lgSpanish][6], u"s\u00E1bado"},
      {NumWords[lgUnknown][0], u"N00"},
      {NumWords[lgUnknown][12], u"N12"},
      {NumWords[lgEnglish][12], u"twelve"},
      {NumWords[lgGerman][5], u"f\u00FCnf"},
      {NumWords[lgGerman][12], u"zw\u00F6lf"},
      {NumWords[lgFrench][0], u"z\u00E9ro"},
      {NumWords[lgFrench][1], u"celui"},
      {NumWords[lgSpanish][4], u"cuatro"},
      {LanguageID[lgUnknown][lgUnknown], u"???"},
      {LanguageID[lgUnknown][lgGerman], u"???"},
      {LanguageID[lgFrench][lgUnknown], u"???"},
      {LanguageID[lgEnglish][lgSpanish], u"Spanish"},
      {LanguageID[lgGerman][lgFrench], u"franz\u00F6sisch"},
      {LanguageID[lgFrench][lgFrench], u"fran\u00E7ais"},
      {LanguageID[lgSpanish][lgEnglish], u"ingl\u00E9s"},
      {LanguageID[lgSpanish][lgGerman], u"alem\u00E1n"},
      {LanguageID[lgSpanish][lgSpanish], u"espa\u00F1ol"},
      {ISO639_2Char[lgUnknown], u"??"},
      {ISO639_2Char[lgGerman], u"de"},
      {ISO639_3Char[lgUnknown], u"???"},
      {ISO639_3Char[lgFrench], u"fre"},
      {ISO639_3Char[lgSpanish], u"spa"},
  };
  // On failure the expected text is printed as UTF-8, so non-ASCII letters stay readable.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << ToUtf8(c.want);
}

TEST(Tables, FrenchFebruaryKeepsItsTrailingBlank) {
  EXPECT_EQ(MonthLong[lgFrench][2].Str(), u"f\u00E9vrier ");
  // The length of 8 counts the trailing blank.
  EXPECT_EQ(MonthLong[lgFrench][2].Length(), 8);
  EXPECT_EQ(MonthLong[lgFrench][2].Ansi(), "f\xE9vrier ");  // Windows-1252 bytes
}

TEST(Tables, ShortStringCapacitiesAreTheDocumentedMaxima) {
  // Capacity is a compile-time constant, so changing a table's string size breaks the build here
  // rather than at run time.
  static_assert(MonthShort[lgEnglish][1].Capacity() == 4 && MonthLong[lgEnglish][1].Capacity() == 10);
  static_assert(WeekDayShort[lgEnglish][1].Capacity() == 3 && WeekDayLong[lgEnglish][1].Capacity() == 10);
  static_assert(NumWords[lgEnglish][0].Capacity() == 6 && LanguageID[lgEnglish][lgEnglish].Capacity() == 15);
  static_assert(ISO639_2Char[lgEnglish].Capacity() == 2 && ISO639_3Char[lgEnglish].Capacity() == 3);
  static_assert(HTMLLat1Entities[160].Capacity() == 8);
  // The outer index runs over the languages. Inner bounds differ per table: number words start at
  // 0, and weekdays end at 7.
  EXPECT_EQ(MonthShort.Low(), lgUnknown);
  EXPECT_EQ(MonthShort.High(), lgSpanish);
  EXPECT_EQ(NumWords[lgEnglish].Low(), 0);
  EXPECT_EQ(WeekDayLong[lgEnglish].High(), 7);
}

TEST(Tables, EnumerationIdTables) {
  struct Case { std::u16string_view got; std::u16string_view want; };
  const Case cases[] = {
      {xmlVarKind[Bool], u"bool"},
      {xmlVarKind[rnum], u"rnum"},
      {xmlVarKind[strg], u"strg"},
      {xmlTxtLblMode[tlsimple], u"tlsimple"},
      {xmlTxtLblMode[tlShadow], u"tlShadow"},
      {xmlVerticalAlignment[vaBottom], u"vaBottom"},
      {xmlAlignment[taRightJustify], u"taRightJustify"},
      {xmlBkgFill[bfTile], u"bfTile"},
      {xmlBoundingBox[bbFrame], u"bbFrame"},
      {xmlColorScheme[csSystem], u"csSystem"},
      {xmlFigType[ftDateTime], u"ftDateTime"},
      {xmlScaleType[sctYL], u"sctYL"},
      {xmlYearLength[ylYYYY], u"ylYYYY"},
      {xmlDateOrder[doDDMMYY], u"doDDMMYY"},
      {xmlDateForTime[dtOnePerDay], u"dtOnePerDay"},
      {xmlShadowStyle[ssBox], u"ssBox"},
      {xmlFrameStyle[fsEngraved], u"fsEngraved"},
      {xmlTimeFormat[tfHHhMM], u"tfHHhMM"},
      {xmlDirection[dirLeftward], u"dirLeftward"},
      {xmlLanguage[lgUnknown], u"lgUnknown"},
      {xmlLanguage[lgSpanish], u"lgSpanish"},
      {xmlMouseBoxState[msRectDraw], u"msRectDraw"},
      {xmlMouseActMode[maNone], u"maNone"},
      {xmlMouseActMode[maZoomWindPos], u"maZoomWindPos"},
      {xmlMouseActMode[maZoomPanColors], u"maZoomPanColors"},
      {xmlZoomState[zsDrawWin], u"zsDrawWin"},
      {xmlCrossHMode[chCrossBox], u"chCrossBox"},
      {xmlTxtLblAttachMode[tlamYOnly], u"tlamYOnly"},
      {xmlFontStyle[fsStrikeOut], u"fsStrikeOut"},
      {CSVDELIMITERIDS[csvUnknown], u"undefined"},
      {CSVDELIMITERIDS[csvTab], u"tab"},
      {IDS_RESCALEMODE[sctConstSquaredSum], u"sctConstSquaredSum"},
      {IDS_RESCALEMODE[sctUndefined], u"sctUndefined"},
      {IDS_APPLYCOLROW[apRows], u"apRows"},
      {DistModeId[dmJaccard], u"Jaccard coefficient"},
      {DistModeId[dmEuclidSqr], u"squared Euclidean"},
      {DistModeId[dmUserDef], u"user defined"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << ToUtf8(c.want);
  // Every table has exactly one text per enumeration value.
  EXPECT_EQ(xmlMouseActMode.Count(), 19u);
  EXPECT_EQ(IDS_RESCALEMODE.Count(), 9u);
  EXPECT_EQ(xmlVarKind.High(), strg);
}

TEST(Tables, ResolveCSVDelimiter) {
  struct Case { Char delim; TCSVDelimiters want; };
  // Only the five listed characters resolve. Code 0, other ASCII characters and wider characters
  // give csvUnknown.
  const Case cases[] = {
      {u' ', csvBlank},    {u';', csvSemicolon}, {u',', csvComma},    {u':', csvColon},
      {u'\t', csvTab},     {Char(0), csvUnknown}, {u'a', csvUnknown},  {u'|', csvUnknown},
      {Char(0x013B), csvUnknown},  // code 315: its low byte is ';'
      {Char(0xFF1B), csvUnknown},  // fullwidth semicolon
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveCSVDelimiter(c.delim), c.want) << int(c.delim);
  // Round trip over csvBlank..csvTab, which relies on these values being contiguous. csvUnknown's
  // own entry is Char(0), which resolves back to csvUnknown.
  for (int v = csvBlank; v <= csvTab; ++v) {
    EXPECT_EQ(ResolveCSVDelimiter(CSVDELIMITERS[v]), TCSVDelimiters(v));
  }
  EXPECT_EQ(CSVDELIMITERS[csvUnknown], Char(0));
}

TEST(Tables, HTMLLat1Entities) {
  struct Case { int code; std::u16string_view want; };
  const Case cases[] = {
      {160, u"&nbsp;"},   {161, u"&iexcl;"},  {169, u"&copy;"},   {173, u"&shy;"},
      {191, u"&iquest;"}, {192, u"&Agrave;"}, {198, u"&AElig;"},  {208, u"&ETH;"},
      {215, u"&times;"},  {222, u"&THORN;"},  {223, u"&szlig;"},  {240, u"&eth;"},
      {247, u"&divide;"}, {248, u"&oslash;"}, {255, u"&yuml;"},
  };
  for (const Case& c : cases) EXPECT_EQ(HTMLLat1Entities[c.code], c.want) << c.code;
  EXPECT_EQ(HTMLLat1Entities.Low(), 160);
  EXPECT_EQ(HTMLLat1Entities.High(), 255);
  // All 96 entries must fit the 8-character capacity: "&nbsp;" has 6 and "&iquest;" has 8.
  for (int code = 160; code <= 255; ++code) {
    const std::string_view e = HTMLLat1Entities[code].Ansi();
    EXPECT_GE(e.size(), 4u) << code;
    EXPECT_LE(e.size(), 8u) << code;
    EXPECT_EQ(e.front(), '&') << code;
    EXPECT_EQ(e.back(), ';') << code;
    // Capital letters 192..222 and small letters 224..254 have the same entity names apart
    // from letter case; 215 and 247 are the two operators.
    if (code >= 192 && code <= 222 && code != 215) {
      // Adding 32 moves from a capital to its small letter: 192 "&Agrave;" pairs with 224
      // "&agrave;".
      EXPECT_EQ(LowerCase(HTMLLat1Entities[code].Str()), HTMLLat1Entities[code + 32].Str()) << code;
    }
  }
}

}  // namespace
}  // namespace quor

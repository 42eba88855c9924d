/*
 * Defines the library's lookup tables: words by language, texts of enumeration values, CSV
 * delimiters and the Latin-1 HTML entities, with ResolveCSVDelimiter as the single function. Each
 * table except CSVDELIMITERS is built at compile time by Shorts, ShortRows or Ids, and their
 * throws in consteval context stop the build when the data do not fit. The language tables take
 * the language as their first index, in the order of xmlLanguage. HTMLLat1Entities is indexed by
 * code - 160: 233 gives index 73, "&eacute;".
 */
#include "quor/quorbase/tables.hpp"

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace quor {
namespace {

// The tables are built at compile time by the helpers below, which refuse (fail the build) a
// table with too few or too many entries, a text longer than its short string, or a character
// that Windows-1252 cannot hold, so no entry is silently cut, substituted or left empty.

template <typename T>
using Plain = std::remove_cvref_t<T>;

// Only ShortStr<N> has a specialization, so FitShort compiles only for that type; `value` is its
// N.
template <typename T>
struct ShortCapacity;
template <int N>
struct ShortCapacity<ShortStr<N>> {
  static constexpr int value = N;
};

template <typename S>
consteval S FitShort(const Char* s) {
  // A throw during constant evaluation is a compile error; a null pointer in a list is reported
  // here.
  if (s == nullptr) throw "missing entry";
  int len = 0;
  for (const Char* p = s; *p != 0; ++p, ++len) {
    // A negative result from CharToCp1252 means the character has no Windows-1252 code.
    if (CharToCp1252(*p) < 0) throw "character outside Windows-1252";
  }
  // The terminator is not counted, so a text of exactly N characters fits.
  if (len > ShortCapacity<S>::value) throw "text longer than its short string";
  return S(s);
}

// A table of short strings, one text per index.
template <typename Table>
consteval Plain<Table> Shorts(std::initializer_list<const Char*> texts) {
  // The list must match Count() exactly: extra entries would write past `data`, and missing ones
  // would leave default entries.
  if (texts.size() != Plain<Table>::Count()) throw "wrong number of entries";
  Plain<Table> t{};
  std::size_t i = 0;
  // The element type is taken from `data` with its reference and const removed, so one helper
  // serves every short-string size. Entries are stored in list order.
  for (const Char* s : texts) t.data[i++] = FitShort<Plain<decltype(t.data[0])>>(s);
  return t;
}

// A table of rows of short strings (by language, then by the second index).
template <typename Table>
consteval Plain<Table> ShortRows(std::initializer_list<std::initializer_list<const Char*>> rows) {
  // This checks the number of rows; Shorts then checks the length of each row on its own.
  if (rows.size() != Plain<Table>::Count()) throw "wrong number of rows";
  Plain<Table> t{};
  std::size_t i = 0;
  for (const auto& row : rows) t.data[i++] = Shorts<Plain<decltype(t.data[0])>>(row);
  return t;
}

// A table of texts, one per enumeration value.
template <typename Table>
consteval Plain<Table> Ids(std::initializer_list<std::u16string_view> texts) {
  if (texts.size() != Plain<Table>::Count()) throw "wrong number of entries";
  Plain<Table> t{};
  std::size_t i = 0;
  for (std::u16string_view s : texts) {
    // An empty text is refused. The views stored here refer to string literals, which have static
    // storage, so they remain valid at run time.
    if (s.empty()) throw "empty entry";
    t.data[i++] = s;
  }
  return t;
}

}  // namespace

// ---- Language tables.

constexpr decltype(MonthShort) MonthShort = ShortRows<decltype(MonthShort)>({
    {u"M01", u"M02", u"M03", u"M04", u"M05", u"M06", u"M07", u"M08", u"M09", u"M10", u"M11", u"M12"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"},
    {u"J\u00E4n", u"Feb", u"M\u00E4r", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov",
     u"Dez"},
    {u"jan", u"f\u00E9v", u"mar", u"avr", u"mai", u"juin", u"jul", u"ao\u00FB", u"sep", u"oct", u"nov",
     u"d\u00E9c"},
    {u"Ene", u"Feb", u"Mar", u"Abr", u"May", u"Jun", u"Jul", u"Ago", u"Sep", u"Oct", u"Nov", u"Dic"},
});

// Rows follow xmlLanguage: the neutral codes M01..M12 for lgUnknown, then English, German, French
// and Spanish. Columns are the months January through December.
constexpr decltype(MonthLong) MonthLong = ShortRows<decltype(MonthLong)>({
    {u"M01", u"M02", u"M03", u"M04", u"M05", u"M06", u"M07", u"M08", u"M09", u"M10", u"M11", u"M12"},
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
     u"October", u"November", u"December"},
    {u"J\u00E4nner", u"Februar", u"M\u00E4rz", u"April", u"Mai", u"Juni", u"Juli", u"August",
     u"September", u"Oktober", u"November", u"Dezember"},
    {u"janvier", u"f\u00E9vrier ", u"mars", u"avril", u"mai", u"juin", u"juillet", u"ao\u00FBt",
     u"septembre", u"octobre", u"novembre", u"d\u00E9cembre"},
    {u"enero", u"febrero", u"marzo", u"abril", u"mai", u"junio", u"julio", u"agosto", u"septiembre",
     u"octubre", u"noviembre", u"diciembre"},
});

// Each row begins with Monday, so index 0 is Monday and index 6 is Sunday; the first row holds the
// neutral codes D01..D07.
constexpr decltype(WeekDayShort) WeekDayShort = ShortRows<decltype(WeekDayShort)>({
    {u"D01", u"D02", u"D03", u"D04", u"D05", u"D06", u"D07"},
    {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
    {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"},
    {u"lun", u"mar", u"mer", u"jeu", u"ven", u"sam", u"dim"},
    {u"lun", u"mar", u"mie", u"jue", u"vie", u"sab", u"dom"},
});

constexpr decltype(WeekDayLong) WeekDayLong = ShortRows<decltype(WeekDayLong)>({
    {u"D01", u"D02", u"D03", u"D04", u"D05", u"D06", u"D07"},
    {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
    {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"},
    {u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"},
    {u"lunes", u"martes", u"mi\u00E9rcoles", u"jueves", u"viernes", u"s\u00E1bado", u"domingo"},
});

// The column index is the number itself, 0 through 12, in each language.
constexpr decltype(NumWords) NumWords = ShortRows<decltype(NumWords)>({
    {u"N00", u"N01", u"N02", u"N03", u"N04", u"N05", u"N06", u"N07", u"N08", u"N09", u"N10", u"N11",
     u"N12"},
    {u"zero", u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine", u"ten",
     u"eleven", u"twelve"},
    {u"null", u"eins", u"zwei", u"drei", u"vier", u"f\u00FCnf", u"sechs", u"sieben", u"acht", u"neun",
     u"zehn", u"elf", u"zw\u00F6lf"},
    {u"z\u00E9ro", u"celui", u"deux", u"trois", u"quatre", u"cinq", u"six", u"sept", u"huit", u"neuf",
     u"dix", u"onze", u"douze"},
    {u"cero", u"uno", u"dos", u"tres", u"cuatro", u"cinco", u"seis", u"siete", u"ocho", u"nueve", u"diez",
     u"once", u"doce"},
});

constexpr decltype(LanguageID) LanguageID = ShortRows<decltype(LanguageID)>({
    {u"???", u"???", u"???", u"???", u"???"},
    {u"???", u"English", u"German", u"French", u"Spanish"},
    {u"???", u"englisch", u"deutsch", u"franz\u00F6sisch", u"spanisch"},
    {u"???", u"anglais", u"allemand", u"fran\u00E7ais", u"espagnol"},
    {u"???", u"ingl\u00E9s", u"alem\u00E1n", u"franc\u00E9s", u"espa\u00F1ol"},
});

// Indexed in the same language order, with a placeholder at index 0 for the unknown language.
constexpr decltype(ISO639_2Char) ISO639_2Char =
    Shorts<decltype(ISO639_2Char)>({u"??", u"en", u"de", u"fr", u"es"});
// The three-letter codes are of the ISO 639-2 bibliographic form ("ger", "fre").
constexpr decltype(ISO639_3Char) ISO639_3Char =
    Shorts<decltype(ISO639_3Char)>({u"???", u"eng", u"ger", u"fre", u"spa"});

// ---- Enumeration-ID tables.

constexpr decltype(xmlVerticalAlignment) xmlVerticalAlignment =
    Ids<decltype(xmlVerticalAlignment)>({u"vaTop", u"vaCenter", u"vaBottom"});
constexpr decltype(xmlAlignment) xmlAlignment =
    Ids<decltype(xmlAlignment)>({u"taLeftJustify", u"taRightJustify", u"taCenter"});
constexpr decltype(xmlBkgFill) xmlBkgFill =
    Ids<decltype(xmlBkgFill)>({u"bfSimple", u"bfStretch", u"bfTile"});
constexpr decltype(xmlBoundingBox) xmlBoundingBox =
    Ids<decltype(xmlBoundingBox)>({u"bbNone", u"bbFrame", u"bbFaces"});
constexpr decltype(xmlColorScheme) xmlColorScheme =
    Ids<decltype(xmlColorScheme)>({u"csBWG", u"csSystem"});
constexpr decltype(xmlFigType) xmlFigType =
    Ids<decltype(xmlFigType)>({u"ftNoFigs", u"ftNum", u"ftTime", u"ftDateTime", u"ftUserText"});
constexpr decltype(xmlScaleType) xmlScaleType =
    Ids<decltype(xmlScaleType)>({u"sctXB", u"sctXT", u"sctYL", u"sctYR"});
constexpr decltype(xmlYearLength) xmlYearLength =
    Ids<decltype(xmlYearLength)>({u"ylNone", u"ylYY", u"ylYYYY"});
constexpr decltype(xmlDateOrder) xmlDateOrder =
    Ids<decltype(xmlDateOrder)>({u"doMMDDYY", u"doDDMMYY", u"doYYMMDD"});
constexpr decltype(xmlDateForTime) xmlDateForTime =
    Ids<decltype(xmlDateForTime)>({u"dtNone", u"dtOnePerChart", u"dtOnePerDay", u"dtAllTicks"});
constexpr decltype(xmlShadowStyle) xmlShadowStyle =
    Ids<decltype(xmlShadowStyle)>({u"ssFlying", u"ssBox"});
constexpr decltype(xmlFrameStyle) xmlFrameStyle = Ids<decltype(xmlFrameStyle)>(
    {u"fsNone", u"fsSimple", u"fsLowered", u"fsRaised", u"fsEmbossed", u"fsEngraved"});
constexpr decltype(xmlTimeFormat) xmlTimeFormat =
    Ids<decltype(xmlTimeFormat)>({u"tfHHMMSS", u"tfHHhMM", u"tfAMPM"});
constexpr decltype(xmlDirection) xmlDirection =
    Ids<decltype(xmlDirection)>({u"dirUpward", u"dirDownward", u"dirLeftward", u"dirRightward"});
constexpr decltype(xmlLanguage) xmlLanguage =
    Ids<decltype(xmlLanguage)>({u"lgUnknown", u"lgEnglish", u"lgGerman", u"lgFrench", u"lgSpanish"});
constexpr decltype(xmlVarKind) xmlVarKind =
    Ids<decltype(xmlVarKind)>({u"rnum", u"dnum", u"snum", u"inum", u"lnum", u"bool", u"strg"});
constexpr decltype(xmlMouseBoxState) xmlMouseBoxState =
    Ids<decltype(xmlMouseBoxState)>({u"msNormal", u"msFirstCorner", u"msRectDraw", u"msFinished"});
constexpr decltype(xmlMouseActMode) xmlMouseActMode = Ids<decltype(xmlMouseActMode)>({
    u"maNone", u"maPan", u"maPanHoriz", u"maPanVert", u"maPanGrid", u"maRubberBand", u"maZoom",
    u"maZoomWind", u"maZoomWindPos", u"maZoomDrag", u"maDragCrossH", u"maDragLabel", u"maRotate",
    u"maRotAndZoom", u"maRotXOnly", u"maRotZOnly", u"maSelectRect", u"maDrawMTrace", u"maZoomPanColors",
});
constexpr decltype(xmlZoomState) xmlZoomState =
    Ids<decltype(xmlZoomState)>({u"zsNormal", u"zsDrawWin"});
constexpr decltype(xmlCrossHMode) xmlCrossHMode =
    Ids<decltype(xmlCrossHMode)>({u"chOff", u"chHoriz", u"chVert", u"chBoth", u"chCrossBox", u"chBox"});
constexpr decltype(xmlTxtLblMode) xmlTxtLblMode =
    Ids<decltype(xmlTxtLblMode)>({u"tlOff", u"tlsimple", u"tlBox", u"tlUnderline", u"tlShadow"});
constexpr decltype(xmlTxtLblAttachMode) xmlTxtLblAttachMode =
    Ids<decltype(xmlTxtLblAttachMode)>({u"tlamNone", u"tlamXOnly", u"tlamYOnly", u"tlamBoth"});
constexpr decltype(xmlFontStyle) xmlFontStyle =
    Ids<decltype(xmlFontStyle)>({u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"});

// ---- Other ID tables.

constexpr decltype(CSVDELIMITERS) CSVDELIMITERS = {{Char(0), u' ', u';', u',', u':', u'\t'}};
// Matches CSVDELIMITERS entry for entry; "undefined" pairs with the Char(0) at index 0.
constexpr decltype(CSVDELIMITERIDS) CSVDELIMITERIDS =
    Ids<decltype(CSVDELIMITERIDS)>({u"undefined", u"blank", u"semicolon", u"comma", u"colon", u"tab"});
constexpr decltype(IDS_RESCALEMODE) IDS_RESCALEMODE = Ids<decltype(IDS_RESCALEMODE)>({
    u"sctMeanCenter", u"sctStandardize", u"sctConstSum", u"sctConstSquaredSum", u"sctMaxAbs", u"sctRange",
    u"sctQNormalize", u"sctSquash", u"sctUndefined",
});
constexpr decltype(IDS_APPLYCOLROW) IDS_APPLYCOLROW =
    Ids<decltype(IDS_APPLYCOLROW)>({u"apColumns", u"apRows"});
// Unlike the other ID tables, these texts are readable names that contain blanks.
constexpr decltype(DistModeId) DistModeId = Ids<decltype(DistModeId)>({
    u"Jaccard coefficient", u"Manhattan", u"Euclidean", u"squared Euclidean", u"Dice coefficient",
    u"user defined",
});

// ---- HTML 4.01 Latin-1 entities (HTMLlat1), codes 160..255 in order.

constexpr decltype(HTMLLat1Entities) HTMLLat1Entities = Shorts<decltype(HTMLLat1Entities)>({
    // 160..191: symbols and punctuation
    u"&nbsp;", u"&iexcl;", u"&cent;", u"&pound;", u"&curren;", u"&yen;", u"&brvbar;", u"&sect;",
    u"&uml;", u"&copy;", u"&ordf;", u"&laquo;", u"&not;", u"&shy;", u"&reg;", u"&macr;",
    u"&deg;", u"&plusmn;", u"&sup2;", u"&sup3;", u"&acute;", u"&micro;", u"&para;", u"&middot;",
    u"&cedil;", u"&sup1;", u"&ordm;", u"&raquo;", u"&frac14;", u"&frac12;", u"&frac34;", u"&iquest;",
    // 192..223: capital letters, times, sharp s
    u"&Agrave;", u"&Aacute;", u"&Acirc;", u"&Atilde;", u"&Auml;", u"&Aring;", u"&AElig;", u"&Ccedil;",
    u"&Egrave;", u"&Eacute;", u"&Ecirc;", u"&Euml;", u"&Igrave;", u"&Iacute;", u"&Icirc;", u"&Iuml;",
    u"&ETH;", u"&Ntilde;", u"&Ograve;", u"&Oacute;", u"&Ocirc;", u"&Otilde;", u"&Ouml;", u"&times;",
    u"&Oslash;", u"&Ugrave;", u"&Uacute;", u"&Ucirc;", u"&Uuml;", u"&Yacute;", u"&THORN;", u"&szlig;",
    // 224..255: small letters, divide
    u"&agrave;", u"&aacute;", u"&acirc;", u"&atilde;", u"&auml;", u"&aring;", u"&aelig;", u"&ccedil;",
    u"&egrave;", u"&eacute;", u"&ecirc;", u"&euml;", u"&igrave;", u"&iacute;", u"&icirc;", u"&iuml;",
    u"&eth;", u"&ntilde;", u"&ograve;", u"&oacute;", u"&ocirc;", u"&otilde;", u"&ouml;", u"&divide;",
    u"&oslash;", u"&ugrave;", u"&uacute;", u"&ucirc;", u"&uuml;", u"&yacute;", u"&thorn;", u"&yuml;",
});

// The loop starts at csvBlank, so the Char(0) entry is never matched, and a NUL or any character
// not in the table returns csvUnknown. A ',' returns the enumerator whose index holds ',' in
// CSVDELIMITERS.
TCSVDelimiters ResolveCSVDelimiter(Char Delim) {
  for (int v = csvBlank; v <= csvTab; ++v) {
    if (CSVDELIMITERS[v] == Delim) return TCSVDelimiters(v);
  }
  return csvUnknown;
}

}  // namespace quor

// The constant tables of the library: month, weekday and number words in four languages, the
// names and ISO 639 codes of those languages, the texts with which enumeration values are
// written to XML, the CSV delimiters and the HTML 4 Latin-1 entity names. All read-only data.
//
//   MonthShort[lgEnglish][1]        // "Jan" (short strings, Windows-1252)
//   MonthLong[lgFrench][2]          // "février " (with its trailing blank)
//   WeekDayLong[lgGerman][6]        // "Samstag" (weekdays Monday first, 1..7)
//   xmlVarKind[Bool]                // u"bool"
//   HTMLLat1Entities[215]           // "&times;"
//   ResolveCSVDelimiter(u';')       // csvSemicolon
#pragma once

#include <string_view>

#include "quor/host/array.hpp"
#include "quor/host/graphics_types.hpp"
#include "quor/host/strings.hpp"
#include "quor/quorbase/types.hpp"

namespace quor {

// ---- Language tables. The lgUnknown rows hold placeholders: months "M01".."M12", weekdays
// "D01".."D07", numbers "N00".."N12", language names "???".

// Month names by language, months 1..12 (at most 4 and 10 characters).
extern const Array<Array<ShortStr<4>, 1, 12>, lgUnknown, lgSpanish> MonthShort;
extern const Array<Array<ShortStr<10>, 1, 12>, lgUnknown, lgSpanish> MonthLong;
// Weekday names by language, weekdays 1..7 from Monday (at most 3 and 10 characters).
extern const Array<Array<ShortStr<3>, 1, 7>, lgUnknown, lgSpanish> WeekDayShort;
extern const Array<Array<ShortStr<10>, 1, 7>, lgUnknown, lgSpanish> WeekDayLong;
// Number words 0..12 by language (at most 6 characters).
extern const Array<Array<ShortStr<6>, 0, 12>, lgUnknown, lgSpanish> NumWords;
// The name of a language written in a language: LanguageID[written in][language named]
// (at most 15 characters); "???" wherever either index is lgUnknown.
extern const Array<Array<ShortStr<15>, lgUnknown, lgSpanish>, lgUnknown, lgSpanish> LanguageID;
// ISO 639-1 and ISO 639-2/B codes: "??", "en", "de", "fr", "es" and "???", "eng", "ger", ...
extern const Array<ShortStr<2>, lgUnknown, lgSpanish> ISO639_2Char;
extern const Array<ShortStr<3>, lgUnknown, lgSpanish> ISO639_3Char;

// ---- Enumeration-ID tables: the texts the XML writers emit and the readers compare against,
// one per value. Each is the value's name, except xmlVarKind[Bool], which is "bool".
// xmlAlignment and xmlFontStyle name values of the host graphics enumerations.

extern const Array<std::u16string_view, vaTop, vaBottom> xmlVerticalAlignment;
extern const Array<std::u16string_view, taLeftJustify, taCenter> xmlAlignment;
extern const Array<std::u16string_view, bfSimple, bfTile> xmlBkgFill;
extern const Array<std::u16string_view, bbNone, bbFaces> xmlBoundingBox;
extern const Array<std::u16string_view, csBWG, csSystem> xmlColorScheme;
extern const Array<std::u16string_view, ftNoFigs, ftUserText> xmlFigType;
extern const Array<std::u16string_view, sctXB, sctYR> xmlScaleType;
extern const Array<std::u16string_view, ylNone, ylYYYY> xmlYearLength;
extern const Array<std::u16string_view, doMMDDYY, doYYMMDD> xmlDateOrder;
extern const Array<std::u16string_view, dtNone, dtAllTicks> xmlDateForTime;
extern const Array<std::u16string_view, ssFlying, ssBox> xmlShadowStyle;
extern const Array<std::u16string_view, fsNone, fsEngraved> xmlFrameStyle;
extern const Array<std::u16string_view, tfHHMMSS, tfAMPM> xmlTimeFormat;
extern const Array<std::u16string_view, dirUpward, dirRightward> xmlDirection;
extern const Array<std::u16string_view, lgUnknown, lgSpanish> xmlLanguage;
extern const Array<std::u16string_view, rnum, strg> xmlVarKind;
extern const Array<std::u16string_view, msNormal, msFinished> xmlMouseBoxState;
extern const Array<std::u16string_view, maNone, maZoomPanColors> xmlMouseActMode;
extern const Array<std::u16string_view, zsNormal, zsDrawWin> xmlZoomState;
extern const Array<std::u16string_view, chOff, chBox> xmlCrossHMode;
extern const Array<std::u16string_view, tlOff, tlShadow> xmlTxtLblMode;
extern const Array<std::u16string_view, tlamNone, tlamBoth> xmlTxtLblAttachMode;
extern const Array<std::u16string_view, fsBold, fsStrikeOut> xmlFontStyle;

// ---- Other ID tables.

// The delimiter characters: code 0 (none), " ", ";", ",", ":", tab.
extern const Array<Char, csvUnknown, csvTab> CSVDELIMITERS;
// "undefined", "blank", "semicolon", "comma", "colon", "tab".
extern const Array<std::u16string_view, csvUnknown, csvTab> CSVDELIMITERIDS;
// The value names of TRescaleMode.
extern const Array<std::u16string_view, sctMeanCenter, sctUndefined> IDS_RESCALEMODE;
// "apColumns", "apRows".
extern const Array<std::u16string_view, apColumns, apRows> IDS_APPLYCOLROW;
// "Jaccard coefficient", "Manhattan", "Euclidean", "squared Euclidean", "Dice coefficient",
// "user defined".
extern const Array<std::u16string_view, dmJaccard, dmUserDef> DistModeId;

// The HTML 4 Latin-1 entity reference of each character code 160..255, with ampersand and
// semicolon: "&nbsp;" ... "&yuml;" (at most 8 characters).
extern const Array<ShortStr<8>, 160, 255> HTMLLat1Entities;

// The delimiter among csvBlank..csvTab whose character is `Delim`; csvUnknown for any other
// character, code 0 included.
TCSVDelimiters ResolveCSVDelimiter(Char Delim);

}  // namespace quor

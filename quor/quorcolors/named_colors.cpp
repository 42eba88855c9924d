/*
 * Looks up names for colors and publishes several fixed color lists, all built at compile time.
 * One table pairs each name with its 0x00BBGGRR value, and two parallel arrays are copied out of
 * it column by column, so the same index gives a color and its name. Two more lists hold a fixed
 * selection of web colors and the host's predefined constants. ObtainColorName searches the table
 * in order and falls back to the color's hexadecimal text when nothing matches. Everything except
 * the name lookup is constant data.
 */
#include "quor/quorcolors/named_colors.hpp"

#include "quor/quorcolors/color_constants.hpp"
#include "quor/quorcolors/color_models.hpp"

namespace quor {
namespace {

// One row of the lookup table. The name is stored without the "cl" prefix, and the color is a
// plain 0x00BBGGRR value with a zero high byte.
struct NamedColor {
  // Views of string literals, which have static storage duration, so every view stays valid for
  // the whole program.
  std::u16string_view name;
  // Several rows share a value, for example Aqua, Cyan and Cyan1 are all 0xFFFF00. The lookup
  // returns the earliest of them, so the order of the rows decides which name is reported.
  TColor color;
};

// Name and value of every named color, in index order.
constexpr NamedColor kNamedColors[] = {
    {u"Black", 0x000000}, {u"Maroon", 0x000080}, {u"Green", 0x008000}, {u"Olive", 0x008080},
    {u"Navy", 0x800000}, {u"Purple", 0x800080}, {u"Teal", 0x808000}, {u"Gray", 0x808080},
    {u"Silver", 0xC0C0C0}, {u"Red", 0x0000FF}, {u"Lime", 0x00FF00}, {u"Yellow", 0x00FFFF},
    {u"Blue", 0xFF0000}, {u"Fuchsia", 0xFF00FF}, {u"Aqua", 0xFFFF00}, {u"White", 0xFFFFFF},
    {u"MoneyGreen", 0xC0DCC0}, {u"Cream", 0xF0FBFF}, {u"MedGray", 0xA4A0A0},
    {u"AliceBlue", 0xFFF8F0}, {u"AntiqueWhite", 0xD7EBFA}, {u"AntiqueWhite1", 0xDBEFFF},
    {u"AntiqueWhite2", 0xCCDFEE}, {u"AntiqueWhite3", 0xB0C0CD}, {u"AntiqueWhite4", 0x78838B},
    {u"Aquamarine", 0xD4FF7F}, {u"Aquamarine1", 0xD4FF7F}, {u"Aquamarine2", 0xC6EE76},
    {u"Aquamarine3", 0xAACD66}, {u"Aquamarine4", 0x748B45}, {u"Azure", 0xFFFFF0},
    {u"Azure1", 0xFFFFF0}, {u"Azure2", 0xEEEEE0}, {u"Azure3", 0xCDCDC1}, {u"Azure4", 0x8B8B83},
    {u"Beige", 0xDCF5F5}, {u"Bisque", 0xC4E4FF}, {u"Bisque1", 0xC4E4FF}, {u"Bisque2", 0xB7D5EE},
    {u"Bisque3", 0x9EB7CD}, {u"Bisque4", 0x6B7D8B}, {u"BlanchedAlmond", 0xCDEBFF},
    {u"Blue1", 0xFF0000}, {u"Blue2", 0xEE0000}, {u"Blue3", 0xCD0000}, {u"Blue4", 0x8B0000},
    {u"BlueViolet", 0xE22B8A}, {u"Bronze", 0x778899}, {u"Brown", 0x2A2AA5}, {u"Brown1", 0x4040FF},
    {u"Brown2", 0x3B3BEE}, {u"Brown3", 0x3333CD}, {u"Brown4", 0x23238B}, {u"BurlyWood", 0x87B8DE},
    {u"BurlyWood1", 0x9BD3FF}, {u"BurlyWood2", 0x91C5EE}, {u"BurlyWood3", 0x7DAACD},
    {u"BurlyWood4", 0x55738B}, {u"CadetBlue", 0xA09E5F}, {u"CadetBlue1", 0xFFF598},
    {u"CadetBlue2", 0xEEE58E}, {u"CadetBlue3", 0xCDC57A}, {u"CadetBlue4", 0x8B8653},
    {u"Carbon", 0x222222}, {u"Chartreuse", 0x00FF7F}, {u"Chartreuse1", 0x00FF7F},
    {u"Chartreuse2", 0x00EE76}, {u"Chartreuse3", 0x00CD66}, {u"Chartreuse4", 0x008B45},
    {u"Chocolate", 0x1E69D2}, {u"Chocolate1", 0x247FFF}, {u"Chocolate2", 0x2176EE},
    {u"Chocolate3", 0x1D66CD}, {u"Chocolate4", 0x13458B}, {u"Coral", 0x507FFF},
    {u"Coral1", 0x5672FF}, {u"Coral2", 0x506AEE}, {u"Coral3", 0x455BCD}, {u"Coral4", 0x2F3E8B},
    {u"CornflowerBlue", 0xED9564}, {u"CornSilk", 0xDCF8FF}, {u"CornSilk1", 0xDCF8FF},
    {u"CornSilk2", 0xCDE8EE}, {u"CornSilk3", 0xB1C8CD}, {u"CornSilk4", 0x78888B},
    {u"Crimson", 0x3C14DC}, {u"Cyan", 0xFFFF00}, {u"Cyan1", 0xFFFF00}, {u"Cyan2", 0xEEEE00},
    {u"Cyan3", 0xCDCD00}, {u"Cyan4", 0x8B8B00}, {u"DarkBlue", 0x8B0000}, {u"DarkCyan", 0x8B8B00},
    {u"DarkGoldenRod", 0x0B86B8}, {u"DarkGoldenRod1", 0x0FB9FF}, {u"DarkGoldenRod2", 0x0EADEE},
    {u"DarkGoldenRod3", 0x0C95CD}, {u"DarkGoldenRod4", 0x08658B}, {u"DarkGray", 0xA9A9A9},
    {u"DarkGreen", 0x006400}, {u"DarkKhaki", 0x6BB7BD}, {u"DarkMagenta", 0x8B008B},
    {u"DarkOliveGreen", 0x2F6B55}, {u"DarkOliveGreen1", 0x70FFCA}, {u"DarkOliveGreen2", 0x68EEBC},
    {u"DarkOliveGreen3", 0x5ACDA2}, {u"DarkOliveGreen4", 0x3D8B6E}, {u"DarkOrange", 0x008CFF},
    {u"DarkOrange1", 0x007FFF}, {u"DarkOrange2", 0x0076EE}, {u"DarkOrange3", 0x0066CD},
    {u"DarkOrange4", 0x00458B}, {u"DarkOrchid", 0xCC3299}, {u"DarkOrchid1", 0xFF3EBF},
    {u"DarkOrchid2", 0xEE3AB2}, {u"DarkOrchid3", 0xCD329A}, {u"DarkOrchid4", 0x8B2268},
    {u"DarkRed", 0x00008B}, {u"DarkSalmon", 0x7A96E9}, {u"DarkSeaGreen", 0x8FBC8F},
    {u"DarkSeaGreen1", 0xC1FFC1}, {u"DarkSeaGreen2", 0xB4EEB4}, {u"DarkSeaGreen3", 0x9BCD9B},
    {u"DarkSeaGreen4", 0x698B69}, {u"DarkSlateBlue", 0x8B3D48}, {u"DarkSlateGray", 0x4F4F2F},
    {u"DarkSlateGray1", 0xFFFF97}, {u"DarkSlateGray2", 0xEEEE8D}, {u"DarkSlateGray3", 0xCDCD79},
    {u"DarkSlateGray4", 0x8B8B52}, {u"DarkTurquoise", 0xD1CE00}, {u"DarkViolet", 0xD30094},
    {u"DeepPink", 0x9314FF}, {u"DeepPink1", 0x9314FF}, {u"DeepPink2", 0x8912EE},
    {u"DeepPink3", 0x7610CD}, {u"DeepPink4", 0x500A8B}, {u"DeepSkyBlue", 0xFFBF00},
    {u"DeepSkyBlue1", 0xFFBF00}, {u"DeepSkyBlue2", 0xEEB200}, {u"DeepSkyBlue3", 0xCD9A00},
    {u"DeepSkyBlue4", 0x8B6800}, {u"DimGray", 0x696969}, {u"DodgerBlue", 0xFF901E},
    {u"DodgerBlue1", 0xFF901E}, {u"DodgerBlue2", 0xEE861C}, {u"DodgerBlue3", 0xCD7418},
    {u"DodgerBlue4", 0x8B4E10}, {u"FireBrick", 0x2222B2}, {u"FireBrick1", 0x3030FF},
    {u"FireBrick2", 0x2C2CEE}, {u"FireBrick3", 0x2626CD}, {u"FireBrick4", 0x1A1A8B},
    {u"FloralWhite", 0xF0FAFF}, {u"ForestGreen", 0x228B22}, {u"Gainsboro", 0xDCDCDC},
    {u"GhostWhite", 0xFFF8F8}, {u"Gold", 0x00D7FF}, {u"Gold1", 0x00D7FF}, {u"Gold2", 0x00C9EE},
    {u"Gold3", 0x00ADCD}, {u"Gold4", 0x00758B}, {u"GoldenRod", 0x20A5DA}, {u"GoldenRod1", 0x25C1FF},
    {u"GoldenRod2", 0x22B4EE}, {u"GoldenRod3", 0x1D9BCD}, {u"GoldenRod4", 0x14698B},
    {u"Green1", 0x00FF00}, {u"Green2", 0x00EE00}, {u"Green3", 0x00CD00}, {u"Green4", 0x008B00},
    {u"GreenYellow", 0x2FFFAD}, {u"HoneyDew", 0xF0FFF0}, {u"HoneyDew1", 0xF0FFF0},
    {u"HoneyDew2", 0xE0EEE0}, {u"HoneyDew3", 0xC1CDC1}, {u"HoneyDew4", 0x838B83},
    {u"HotPink", 0xB469FF}, {u"HotPink1", 0xB46EFF}, {u"HotPink2", 0xA76AEE},
    {u"HotPink3", 0x9060CD}, {u"HotPink4", 0x623A8B}, {u"IndianRed", 0x5C5CCD},
    {u"IndianRed1", 0x6A6AFF}, {u"IndianRed2", 0x6363EE}, {u"IndianRed3", 0x5555CD},
    {u"IndianRed4", 0x3A3A8B}, {u"Indigo", 0x82004B}, {u"Ivory", 0xF0FFFF}, {u"Ivory1", 0xF0FFFF},
    {u"Ivory2", 0xE0EEEE}, {u"Ivory3", 0xC1CDCD}, {u"Ivory4", 0x838B8B}, {u"Khaki", 0x8CE6F0},
    {u"Khaki1", 0x8FF6FF}, {u"Khaki2", 0x85E6EE}, {u"Khaki3", 0x73C6CD}, {u"Khaki4", 0x4E868B},
    {u"Lavender", 0xFAE6E6}, {u"LavenderBlush", 0xF5F0FF}, {u"LavenderBlush1", 0xF5F0FF},
    {u"LavenderBlush2", 0xE5E0EE}, {u"LavenderBlush3", 0xC5C1CD}, {u"LavenderBlush4", 0x86838B},
    {u"LawnGreen", 0x00FC7C}, {u"LemonChiffon", 0xCDFAFF}, {u"LemonChiffon1", 0xCDFAFF},
    {u"LemonChiffon2", 0xBFE9EE}, {u"LemonChiffon3", 0xA5C9CD}, {u"LemonChiffon4", 0x70898B},
    {u"LightBlue", 0xE6D8AD}, {u"LightBlue1", 0xFFEFBF}, {u"LightBlue2", 0xEEDFB2},
    {u"LightBlue3", 0xCDC09A}, {u"LightBlue4", 0x8B8368}, {u"LightCoral", 0x8080F0},
    {u"LightCyan", 0xFFFFE0}, {u"LightCyan1", 0xFFFFE0}, {u"LightCyan2", 0xEEEED1},
    {u"LightCyan3", 0xCDCDB4}, {u"LightCyan4", 0x8B8B7A}, {u"LightGoldenRod", 0x82DDEE},
    {u"LightGoldenRod1", 0x8BECFF}, {u"LightGoldenRod2", 0x82DCEE}, {u"LightGoldenRod3", 0x70BECD},
    {u"LightGoldenRod4", 0x4C818B}, {u"LightGoldenRodYellow", 0xD2FAFA}, {u"LightGray", 0xD3D3D3},
    {u"LightGreen", 0x90EE90}, {u"LightPink", 0xC1B6FF}, {u"LightPink1", 0xB9AEFF},
    {u"LightPink2", 0xADA2EE}, {u"LightPink3", 0x958CCD}, {u"LightPink4", 0x655F8B},
    {u"LightSalmon", 0x7AA0FF}, {u"LightSalmon1", 0x7AA0FF}, {u"LightSalmon2", 0x7295EE},
    {u"LightSalmon3", 0x6281CD}, {u"LightSalmon4", 0x42578B}, {u"LightSeaGreen", 0xAAB220},
    {u"LightSkyBlue", 0xFACE87}, {u"LightSkyBlue1", 0xFFE2B0}, {u"LightSkyBlue2", 0xEED3A4},
    {u"LightSkyBlue3", 0xCDB68D}, {u"LightSkyBlue4", 0x8B7B60}, {u"LightSlateBlue", 0xFF7084},
    {u"LightSlateGray", 0x998877}, {u"LightSteelBlue", 0xDEC4B0}, {u"LightSteelBlue1", 0xFFE1CA},
    {u"LightSteelBlue2", 0xEED2BC}, {u"LightSteelBlue3", 0xCDB5A2}, {u"LightSteelBlue4", 0x8B7B6E},
    {u"LightYellow", 0xE0FFFF}, {u"LightYellow1", 0xE0FFFF}, {u"LightYellow2", 0xD1EEEE},
    {u"LightYellow3", 0xB4CDCD}, {u"LightYellow4", 0x7A8B8B}, {u"LimeGreen", 0x32CD32},
    {u"Linen", 0xE6F0FA}, {u"Magenta", 0xFF00FF}, {u"Magenta1", 0xFF00FF}, {u"Magenta2", 0xEE00EE},
    {u"Magenta3", 0xCD00CD}, {u"Magenta4", 0x8B008B}, {u"Maroon1", 0xB334FF},
    {u"Maroon2", 0xA730EE}, {u"Maroon3", 0x9029CD}, {u"Maroon4", 0x621C8B},
    {u"MediumAquamarine", 0xAACD66}, {u"MediumBlue", 0xCD0000}, {u"MediumOrchid", 0xD355BA},
    {u"MediumOrchid1", 0xFF66E0}, {u"MediumOrchid2", 0xEE5FD1}, {u"MediumOrchid3", 0xCD52B4},
    {u"MediumOrchid4", 0x8B377A}, {u"MediumPurple", 0xDB7093}, {u"MediumPurple1", 0xFF82AB},
    {u"MediumPurple2", 0xEE799F}, {u"MediumPurple3", 0xCD6889}, {u"MediumPurple4", 0x8B475D},
    {u"MediumSeaGreen", 0x71B33C}, {u"MediumSlateBlue", 0xEE687B}, {u"MediumSpringGreen", 0x9AFA00},
    {u"MediumTurquoise", 0xCCD148}, {u"MediumVioletRed", 0x8515C7}, {u"MidnightBlue", 0x701919},
    {u"MintCream", 0xFAFFF5}, {u"MistyRose", 0xE1E4FF}, {u"MistyRose1", 0xE1E4FF},
    {u"MistyRose2", 0xD2D5EE}, {u"MistyRose3", 0xB5B7CD}, {u"MistyRose4", 0x7B7D8B},
    {u"Moccasin", 0xB5E4FF}, {u"NavajoWhite", 0xADDEFF}, {u"NavajoWhite1", 0xADDEFF},
    {u"NavajoWhite2", 0xA1CFEE}, {u"NavajoWhite3", 0x8BB3CD}, {u"NavajoWhite4", 0x5E798B},
    {u"NavyBlue", 0x800000}, {u"OldLace", 0xE6F5FD}, {u"OliveDrab", 0x238E6B},
    {u"OliveDrab1", 0x3EFFC0}, {u"OliveDrab2", 0x3AEEB3}, {u"OliveDrab3", 0x32CD9A},
    {u"OliveDrab4", 0x228B69}, {u"Orange", 0x00A5FF}, {u"Orange1", 0x00A5FF},
    {u"Orange2", 0x009AEE}, {u"Orange3", 0x0085CD}, {u"Orange4", 0x005A8B},
    {u"OrangeRed", 0x0045FF}, {u"OrangeRed1", 0x0045FF}, {u"OrangeRed2", 0x0040EE},
    {u"OrangeRed3", 0x0037CD}, {u"OrangeRed4", 0x00258B}, {u"Orchid", 0xD670DA},
    {u"Orchid1", 0xFA83FF}, {u"Orchid2", 0xE97AEE}, {u"Orchid3", 0xC969CD}, {u"Orchid4", 0x89478B},
    {u"PaleGoldenRod", 0xAAE8EE}, {u"PaleGreen", 0x98FB98}, {u"PaleGreen1", 0x9AFF9A},
    {u"PaleGreen2", 0x90EE90}, {u"PaleGreen3", 0x7CCD7C}, {u"PaleGreen4", 0x548B54},
    {u"PaleTurquoise", 0xEEEEAF}, {u"PaleTurquoise1", 0xFFFFBB}, {u"PaleTurquoise2", 0xEEEEAE},
    {u"PaleTurquoise3", 0xCDCD96}, {u"PaleTurquoise4", 0x8B8B66}, {u"PaleVioletRed", 0x9370DB},
    {u"PaleVioletRed1", 0xAB82FF}, {u"PaleVioletRed2", 0x9F79EE}, {u"PaleVioletRed3", 0x8968CD},
    {u"PaleVioletRed4", 0x5D478B}, {u"PapayaWhip", 0xD5EFFF}, {u"PeachPuff", 0xB9DAFF},
    {u"PeachPuff1", 0xB9DAFF}, {u"PeachPuff2", 0xADCBEE}, {u"PeachPuff3", 0x95AFCD},
    {u"PeachPuff4", 0x65778B}, {u"Peru", 0x3F85CD}, {u"Pink", 0xCBC0FF}, {u"Pink1", 0xC5B5FF},
    {u"Pink2", 0xB8A9EE}, {u"Pink3", 0x9E91CD}, {u"Pink4", 0x6C638B}, {u"Plum", 0xDDA0DD},
    {u"Plum1", 0xFFBBFF}, {u"Plum2", 0xEEAEEE}, {u"Plum3", 0xCD96CD}, {u"Plum4", 0x8B668B},
    {u"PowderBlue", 0xE6E0B0}, {u"Purple1", 0xFF309B}, {u"Purple2", 0xEE2C91},
    {u"Purple3", 0xCD267D}, {u"Purple4", 0x8B1A55}, {u"RebeccaPurple", 0x993366},
    {u"Red1", 0x0000FF}, {u"Red2", 0x0000EE}, {u"Red3", 0x0000CD}, {u"Red4", 0x00008B},
    {u"RosyBrown", 0x8F8FBC}, {u"RosyBrown1", 0xC1C1FF}, {u"RosyBrown2", 0xB4B4EE},
    {u"RosyBrown3", 0x9B9BCD}, {u"RosyBrown4", 0x69698B}, {u"RoyalBlue", 0xE16941},
    {u"RoyalBlue1", 0xFF7648}, {u"RoyalBlue2", 0xEE6E43}, {u"RoyalBlue3", 0xCD5F3A},
    {u"RoyalBlue4", 0x8B4027}, {u"SaddleBrown", 0x13458B}, {u"Salmon", 0x7280FA},
    {u"Salmon1", 0x698CFF}, {u"Salmon2", 0x6282EE}, {u"Salmon3", 0x5470CD}, {u"Salmon4", 0x394C8B},
    {u"SandyBrown", 0x60A4F4}, {u"SeaGreen", 0x578B2E}, {u"SeaGreen1", 0x9FFF54},
    {u"SeaGreen2", 0x94EE4E}, {u"SeaGreen3", 0x80CD43}, {u"SeaGreen4", 0x578B2E},
    {u"SeaShell", 0xEEF5FF}, {u"SeaShell1", 0xEEF5FF}, {u"SeaShell2", 0xDEE5EE},
    {u"SeaShell3", 0xBFC5CD}, {u"SeaShell4", 0x82868B}, {u"Sienna", 0x2D52A0},
    {u"Sienna1", 0x4782FF}, {u"Sienna2", 0x4279EE}, {u"Sienna3", 0x3968CD}, {u"Sienna4", 0x26478B},
    {u"SkyBlue", 0xF0CAA6}, {u"SkyBlue1", 0xEBCE87}, {u"SkyBlue2", 0xEEC07E},
    {u"SkyBlue3", 0xCDA66C}, {u"SkyBlue4", 0x8B704A}, {u"SlateBlue", 0xCD5A6A},
    {u"SlateBlue1", 0xFF6F83}, {u"SlateBlue2", 0xEE677A}, {u"SlateBlue3", 0xCD5969},
    {u"SlateBlue4", 0x8B3C47}, {u"SlateGray", 0x908070}, {u"SlateGray1", 0xFFE2C6},
    {u"SlateGray2", 0xEED3B9}, {u"SlateGray3", 0xCDB69F}, {u"SlateGray4", 0x8B7B6C},
    {u"Snow", 0xFAFAFF}, {u"Snow1", 0xFAFAFF}, {u"Snow2", 0xE9E9EE}, {u"Snow3", 0xC9C9CD},
    {u"Snow4", 0x89898B}, {u"SpringGreen", 0x7FFF00}, {u"SpringGreen1", 0x7FFF00},
    {u"SpringGreen2", 0x76EE00}, {u"SpringGreen3", 0x66CD00}, {u"SpringGreen4", 0x458B00},
    {u"SteelBlue", 0xB48246}, {u"SteelBlue1", 0xFFB863}, {u"SteelBlue2", 0xEEAC5C},
    {u"SteelBlue3", 0xCD944F}, {u"SteelBlue4", 0x8B6436}, {u"Tan", 0x8CB4D2}, {u"Tan1", 0x4FA5FF},
    {u"Tan2", 0x499AEE}, {u"Tan3", 0x3F85CD}, {u"Tan4", 0x2B5A8B}, {u"Thistle", 0xD8BFD8},
    {u"Thistle1", 0xFFE1FF}, {u"Thistle2", 0xEED2EE}, {u"Thistle3", 0xCDB5CD},
    {u"Thistle4", 0x8B7B8B}, {u"Tomato", 0x4763FF}, {u"Tomato1", 0x4763FF}, {u"Tomato2", 0x425CEE},
    {u"Tomato3", 0x394FCD}, {u"Tomato4", 0x26368B}, {u"Turquoise", 0xD0E040},
    {u"Turquoise1", 0xFFF500}, {u"Turquoise2", 0xEEE500}, {u"Turquoise3", 0xCDC500},
    {u"Turquoise4", 0x8B8600}, {u"Violet", 0xEE82EE}, {u"VioletRed", 0x9020D0},
    {u"VioletRed1", 0x963EFF}, {u"VioletRed2", 0x8C3AEE}, {u"VioletRed3", 0x7832CD},
    {u"VioletRed4", 0x52228B}, {u"WebGray", 0x808080}, {u"WebGreen", 0x008000},
    {u"WebMaroon", 0x000080}, {u"WebPurple", 0x800080}, {u"Wheat", 0xB3DEF5}, {u"Wheat1", 0xBAE7FF},
    {u"Wheat2", 0xAED8EE}, {u"Wheat3", 0x96BACD}, {u"Wheat4", 0x667E8B}, {u"WhiteSmoke", 0xF5F5F5},
    {u"Yellow1", 0x00FFFF}, {u"Yellow2", 0x00EEEE}, {u"Yellow3", 0x00CDCD}, {u"Yellow4", 0x008B8B},
    {u"YellowGreen", 0x32CD9A},
};
// Ties the table's length to kNamedColorCount, so the two parallel arrays below can never be
// shorter or longer than the table. Adding or removing a row without updating the count fails to
// compile.
static_assert(std::size(kNamedColors) == kNamedColorCount);

// Copies one field of every row into a std::array of the same length, preserving row order. The
// pointer-to-member template argument chooses which field, so a single function produces both the
// color column and the name column.
template <typename T, T NamedColor::*Field>
constexpr std::array<T, kNamedColorCount> Column() {
  // Braced initialization gives every element a defined value before the loop, which is required
  // for the array to be built in a constant expression.
  std::array<T, kNamedColorCount> out{};
  // Reads field Field of row i, so out[i] always comes from kNamedColors[i] and index i means the
  // same entry in both columns.
  for (size_t i = 0; i < kNamedColorCount; ++i) out[i] = kNamedColors[i].*Field;
  return out;
}

}  // namespace

// Every table color in row order, computed at compile time. AllQUORColors[i] is the color whose
// name is AllQUORColorNames[i]. Values repeat wherever the table repeats them, so searching this
// array for a value finds the same first row that ObtainColorName does.
constexpr std::array<TColor, kNamedColorCount> AllQUORColors = Column<TColor, &NamedColor::color>();
// The names in the same row order, without the "cl" prefix. For example, the element at Black's
// index is u"Black", not u"clBlack".
constexpr std::array<std::u16string_view, kNamedColorCount> AllQUORColorNames =
    Column<std::u16string_view, &NamedColor::name>();

// std::to_array sizes each list by its entries, so a missing entry fails to compile.
constexpr std::array<TColor, 145> X11Colors = std::to_array<TColor>({
    0xFFF8F0, 0xD7EBFA, 0xFFFF00, 0xD4FF7F, 0xFFFFF0, 0xDCF5F5, 0xC4E4FF, 0x000000, 0xCDEBFF,
    0xFF0000, 0xE22B8A, 0x2A2AA5, 0x87B8DE, 0xA09E5F, 0x00FF7F, 0x1E69D2, 0x507FFF, 0xED9564,
    0xDCF8FF, 0x3C14DC, 0xFFFF00, 0x8B0000, 0x8B8B00, 0x0B86B8, 0xA9A9A9, 0x006400, 0x6BB7BD,
    0x8B008B, 0x2F6B55, 0x008CFF, 0xCC3299, 0x00008B, 0x7A96E9, 0x8FBC8F, 0x8B3D48, 0x4F4F2F,
    0xD1CE00, 0xD30094, 0x9314FF, 0xFFBF00, 0x696969, 0xFF901E, 0x2222B2, 0xF0FAFF, 0x228B22,
    0xFF00FF, 0xDCDCDC, 0xFFF8F8, 0x00D7FF, 0x20A5DA, 0x808080, 0x008000, 0x2FFFAD, 0xF0FFF0,
    0xB469FF, 0x5C5CCD, 0x82004B, 0xF0FFFF, 0x8CE6F0, 0xFAE6E6, 0xF5F0FF, 0x00FC7C, 0xCDFAFF,
    0xE6D8AD, 0x8080F0, 0xFFFFE0, 0x82DDEE, 0xD3D3D3, 0x90EE90, 0xC1B6FF, 0x7AA0FF, 0xAAB220,
    0xFACE87, 0xFF7084, 0x998877, 0xDEC4B0, 0xE0FFFF, 0x00FF00, 0x32CD32, 0xE6F0FA, 0xFF00FF,
    0x000080, 0xAACD66, 0xCD0000, 0xD355BA, 0xDB7093, 0x71B33C, 0xEE687B, 0x9AFA00, 0xCCD148,
    0x8515C7, 0x701919, 0xFAFFF5, 0xE1E4FF, 0xB5E4FF, 0xADDEFF, 0x800000, 0xE6F5FD, 0x008080,
    0x238E6B, 0x00A5FF, 0x0045FF, 0xD670DA, 0xAAE8EE, 0x98FB98, 0xEEEEAF, 0x9370DB, 0xD5EFFF,
    0xB9DAFF, 0x3F85CD, 0xCBC0FF, 0xDDA0DD, 0xE6E0B0, 0x800080, 0x993366, 0x0000FF, 0x8F8FBC,
    0xE16941, 0x13458B, 0x7280FA, 0x60A4F4, 0x578B2E, 0xEEF5FF, 0x2D52A0, 0xC0C0C0, 0xF0CAA6,
    0xCD5A6A, 0x908070, 0xFAFAFF, 0x7FFF00, 0xB48246, 0x8CB4D2, 0xD8BFD8, 0x4763FF, 0xD0E040,
    0xEE82EE, 0x808080, 0x008000, 0x000080, 0x800080, 0xB3DEF5, 0xFFFFFF, 0xF5F5F5, 0x00FFFF,
    0x32CD9A,
});

// The 16 basic colors and the four extra named colors first, then the 25 system colors together
// with clDefault and clNone: 20 + 27 = 47 entries. The entries keep their full 32-bit values, so
// system colors and the two markers carry their high bytes here, unlike in the named table.
constexpr std::array<TColor, 47> PredefinedColors = std::to_array<TColor>({
    clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
    clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite,
    clMoneyGreen, clSkyBlue, clCream, clMedGray,
    clActiveBorder, clActiveCaption, clAppWorkSpace, clBackground, clBtnFace, clBtnHighlight,
    clBtnShadow, clBtnText, clCaptionText, clDefault, clGrayText, clHighlight, clHighlightText,
    clInactiveBorder, clInactiveCaption, clInactiveCaptionText, clInfoBk, clInfoText, clMenu,
    clMenuText, clNone, clScrollBar, cl3DDkShadow, cl3DLight, clWindow, clWindowFrame,
    clWindowText,
});

// Returns the name of the first table row whose value equals Color. With WithHex set, the result
// is the hex form followed by the "cl"-prefixed name in parentheses. A color that no row holds
// comes back as "$" plus 8 hexadecimal digits, whatever WithHex is.
String ObtainColorName(TColor Color, bool WithHex) {
  // Built before the search because it serves two purposes: it is the prefix of the WithHex result
  // and the whole result when no row matches. clRed gives u"$000000FF".
  String hex = u"$" + ColorToHexStr(Color);
  // A linear scan in table order, so the first matching row wins and the cost grows with the
  // number of rows. 0x808080 reports "Gray" rather than the later "WebGray".
  for (const NamedColor& c : kNamedColors) {
    // Compares the full 32-bit value. A system color such as clScrollBar (0xFF000000) therefore
    // never matches Black (0x000000), and neither do clNone or clDefault, because every table
    // value has a zero high byte. They fall through to the hex form: clBtnFace gives u"$FF00000F".
    if (c.color == Color) {
      // The "cl" prefix is attached to whichever name matched, not only to names that exist as
      // constants. 0xFFFF00 with WithHex gives u"$00FFFF00 (clAqua)", and without it gives
      // u"Aqua". A color found only under a longer name, such as 0xFFF8F0, gives u"$00F0F8FF
      // (clAliceBlue)".
      return WithHex ? hex + u" (cl" + String(c.name) + u")" : String(c.name);
    }
  }
  // No row holds this exact value, so the hex text is the name.
  return hex;
}

// Name only, with no hex. An unnamed color still comes back as its "$"-prefixed hex text, so the
// result is never empty.
String ObtainColorName(TColor Color) { return ObtainColorName(Color, false); }

}  // namespace quor

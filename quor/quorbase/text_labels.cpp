/*
 * Implements the setters, copying and change notification of the crosshair, date/time label and
 * text label settings objects, plus the text label's XML writer and reader. Setters store a value
 * and call Changed, which forwards to OnChange when a handler is set; Assign copies fields
 * directly and fires nothing. WriteToOpenXMLFile emits one custtextlbl element line by line,
 * turning enumeration values into texts from the ID tables. ReadFromOpenXMLFile finds the matching
 * start line, then parses tags one at a time with the helpers in the anonymous namespace into
 * local copies, committing them and firing OnChange once at the closing tag. Writer and reader
 * share element and attribute names, so a change to one needs the same change in the other.
 */
#include "quor/quorbase/text_labels.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "quor/host/numbers.hpp"
#include "quor/quorbase/tables.hpp"

namespace quor {

// ---- TCrossHair

void TCrossHair::Changed() {
  // Every setter reaches OnChange through here, so a missing handler makes every setter a plain
  // store.
  if (OnChange) OnChange(this);
}

// OnChange is copied along with the data, so afterwards both objects report to the same handler.
void TCrossHair::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCrossHair*>(Source);
  if (src == nullptr) return TPersistent::Assign(Source);
  FPosX = src->FPosX;
  FPosY = src->FPosY;
  FColor = src->FColor;
  FMode = src->FMode;
  FLineType = src->FLineType;
  FLineWid = src->FLineWid;
  FLayer = src->FLayer;
  OnChange = src->OnChange;
}

// A TCrossHair destination is handled by its own Assign, which keeps the copying logic in one
// place; anything else goes to the base class.
void TCrossHair::AssignTo(TPersistent* Dest) {
  if (dynamic_cast<TCrossHair*>(Dest) != nullptr) return Dest->Assign(this);
  TPersistent::AssignTo(Dest);
}

// Unlike SetPos, these setters fire OnChange even when the new value equals the old one.
void TCrossHair::SetCrossHPosX(double Value) { FPosX = Value, Changed(); }
void TCrossHair::SetCrossHPosY(double Value) { FPosY = Value, Changed(); }
void TCrossHair::SetCrossHColor(TColor Value) { FColor = Value, Changed(); }
void TCrossHair::SetCrossHMode(TCrossHMode Value) { FMode = Value, Changed(); }
void TCrossHair::SetCrossHLineType(TPenStyle Value) { FLineType = Value, Changed(); }
void TCrossHair::SetCrossHLineWid(int32_t Value) { FLineWid = Value, Changed(); }
// For example, 0 is stored as 1 and 5 as 2, and OnChange still fires.
void TCrossHair::SetCrossHLayer(int32_t Value) { FLayer = std::clamp(Value, 1, 2), Changed(); }

void TCrossHair::SetPos(double xpos, double ypos) {
  if (xpos == FPosX && ypos == FPosY) return;
  FPosX = xpos;
  FPosY = ypos;
  Changed();
}

// ---- TDTLabel

void TDTLabel::Changed() {
  if (OnChange) OnChange(this);
}

void TDTLabel::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TDTLabel*>(Source);
  if (src == nullptr) return TPersistent::Assign(Source);
  FTimeFormat = src->FTimeFormat;
  FDateSeparator = src->FDateSeparator;
  FTimeSeparator = src->FTimeSeparator;
  FYearLength = src->FYearLength;
  FMonthName = src->FMonthName;
  FDateOrder = src->FDateOrder;
  FDateForTime = src->FDateForTime;
  OnChange = src->OnChange;
}

void TDTLabel::AssignTo(TPersistent* Dest) {
  if (dynamic_cast<TDTLabel*>(Dest) != nullptr) return Dest->Assign(this);
  TPersistent::AssignTo(Dest);
}

void TDTLabel::SetTimeFormat(TTimeFormat Value) { FTimeFormat = Value, Changed(); }
void TDTLabel::SetDAteOrder(TDateOrder Value) { FDateOrder = Value, Changed(); }

namespace {
// Stores `value` and fires `changed` only when it differs.
template <typename T, typename Fire>
void SetIfNew(T& field, T value, Fire changed) {
  // Equality uses T's operator==. The store happens before changed() so that a handler reading the
  // getter sees the new value.
  if (field == value) return;
  field = value;
  changed();
}
}  // namespace

// The lambda captures this, so the shared helper fires this label's own Changed.
void TDTLabel::SetDateSeparator(Char Value) { SetIfNew(FDateSeparator, Value, [this] { Changed(); }); }
void TDTLabel::SetTimeSeparator(Char Value) { SetIfNew(FTimeSeparator, Value, [this] { Changed(); }); }
void TDTLabel::SetYearLength(TYearLength Value) { SetIfNew(FYearLength, Value, [this] { Changed(); }); }
void TDTLabel::SetMonthName(bool Value) { SetIfNew(FMonthName, Value, [this] { Changed(); }); }
void TDTLabel::SetDateForTime(TDateForTime Value) { SetIfNew(FDateForTime, Value, [this] { Changed(); }); }

// ---- TCustomTextLabel

void TCustomTextLabel::Changed() {
  if (OnChange) OnChange(this);
}

void TCustomTextLabel::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomTextLabel*>(Source);
  if (src == nullptr) return TPersistent::Assign(Source);
  // Assigning a label to itself returns here, before any field or the font is touched.
  if (src == this) return;
  // The plain fields are copied as one struct, so a field added to Fields is copied without any
  // change to this method.
  f_ = src->f_;
  FFont.Assign(&src->FFont);
  FCaption = src->FCaption;
  FMode = src->FMode;
  FVisible = src->FVisible;
  OnChange = src->OnChange;
}

void TCustomTextLabel::AssignTo(TPersistent* Dest) {
  if (dynamic_cast<TCustomTextLabel*>(Dest) != nullptr) return Dest->Assign(this);
  TPersistent::AssignTo(Dest);
}

void TCustomTextLabel::SetTxtLblPosX(double Value) { f_.FPosX = Value, Changed(); }
void TCustomTextLabel::SetTxtLblPosY(double Value) { f_.FPosY = Value, Changed(); }
void TCustomTextLabel::SetTxtLblLayer(int32_t Value) {
  // For example, 0 or 17 returns here, leaving both the layer and OnChange untouched.
  if (Value < 1 || Value > 16) return;
  f_.FLayer = Value, Changed();
}
void TCustomTextLabel::SetTxtLblShadowDx(int32_t Value) { f_.FXShadow = Value, Changed(); }
void TCustomTextLabel::SetTxtLblShadowDy(int32_t Value) { f_.FYShadow = Value, Changed(); }
void TCustomTextLabel::SetTxtLblColorShadow(TColor Value) { f_.FColorShadow = Value, Changed(); }
void TCustomTextLabel::SetTxtLblAlignment(TAlignment Value) { f_.FAlignment = Value, Changed(); }
void TCustomTextLabel::SetTxtLblVertAlignment(TVerticalAlignment Value) { f_.FVertAlign = Value, Changed(); }
void TCustomTextLabel::SetTxtLblScreenPos(TTxtLblAttachMode Value) { f_.FAttachDat = Value, Changed(); }
void TCustomTextLabel::SetTxtLblColorBkg(TColor Value) { f_.FColorBkg = Value, Changed(); }
void TCustomTextLabel::SetTxtLblColorBrd(TColor Value) { f_.FColorBrd = Value, Changed(); }
void TCustomTextLabel::SetTxtLblTranspar(bool Value) { f_.FTransPar = Value, Changed(); }
void TCustomTextLabel::SetTxtLblFont(const TFont& Value) {
  // TFont::Assign takes a non-const pointer, hence the const_cast.
  FFont.Assign(const_cast<TFont*>(&Value));
  Changed();
}
void TCustomTextLabel::SetTxtLblCaption(const String& Value) {
  FCaption = Value;
  // Code units are compared, so "a\tb\r\n" becomes "a b \n": tab and carriage return turn into
  // blanks and the line feed stays.
  for (Char& c : FCaption)
    if (c < 32 && c != 10) c = u' ';
  Changed();
}
void TCustomTextLabel::SetTxtLblMode(TTxtLblMode Value) { FMode = Value, Changed(); }
void TCustomTextLabel::SetTxtLblVisible(bool Value) { FVisible = Value, Changed(); }

namespace {

// Keeps the low 24 bits as six hex digits, so a TColor of 0x02808080 is written as "808080" and
// its top byte is lost.
String Hex6(TColor c) { return IntToHex(uint32_t(c) & 0xFFFFFF, 6); }

// The value of attribute `name` (lower case) in `attrs`: pairs name = value separated by blanks,
// values quoted or running to the next blank or quote. A malformed pair ends the search.
String Attribute(std::u16string_view attrs, std::u16string_view name) {
  // Example: with attrs `x=1.5 y="2"` and name "y", the first pass reads key "x" with value "1.5"
  // and moves on, and the second returns "2". Keys are lower-cased but `name` is not, so callers
  // pass it in lower case. A missing attribute yields "", the same as an empty value.
  size_t i = 0;
  const size_t n = attrs.size();
  auto skip = [&] { while (i < n && attrs[i] == u' ') ++i; };
  while (true) {
    skip();
    if (i >= n) return u"";
    const size_t start = i;
    while (i < n && attrs[i] != u'=' && attrs[i] != u' ') {
      if (attrs[i] == u'"') return u"";
      ++i;
    }
    const String key = LowerCase(attrs.substr(start, i - start));
    skip();
    if (i >= n || attrs[i] != u'=') return u"";
    ++i;
    skip();
    String value;
    if (i < n && attrs[i] == u'"') {
      // An unterminated quote makes the value run to the end of `attrs`.
      const size_t close = attrs.find(u'"', i + 1);
      const size_t end = close == std::u16string_view::npos ? n : close;
      value = String(attrs.substr(i + 1, end - i - 1));
      i = end == n ? n : end + 1;
    } else {
      const size_t begin = i;
      while (i < n && attrs[i] != u' ' && attrs[i] != u'"') {
        // An "=" inside an unquoted value counts as malformed and ends the search with "".
        if (attrs[i] == u'=') return u"";
        ++i;
      }
      value = String(attrs.substr(begin, i - begin));
    }
    if (key == name) return value;
  }
}

// Blanks, optional sign, digits with "." or "," as the decimal point, optional exponent.
double NumberValue(std::u16string_view s) {
  // Builds a C-locale string for strtod. For example, " -1,5e3x" becomes "-1.5e3", which gives
  // -1500. A second point stops the digits, and no digits at all gives 0.
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  std::string text;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) text += char(s[i++]);
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= u'0' && s[i] <= u'9') {
      text += char(s[i]), digits = true;
    } else if ((s[i] == u'.' || s[i] == u',') && !point) {
      text += '.', point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // The exponent is added only when digits follow it, and at most six of them, so "2e" reads as 2
  // and "2e+" also as 2.
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exp += char(s[j++]);
    size_t k = j;
    while (k < s.size() && s[k] >= u'0' && s[k] <= u'9' && k - j < 6) exp += char(s[k++]);
    if (k > j) text += exp;
  }
  return std::strtod(text.c_str(), nullptr);
}

// Blanks, an optional "$", then hexadecimal digits; the low 32 bits.
TColor HexValue(std::u16string_view s) {
  // Each digit shifts four bits, so more than eight digits keep the last eight. "$80FF" gives
  // 0x80FF. Reading stops at the first non-hex character, and an empty string gives 0.
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  if (i < s.size() && s[i] == u'$') ++i;
  uint32_t v = 0;
  for (; i < s.size(); ++i) {
    const Char c = s[i];
    const int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    if (d < 0) break;
    v = (v << 4) | uint32_t(d);
  }
  return TColor(v);
}

// Blanks, an optional sign, decimal digits; clamped to the 32-bit range.
int32_t IntValue(std::u16string_view s) {
  // The magnitude is capped at 2^32 while digits accumulate, so int64 cannot overflow. The final
  // clamp maps "99999999999" to INT32_MAX and "-3000000000" to INT32_MIN.
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - u'0'), int64_t(1) << 32);
  return int32_t(std::clamp<int64_t>(neg ? -v : v, INT32_MIN, INT32_MAX));
}

// Index of `value` in an ID table, or -1.
template <typename Table>
long Lookup(const Table& table, std::u16string_view value) {
  // A linear scan with an exact, case-sensitive comparison; the index returned is the enumeration
  // ordinal.
  for (long i = table.Low(); i <= table.High(); ++i)
    if (table[i] == value) return i;
  return -1;
}

// Removes only blanks, not tabs; a string of blanks alone becomes "".
String Trim(std::u16string_view s) {
  const size_t a = s.find_first_not_of(u' ');
  if (a == std::u16string_view::npos) return u"";
  return String(s.substr(a, s.find_last_not_of(u' ') - a + 1));
}

}  // namespace

void TCustomTextLabel::WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& DataID,
                                          int32_t Indent) {
  // For example, an Indent of 0 gives one blank and 300 gives 255.
  const String p(size_t(std::clamp(Indent, 1, 255)), u' ');
  if (CreateHeader) F.WriteLn(p + u"<?xml version=\"1.0\"?>");
  F.WriteLn(u"");
  F.WriteLn(p + u"<!-- TCustomTextLabel / Quorwerks -->");
  F.WriteLn(p + u"<custtextlbl sig=\"Quorwerks\" vers=\"1.0\" id=\"" + DataID + u"\">");
  // Most attribute values are written unquoted, while id, font name and style are quoted; the
  // reader's Attribute accepts both forms.
  F.WriteLn(p + u"  <posxy x=" + ScientificForm(f_.FPosX, 12) + u" y=" + ScientificForm(f_.FPosY, 12) + u" />");
  F.WriteLn(p + u"  <caption>" + FCaption + u"</caption>");
  F.WriteLn(p + u"  <colors brd=$" + Hex6(f_.FColorBrd) + u" bg=$" + Hex6(f_.FColorBkg) + u" shdw=$" +
            Hex6(f_.FColorShadow) + u" />");
  F.WriteLn(p + u"  <shadowofs dx=" + IntToStr(f_.FXShadow) + u" dy=" + IntToStr(f_.FYShadow) + u" />");
  F.WriteLn(p + u"  <layer val=" + IntToStr(f_.FLayer) + u" />");
  F.WriteLn(p + u"  <transparent val=" + (f_.FTransPar ? u"1" : u"0") + u" />");
  F.WriteLn(p + u"  <visible val=" + (FVisible ? u"1" : u"0") + u" />");
  // Enumeration values are written as table texts, which the reader's Lookup maps back to
  // ordinals.
  F.WriteLn(p + u"  <alignment horiz=" + String(xmlAlignment[f_.FAlignment]) + u" vert=" +
            String(xmlVerticalAlignment[f_.FVertAlign]) + u" />");
  F.WriteLn(p + u"  <attachmode val=" + String(xmlTxtLblAttachMode[f_.FAttachDat]) + u" />");
  String styles;
  // Styles are emitted in table order and joined by single blanks, e.g. bold plus italic gives two
  // names with one blank between them.
  for (long s = xmlFontStyle.Low(); s <= xmlFontStyle.High(); ++s)
    if (FFont.Style().Contains(TFontStyle(s))) styles += (styles.empty() ? u"" : u" ") + String(xmlFontStyle[s]);
  F.WriteLn(p + u"  <font name=\"" + FFont.Name() + u"\" size=" + IntToStr(FFont.Size()) + u" color=$" +
            Hex6(FFont.Color()) + u" style=\"" + styles + u"\" />");
  F.WriteLn(p + u"  <style val=" + String(xmlTxtLblMode[FMode]) + u" />");
  F.WriteLn(p + u"</custtextlbl>");
}

bool TCustomTextLabel::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  // The start lines are lower-cased below, so lower-casing the wanted id makes the match ignore
  // case.
  const String want = LowerCase(DataID);
  // 1. The start line of the element.
  for (bool found = false; !found;) {
    if (F.Eof()) return false;
    String line;
    F.ReadLn(line);
    line = LowerCase(line);
    // A start line needs both the element name and the signature. Since the line is lower-cased,
    // the "Quorwerks" the writer emits matches here.
    if (line.find(u"<custtextlbl") == String::npos || line.find(u"quorwerks") == String::npos) continue;
    if (want.empty()) break;
    String id;
    if (const size_t at = line.find(u"id=\""); at != String::npos) {
      const size_t end = line.find(u'"', at + 4);
      // The id is the text between id=" and the next quote, trimmed of blanks; without a closing
      // quote it runs to the end of the line.
      id = Trim(std::u16string_view(line).substr(at + 4, end == String::npos ? String::npos : end - at - 4));
    }
    found = id == want;
  }
  // 2..5. Elements one at a time, into copies applied only when the closing tag comes.
  Fields f = f_;
  TFont font;
  font.Assign(&FFont);
  String caption = FCaption;
  TTxtLblMode mode = FMode;
  bool visible = FVisible;
  // Characters up to and including `stop`; false at the end of the file.
  auto read_to = [&F](Char stop, String& out) {
    while (!F.Eof()) {
      Char c;
      F.ReadChar(c);
      out += c;
      if (c == stop) return true;
    }
    return false;
  };
  while (true) {
    String skipped, tag;
    // Text before "<", such as line ends and indentation, is discarded. After the next step `tag`
    // holds e.g. `layer val=1 />`, which splits into name "layer" and attrs "val=1".
    if (!read_to(u'<', skipped)) return false;
    if (!read_to(u'>', tag)) return false;
    String name, attrs;
    const size_t blank = tag.find(u' ');
    const size_t self_close = tag.rfind(u"/>");
    if (self_close != String::npos) {
      name = tag.substr(0, std::min(blank, self_close));
      if (blank != String::npos && blank < self_close) attrs = Trim(std::u16string_view(tag).substr(blank, self_close - blank));
    } else {
      if (blank != String::npos) {
        name = tag.substr(0, blank);
        attrs = Trim(std::u16string_view(tag).substr(blank, tag.size() - 1 - blank));
      } else {
        // A tag without attributes such as `caption>` loses its final ">" to give the name.
        name = tag.substr(0, tag.size() - 1);
      }
    }
    name = LowerCase(name);
    if (name == u"/custtextlbl") break;  // nothing after the closing tag is consumed
    String content;
    if (self_close == String::npos) {
      if (!read_to(u'>', content)) return false;
      // For `<caption>Hello</caption>` this reads "Hello</caption>", drops ">" and cuts at "</",
      // leaving "Hello".
      content.pop_back();
      if (const size_t end = content.find(u"</"); end != String::npos) content.resize(end);
    }
    auto attr = [&attrs](std::u16string_view key) { return Attribute(attrs, key); };
    if (name == u"posxy") {
      f.FPosX = NumberValue(attr(u"x"));
      f.FPosY = NumberValue(attr(u"y"));
    } else if (name == u"colors") {
      f.FColorBrd = HexValue(attr(u"brd"));
      f.FColorBkg = HexValue(attr(u"bg"));
      f.FColorShadow = HexValue(attr(u"shdw"));
    } else if (name == u"shadowofs") {
      f.FXShadow = IntValue(attr(u"dx"));
      f.FYShadow = IntValue(attr(u"dy"));
    } else if (name == u"layer") {
      f.FLayer = IntValue(attr(u"val"));
    } else if (name == u"transparent") {
      // Only the value 1 counts as true, so "0", other numbers or a missing attribute give false.
      f.FTransPar = IntValue(attr(u"val")) == 1;
    } else if (name == u"visible") {
      visible = IntValue(attr(u"val")) == 1;
    } else if (name == u"alignment") {
      // An unknown or missing text makes Lookup return -1 and leaves the previous value.
      if (long a = Lookup(xmlAlignment, attr(u"horiz")); a >= 0) f.FAlignment = TAlignment(a);
      if (long v = Lookup(xmlVerticalAlignment, attr(u"vert")); v >= 0) f.FVertAlign = TVerticalAlignment(v);
    } else if (name == u"attachmode") {
      if (long a = Lookup(xmlTxtLblAttachMode, attr(u"val")); a >= 0) f.FAttachDat = TTxtLblAttachMode(a);
    } else if (name == u"style") {
      if (long m = Lookup(xmlTxtLblMode, attr(u"val")); m >= 0) mode = TTxtLblMode(m);
    } else if (name == u"font") {
      // Empty or missing font attributes keep the copied font's values. The style set, however, is
      // always replaced, so a missing style attribute clears every style.
      if (const String n = attr(u"name"); !n.empty()) font.SetName(n);
      if (const String s = attr(u"size"); !s.empty()) font.SetSize(IntValue(s));
      if (const String c = attr(u"color"); !c.empty()) font.SetColor(HexValue(c));
      TFontStyles styles;
      const String words = attr(u"style");
      // Splits on single blanks; empty words from doubled blanks match nothing and are skipped.
      for (size_t i = 0; i < words.size();) {
        const size_t end = std::min(words.find(u' ', i), words.size());
        if (long s = Lookup(xmlFontStyle, std::u16string_view(words).substr(i, end - i)); s >= 0)
          styles.Include(TFontStyle(s));
        i = end + 1;
      }
      font.SetStyle(styles);
    } else if (name == u"caption") {
      caption = content;
    }
  }
  // All copies are committed at once, followed by a single OnChange, only after the closing tag
  // was reached.
  f_ = f;
  FFont.Assign(&font);
  FCaption = caption;
  FMode = mode;
  FVisible = visible;
  Changed();
  return true;
}

}  // namespace quor

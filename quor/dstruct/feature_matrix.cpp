/*
 * Holds a matrix of feature values as text, one column per feature (FFeatVals[feature][object])
 * with one TFeatMatProps descriptor per feature giving its number, name, kind, comment, presets
 * and sort flag. Text writes are checked against the feature's kind, typed setters and getters
 * convert to and from that text, and most mutators end by calling Changed, which fires OnChange.
 * Every change of dimensions goes through SetDims, which allocates before it commits, so a failure
 * raises EQUORDStructError and leaves the matrix as it was. Save writes a "#featdef" section of
 * six property lines per feature, then a "#featvals" section of "feature object value" lines for
 * the non-empty cells. Load reads that text back and grows object storage only as far as the value
 * lines justify.
 */
#include "quor/dstruct/feature_matrix.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <new>

#include "quor/host/date_time.hpp"
#include "quor/host/exceptions.hpp"
#include "quor/host/numbers.hpp"
#include "quor/quorbase/errors.hpp"

namespace quor {

// ---- The value tests.

namespace internal {

// Accepts digits with an optional leading sign and nothing else: "-12" and "7" pass, while "+", "
// 1" and "1.0" fail.
bool IsFeatInteger(std::u16string_view S) {
  if (S.empty()) return false;
  auto digit = [](Char c) { return c >= u'0' && c <= u'9'; };
  const Char first = S[0];
  // A sign is allowed only when at least one character follows it; every later character is then
  // checked as a digit.
  if (!digit(first) && (S.size() == 1 || (first != u'+' && first != u'-'))) return false;
  return std::all_of(S.begin() + 1, S.end(), digit);
}

// Runs a table-driven scanner, one character class per step. For "-1.5E3" the states go 1, 2
// ('-'), 3 ('1'), 4 ('.'), 5 ('5'), 6 ('E'), 8 ('3'), and the end marker then leads to kAccept.
bool IsFeatNumber(std::u16string_view S) {
  if (S.empty()) return false;
  // Character classes of the state table: blank, sign, digit, point, 'E', other (or end).
  enum { kBlank, kSign, kDigit, kPoint, kExp, kOther };
  // kAccept is 9, one past the last row, so it can never be used to index the table.
  constexpr int kReject = -1, kAccept = 9;
  static constexpr int kNext[9][6] = {
      {},                                   // states are 1-based
      {1, 2, 3, 4, kReject, kReject},       // 1 leading blanks
      {kReject, kReject, 3, 4, kReject, kReject},  // 2 after the sign
      {kAccept, kAccept, 3, 4, 6, kAccept},  // 3 integer digits
      {kAccept, kAccept, 5, kReject, 6, kAccept},  // 4 after the point
      {kAccept, kAccept, 5, kReject, 6, kAccept},  // 5 fraction digits
      {kReject, 7, 8, kReject, kReject, kAccept},  // 6 after 'E'
      {kReject, kReject, 8, kReject, kReject, kAccept},  // 7 after the exponent sign
      {kAccept, kAccept, 8, kAccept, kAccept, kAccept},  // 8 exponent digits
  };
  // Exponent magnitudes above this are rejected whatever the exponent sign, so both "1E5000" and
  // "1E-5000" fail.
  constexpr int kMaxExponent = 4200;
  int state = 1;
  int exponent = 0;
  // The loop runs one step past the last character so that the end of the text can be fed to the
  // table as a class of its own.
  for (size_t i = 0; i <= S.size(); ++i) {
    int cls = kOther;  // the end reads as a letter other than 'E'
    if (i < S.size()) {
      const Char c = UpCase(S[i]);
      cls = c == u' '                ? kBlank
            : c == u'+' || c == u'-' ? kSign
            : c >= u'0' && c <= u'9' ? kDigit
            : c == u'.'              ? kPoint
            : c == u'E'              ? kExp
                                     : kOther;
      // The state checked here is the one before this character's transition, so only digits read
      // after the 'E' add to the exponent.
      if (cls == kDigit && (state == 6 || state == 7 || state == 8)) {
        // The running value is capped at 4201, which keeps the multiplication from overflowing on
        // long runs of exponent digits.
        exponent = std::min(exponent * 10 + (c - u'0'), kMaxExponent + 1);
      }
    }
    state = kNext[state][cls];
    if (exponent > kMaxExponent || state == kReject) return false;
    // Acceptance comes on the first character that ends the number, and any characters after it
    // are not read.
    if (state == kAccept) return true;
  }
  return false;  // not reached: the end always leaves the table
}

}  // namespace internal

namespace {

// A kind's position in this table is its TFeatKind value; ReadFeatDef turns a found name back into
// a kind by that position, so the order must follow the enum.
constexpr Array<std::u16string_view, fkUndefined, fkTriState> kKindNames = {
    {u"fkUndefined", u"fkInteger", u"fkDouble", u"fkString", u"fkTriState"}};

// The property keywords of the file, in the order they are written; fplGUIElem is read and
// ignored.
enum PropKey { kFeatNum, kFeatName, kFeatKind, kComment, kPresets, kSorted, kGUIElem, kNoKey };
// Ordered like PropKey, because a matching index is cast to PropKey; kNoKey equals the size and so
// matches no entry.
constexpr std::array<std::u16string_view, 7> kPropKeys = {
    u"fplFeatNum", u"fplFeatName", u"fplFeatKind", u"fplComment", u"fplPresets", u"fplSorted", u"fplGUIElem"};

// Blanks and every control character count as white space for trimming.
constexpr bool IsTrimmed(Char c) { return c <= u' '; }

std::u16string_view Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Empty text stands for the undefined state, and "true" and "false" are matched in any letter
// case.
bool IsTriStateText(std::u16string_view s) { return s.empty() || SameText(s, u"true") || SameText(s, u"false"); }

String TriStateText(TTriState v) { return v == tsTrue ? u"true" : v == tsFalse ? u"false" : u""; }

// Reads "blanks, optional sign, digits" from `s` at `pos`; false when there are no digits or
// the value leaves 32 bits. `pos` ends behind the digits.
bool ReadInt(std::u16string_view s, size_t& pos, int64_t& v) {
  while (pos < s.size() && s[pos] == u' ') ++pos;
  bool neg = false;
  if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) neg = s[pos++] == u'-';
  const size_t start = pos;
  v = 0;
  while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
    v = v * 10 + (s[pos++] - u'0');
    // Stopping just above 2^31 keeps the int64 accumulator from overflowing on long digit runs,
    // while still letting "-2147483648" through to become the int32 minimum.
    if (v > int64_t(1) << 31) return false;
  }
  if (neg) v = -v;
  // At least one digit is required, so a lone sign fails.
  return pos > start && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Appends the decimal digits of `v` to `out`.
void AppendInt(String& out, int64_t v) {
  // Digits are written backwards from the end of the buffer; 24 places hold the 20 digits of the
  // largest magnitude plus a sign.
  Char buf[24];
  Char* p = buf + 24;
  // The magnitude is taken in unsigned arithmetic, so the int64 minimum is handled as well.
  uint64_t u = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  do {
    *--p = Char(u'0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *--p = u'-';
  out.append(p, buf + 24);
}

// Appends `text` with CR and LF written as blanks: a line break would end the item early.
void AppendOneLine(String& out, const String& text) {
  const size_t at = out.size();
  out += text;
  // When the text has no line breaks, the per-character scan is skipped.
  if (text.find_first_of(u"\r\n") == String::npos) return;
  for (size_t i = at; i < out.size(); ++i) {
    if (out[i] == u'\r' || out[i] == u'\n') out[i] = u' ';
  }
}

// ---- Name templates.

// The placeholder width: blanks skipped, optional sign, digits; no digits give 0. Limited so
// that a template cannot ask for names of gigabytes.
int32_t TemplateWidth(std::u16string_view s) {
  constexpr int32_t kMaxWidth = 65535;
  size_t pos = 0;
  while (pos < s.size() && s[pos] == u' ') ++pos;
  bool neg = false;
  if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) neg = s[pos++] == u'-';
  int32_t w = 0;
  // Because w is capped at every step, w * 10 + 9 stays far below the int32 limit.
  for (; pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9'; ++pos) w = std::min(w * 10 + (s[pos] - u'0'), kMaxWidth);
  // The sign of the width selects the style in DecimalField: positive pads with blanks, negative
  // with zeros.
  return neg ? -w : w;
}

// Width 0 gives the plain number, a positive width right-aligns it in blanks, and a negative width
// zero-pads the digits. Examples: 12345 with width 3 gives "345", 42 with -5 gives "00042", and -7
// with -3 gives "-007".
String DecimalField(int64_t v, int32_t w) {
  if (w == 0) return IntToStr(v);
  if (w > 0) {
    const String s = IntToStr(v);
    // Too long a result keeps its last w characters, so a sign can be cut off.
    if (s.size() >= size_t(w)) return s.substr(s.size() - size_t(w));
    return String(size_t(w) - s.size(), u' ') + s;
  }
  const String digits = UIntToStr(v < 0 ? 0 - uint64_t(v) : uint64_t(v));
  const size_t n = size_t(-w);
  String out = v < 0 ? u"-" : u"";
  if (digits.size() >= n) return out + digits.substr(digits.size() - n);
  return out + String(n - digits.size(), u'0') + digits;
}

// Writes the low 32 bits of v in hexadecimal and keeps the last w digits after clamping w to
// 1..16; 300 (0x12C) with width 2 gives "2C".
String HexField(int64_t v, int32_t w) {
  w = std::clamp(w, 1, 16);
  const String s = IntToHex(uint64_t(uint32_t(v)), w);
  return s.substr(s.size() - size_t(w));
}

// Expands each placeholder of `tmpl` once, left to right; replacement text is never scanned
// again. False for a bad template.
bool ExpandTemplate(std::u16string_view tmpl, int64_t number, int32_t index, TDateTime start, String& out) {
  out.clear();
  size_t pos = 0;
  for (;;) {
    const size_t p = tmpl.find(u"<%", pos);
    if (p == std::u16string_view::npos) break;
    // The closing mark is searched for from pos, not from p, so a "%>" that comes before the "<%"
    // makes the template bad. A closing mark closer than p + 3 means the letter is missing, as in
    // "<%%>".
    const size_t q = tmpl.find(u"%>", pos);
    if (q == std::u16string_view::npos || q < p || q < p + 3) return false;
    out.append(tmpl.substr(pos, p - pos));
    const std::u16string_view param = tmpl.substr(p + 3, q - p - 3);
    switch (UpCase(tmpl[p + 2])) {
      case u'D': out += DecimalField(number, TemplateWidth(param)); break;
      case u'I': out += DecimalField(index, TemplateWidth(param)); break;
      case u'H': out += HexField(number, TemplateWidth(param)); break;
      // The parameter of T is the date format, applied to the single start time passed in.
      case u'T': out += FormatDateTime(String(param), start); break;
      default: return false;
    }
    pos = q + 2;
  }
  // The text after the last placeholder is copied unchanged.
  out.append(tmpl.substr(pos));
  return true;
}

}  // namespace

// ---- TFeatMatProps

TFeatMatProps::TFeatMatProps(TComponent* AOwner) : TComponent(nullptr) {
  (void)AOwner;
  // The defaults are number 0, name "undefined", kind fkUndefined, empty comment and presets, not
  // sorted, and no GUI element.
  Clear();
}

void TFeatMatProps::Clear() {
  FFeatNum = 0;
  FFeatName = u"undefined";
  FFeatKind = fkUndefined;
  FComment.clear();
  FPresetValues.clear();
  FSorted = false;
  FGUIElem = nullptr;
}

// Copies every field from another descriptor, including the FGUIElem pointer itself. Sources of
// any other type are handed to the base class.
void TFeatMatProps::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFeatMatProps*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  FFeatNum = src->FFeatNum;
  FFeatName = src->FFeatName;
  FFeatKind = src->FFeatKind;
  FComment = src->FComment;
  FPresetValues = src->FPresetValues;
  FSorted = src->FSorted;
  FGUIElem = src->FGUIElem;
}

// A descriptor target is filled through its own Assign; any other target goes to the base class.
void TFeatMatProps::AssignTo(TPersistent* Dest) {
  if (auto* d = dynamic_cast<TFeatMatProps*>(Dest)) {
    d->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- TFeatureMatrix: dimensions and descriptors

TFeatureMatrix::TFeatureMatrix(TComponent* AOwner) : TComponent(AOwner) {}

// Frees everything without firing OnChange: a handler must not see a matrix being destroyed.
TFeatureMatrix::~TFeatureMatrix() = default;

void TFeatureMatrix::Changed() {
  if (FOnChange) FOnChange(this);
}

// Negative counts are treated as 0. SetDims does not fire OnChange, so each caller signals the
// change itself.
void TFeatureMatrix::SetDims(int32_t NFeats, int32_t NObjs) {
  NFeats = std::max(NFeats, 0);
  NObjs = std::max(NObjs, 0);
  try {
    // Everything that can fail comes first, so that a failure leaves the matrix as it was.
    std::vector<std::unique_ptr<TFeatMatProps>> added;
    // Descriptors are created only for features beyond the current count.
    for (int32_t i = FNFeats; i < NFeats; ++i) added.push_back(std::make_unique<TFeatMatProps>(nullptr));
    // Reserving here means the push_back calls in the commit step below cannot allocate.
    FFeatProps.reserve(size_t(NFeats));
    FFeatVals.reserve(size_t(NFeats));
    const size_t kept = size_t(std::min(FNFeats, NFeats));
    // Kept columns get their final capacity now, so the resize at the end cannot allocate.
    for (size_t f = 0; f < kept; ++f) FFeatVals[f].reserve(size_t(NObjs));
    std::vector<std::vector<String>> new_vals(size_t(NFeats) - kept);
    for (auto& v : new_vals) v.resize(size_t(NObjs));
    // Committing moves and shrinks only.
    FFeatProps.resize(kept);
    FFeatVals.resize(kept);
    for (auto& p : added) FFeatProps.push_back(std::move(p));
    for (auto& v : new_vals) FFeatVals.push_back(std::move(v));
    for (size_t f = 0; f < kept; ++f) FFeatVals[f].resize(size_t(NObjs));
  } catch (const std::bad_alloc&) {
    // Both allocation failures become EQUORDStructError, so callers catch one type; the counts
    // below are updated only after the commit succeeded.
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory");
  } catch (const std::length_error&) {
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory");
  }
  FNFeats = NFeats;
  FNObjs = NObjs;
}

void TFeatureMatrix::SetNFeats(int32_t n) {
  SetDims(n, FNObjs);
  Changed();
}

void TFeatureMatrix::SetNObjs(int32_t n) {
  SetDims(FNFeats, n);
  Changed();
}

// Reports a failed allocation as false instead of raising, and fires OnChange only when the resize
// succeeded.
bool TFeatureMatrix::Resize(int32_t NFeats, int32_t NObjs) {
  try {
    SetDims(NFeats, NObjs);
  } catch (const EQUORDStructError&) {
    return false;
  }
  Changed();
  return true;
}

void TFeatureMatrix::Clear() {
  FFeatProps.clear();
  FFeatVals.clear();
  FNFeats = 0;
  FNObjs = 0;
  Changed();
}

// An index out of range gives a freshly made default descriptor that the matrix does not keep.
// Otherwise the pointer held by the matrix is returned, and it stays owned by the matrix.
TFeatMatProps* TFeatureMatrix::GetFeatProps(int32_t fix) {
  if (fix < 1 || fix > FNFeats) return new TFeatMatProps(nullptr);
  return FFeatProps[size_t(fix - 1)].get();
}

// An out-of-range index or a null pointer is ignored and no event fires.
void TFeatureMatrix::SetFeatProps(int32_t fix, TFeatMatProps* FeatMatProps) {
  if (fix < 1 || fix > FNFeats || FeatMatProps == nullptr) return;
  auto& slot = FFeatProps[size_t(fix - 1)];
  // Passing back the pointer that already sits in this slot changes nothing, but OnChange still
  // fires.
  if (slot.get() != FeatMatProps) {
    const bool held = std::any_of(FFeatProps.begin(), FFeatProps.end(),
                                  [FeatMatProps](const auto& p) { return p.get() == FeatMatProps; });
    // A pointer already held in another slot is copied by value into this one; any other pointer
    // is taken over and the old descriptor is deleted.
    if (held) {
      slot->Assign(FeatMatProps);  // taking it would give one object two owners
    } else {
      slot.reset(FeatMatProps);
    }
  }
  Changed();
}

// ---- Values as text

void TFeatureMatrix::CheckText(int32_t fix, const String& FeatVal, bool fill) const {
  // `fill` is true for Fill: an empty text is then rejected for integer and double features,
  // whereas a single cell may be left empty.
  const auto fail = [this](const String& text) { RaiseComponentError<EQUORDStructError>(this, text); };
  const String quoted = u"feature value \"" + FeatVal + u"\" ";
  switch (Kind(fix)) {
    case fkUndefined: fail(u"feature " + IntToStr(fix) + u" is undefined"); break;
    case fkInteger:
      if ((fill || !FeatVal.empty()) && !internal::IsFeatInteger(FeatVal)) fail(quoted + u"is not a valid integer number");
      break;
    case fkDouble:
      if ((fill || !FeatVal.empty()) && !internal::IsFeatNumber(FeatVal)) {
        fail(quoted + u"is not a valid floating point number");
      }
      break;
    case fkTriState:
      // Tri-state features accept empty text in both modes, since empty text means undefined.
      if (!IsTriStateText(FeatVal)) fail(quoted + u"is not a valid tri-state value");
      break;
    case fkString: break;
  }
}

// A cell out of range reads as empty text without an error; a feature whose kind is undefined
// raises.
String TFeatureMatrix::GetFeatValStr(int32_t fix, int32_t obj) const {
  if (!ValidCell(fix, obj)) return String();
  if (Kind(fix) == fkUndefined) {
    RaiseComponentError<EQUORDStructError>(this, u"feature " + IntToStr(fix) + u" is undefined");
  }
  return Cell(fix, obj);
}

void TFeatureMatrix::SetFeatValStr(int32_t fix, int32_t obj, const String& FeatVal) {
  if (!ValidCell(fix, obj)) return;
  // The text is checked before it is stored, so rejected text leaves the cell as it was.
  CheckText(fix, FeatVal, false);
  Cell(fix, obj) = FeatVal;
  Changed();
}

// ---- Typed values

int64_t TFeatureMatrix::GetFeatValInt(int32_t fix, int32_t obj) const {
  // The test is on the stored text, not on the kind: a string feature holding "12" reads as 12,
  // while an empty cell raises.
  if (!ValidCell(fix, obj)) return 0;
  const String& s = Cell(fix, obj);
  if (!internal::IsFeatInteger(s)) RaiseComponentError<EQUORDStructError>(this, u"feature is not an integer");
  return StrToInt64(s);
}

void TFeatureMatrix::SetFeatValint(int32_t fix, int32_t obj, int64_t FeatVal) {
  if (!ValidCell(fix, obj)) return;
  // Integer, double and string features accept the value, since the decimal text of an integer is
  // also a valid number.
  if (Kind(fix) == fkUndefined || Kind(fix) == fkTriState) {
    RaiseComponentError<EQUORDStructError>(this, u"feature is not of numeric or string type");
  }
  Cell(fix, obj) = IntToStr(FeatVal);
  Changed();
}

double TFeatureMatrix::GetFeatValDouble(int32_t fix, int32_t obj) const {
  if (!ValidCell(fix, obj)) return 0;
  const String& s = Cell(fix, obj);
  // A text that fails the format test raises EQUORDStructError; a text that passes it but cannot
  // be converted raises EConvertError.
  if (!internal::IsFeatNumber(s)) RaiseComponentError<EQUORDStructError>(this, u"feature is not a floating point number");
  double v = 0;
  if (!TryStrToFloat(s, v)) throw EConvertError(u"'" + s + u"' is not a valid floating point value");
  return v;
}

void TFeatureMatrix::SetFeatValDouble(int32_t fix, int32_t obj, double FeatVal) {
  if (!ValidCell(fix, obj)) return;
  // Integer features are refused because the text FloatToStr produces need not be an integer.
  if (Kind(fix) != fkDouble && Kind(fix) != fkString) {
    RaiseComponentError<EQUORDStructError>(this, u"feature is not a floating point or string type");
  }
  Cell(fix, obj) = FloatToStr(FeatVal);
  Changed();
}

TTriState TFeatureMatrix::GetFeatValTriState(int32_t fix, int32_t obj) const {
  if (!ValidCell(fix, obj)) return tsUndefined;
  const String& s = Cell(fix, obj);
  if (!IsTriStateText(s)) RaiseComponentError<EQUORDStructError>(this, u"feature is not a tri-state value");
  // Empty text maps to tsUndefined, "true" in any case to tsTrue, and "false" to tsFalse.
  return s.empty() ? tsUndefined : SameText(s, u"true") ? tsTrue : tsFalse;
}

void TFeatureMatrix::SetFeatValTriState(int32_t fix, int32_t obj, TTriState FeatVal) {
  if (!ValidCell(fix, obj)) return;
  if (Kind(fix) != fkTriState && Kind(fix) != fkString) {
    RaiseComponentError<EQUORDStructError>(this, u"feature is not a tri-state or string type");
  }
  Cell(fix, obj) = TriStateText(FeatVal);
  Changed();
}

// ---- Whole features and objects

bool TFeatureMatrix::FillText(int32_t fix, const String& text) {
  // Has no index check of its own; every caller checks fix first. It always returns true.
  for (String& v : FFeatVals[size_t(fix - 1)]) v = text;
  Changed();
  return true;
}

bool TFeatureMatrix::Fill(int32_t fix, const String& FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  CheckText(fix, FeatVal, true);
  return FillText(fix, FeatVal);
}

bool TFeatureMatrix::Fill(int32_t fix, int64_t FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  // The typed fills accept only the exact kind, unlike the typed setters, which also accept string
  // features.
  if (Kind(fix) != fkInteger) {
    RaiseComponentError<EQUORDStructError>(this, u"feature " + IntToStr(fix) + u" is not an integer number");
  }
  return FillText(fix, IntToStr(FeatVal));
}

bool TFeatureMatrix::Fill(int32_t fix, double FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (Kind(fix) != fkDouble) {
    RaiseComponentError<EQUORDStructError>(this, u"feature " + IntToStr(fix) + u" is not floating point number");
  }
  return FillText(fix, FloatToStr(FeatVal));
}

bool TFeatureMatrix::Fill(int32_t fix, TTriState FeatVal) {
  if (fix < 1 || fix > FNFeats) return false;
  if (Kind(fix) != fkTriState) {
    RaiseComponentError<EQUORDStructError>(this, u"feature " + IntToStr(fix) + u" is not a tri-state value");
  }
  return FillText(fix, TriStateText(FeatVal));
}

namespace {
// Numeric features reset to "0"; all other kinds reset to empty text.
const Char* ResetText(TFeatKind k) { return k == fkInteger || k == fkDouble ? u"0" : u""; }
}  // namespace

// Without features there are no values, and no event per object either: the object count
// alone may be in the billions.
void TFeatureMatrix::ResetToDefault() {
  // OnChange fires once per object rather than once for the whole matrix.
  for (int32_t o = 1; FNFeats > 0 && o <= FNObjs; ++o) {
    for (int32_t f = 1; f <= FNFeats; ++f) Cell(f, o) = ResetText(Kind(f));
    Changed();
  }
}

void TFeatureMatrix::ClearObject(int32_t obj) {
  if (obj < 1 || obj > FNObjs) return;
  for (int32_t f = 1; f <= FNFeats; ++f) Cell(f, obj) = ResetText(Kind(f));
  Changed();
}

void TFeatureMatrix::ClearFeature(int32_t feat) {
  if (feat < 1 || feat > FNFeats) return;
  for (String& v : FFeatVals[size_t(feat - 1)]) v = ResetText(Kind(feat));
  Changed();
}

// Source and Target may be the same object, in which case the copy changes nothing.
void TFeatureMatrix::CopyObject(int32_t Source, int32_t Target) {
  if (Source < 1 || Source > FNObjs || Target < 1 || Target > FNObjs) return;
  for (int32_t f = 1; f <= FNFeats; ++f) Cell(f, Target) = Cell(f, Source);
  Changed();
}

// obj must be an existing object, so this cannot append after the last one. If SetDims raises,
// nothing has been moved yet.
void TFeatureMatrix::InsertObject(int32_t obj) {
  if (obj < 1 || obj > FNObjs) return;
  SetDims(FNFeats, FNObjs + 1);
  // The rotation moves the new empty last slot to obj - 1 and shifts later objects right: with
  // three objects and obj 2, [a, b, c, _] becomes [a, _, b, c].
  for (auto& vals : FFeatVals) std::rotate(vals.begin() + (obj - 1), vals.end() - 1, vals.end());
  ClearObject(obj);  // signals the change
}

void TFeatureMatrix::RemoveObject(int32_t obj) {
  if (obj < 1 || obj > FNObjs) return;
  // Only the count is lowered; column capacity is kept, so no allocation can fail here.
  for (auto& vals : FFeatVals) vals.erase(vals.begin() + (obj - 1));
  --FNObjs;
  Changed();
}

void TFeatureMatrix::InsertFeature(int32_t feat) {
  // feat may be one past the last feature, which appends a feature.
  if (feat < 1 || feat > FNFeats + 1) return;
  SetDims(FNFeats + 1, FNObjs);
  // Descriptors are shifted by copying their contents, so a pointer obtained from GetFeatProps
  // stays with its position. Columns are swapped, which only moves them. For 2 features and feat
  // 1: slot 3 takes slot 2, then slot 2 takes slot 1.
  for (int32_t i = FNFeats; i > feat; --i) {
    FFeatProps[size_t(i - 1)]->Assign(FFeatProps[size_t(i - 2)].get());
    FFeatVals[size_t(i - 1)].swap(FFeatVals[size_t(i - 2)]);
  }
  FFeatProps[size_t(feat - 1)]->Clear();
  // The new feature gets empty values, not the reset text that ClearObject would write.
  for (String& v : FFeatVals[size_t(feat - 1)]) v.clear();
  Changed();
}

void TFeatureMatrix::RemoveFeature(int32_t feat) {
  if (feat < 1 || feat > FNFeats) return;
  // Shifts contents left as in InsertFeature, then drops the last descriptor and column.
  for (int32_t i = feat; i < FNFeats; ++i) {
    FFeatProps[size_t(i - 1)]->Assign(FFeatProps[size_t(i)].get());
    FFeatVals[size_t(i - 1)].swap(FFeatVals[size_t(i)]);
  }
  FFeatProps.pop_back();
  FFeatVals.pop_back();
  --FNFeats;
  Changed();
}

// ---- Kinds, numbers and names

namespace {
// The range rule of SetFeatType and RenumberFeatures; false when there are no features.
bool ClampRange(int32_t n, int32_t& lo, int32_t& hi) {
  // 0 and 0 mean every feature. Other bounds are clamped to 1..n and put in order: with n = 5, the
  // range (7, 2) becomes (2, 5).
  if (n < 1) return false;
  if (lo == 0 && hi == 0) {
    lo = 1;
    hi = n;
    return true;
  }
  lo = std::clamp(lo, 1, n);
  hi = std::clamp(hi, 1, n);
  if (hi < lo) std::swap(lo, hi);
  return true;
}
}  // namespace

void TFeatureMatrix::SetFeatType(int32_t IxFrom, int32_t IxTo, TFeatKind FeatKind) {
  if (!ClampRange(FNFeats, IxFrom, IxTo)) return;
  // Stored values are not checked against the new kind, and no event fires.
  for (int32_t i = IxFrom; i <= IxTo; ++i) FFeatProps[size_t(i - 1)]->SetFeatKind(FeatKind);
}

void TFeatureMatrix::RenumberFeatures(int32_t IxFrom, int32_t IxTo, int32_t FirstNum, int32_t Delta) {
  if (!ClampRange(FNFeats, IxFrom, IxTo)) return;
  for (int32_t i = IxFrom; i <= IxTo; ++i) {
    // Wraps like the 32-bit arithmetic it stands for, without overflowing.
    const int64_t num = int64_t(FirstNum) + int64_t(i - IxFrom) * Delta;
    // The result is reduced modulo 2^32; the int64 product cannot overflow, since both factors
    // stay below 2^32.
    FFeatProps[size_t(i - 1)]->SetFeatNum(int32_t(uint32_t(uint64_t(num))));
  }
}

int32_t TFeatureMatrix::GenerateFeatNames(const String& Template, int32_t IxFrom, int32_t IxTo, int32_t FirstNum,
                                          int32_t Delta) {
  // Unlike ClampRange, bounds outside the features fail with -1 instead of being clamped. With no
  // features, 0 and 0 rename nothing and return 0.
  if (IxFrom == 0 && IxTo == 0) {
    IxFrom = 1;
    IxTo = FNFeats;
  } else {
    if (IxFrom < 1 || IxFrom > FNFeats || IxTo < 1 || IxTo > FNFeats) return -1;
    if (IxTo < IxFrom) std::swap(IxFrom, IxTo);
  }
  // The time is read once, so every name made from a T placeholder shows the same moment.
  const TDateTime start = Now();
  String name;
  for (int32_t i = IxFrom; i <= IxTo; ++i) {
    const int64_t number = int64_t(FirstNum) + int64_t(i - IxFrom) * Delta;
    // A bad template returns -2 after the features before it have already been renamed.
    if (!ExpandTemplate(Template, number, i, start, name)) return -2;
    FFeatProps[size_t(i - 1)]->SetFeatName(name);
  }
  return 0;
}

int32_t TFeatureMatrix::FindFeatName(const String& Name) const {
  for (int32_t i = 1; i <= FNFeats; ++i) {
    // Names are compared without regard to case; the first match wins.
    if (SameText(FFeatProps[size_t(i - 1)]->FeatName(), Name)) return i;
  }
  return -1;
}

int32_t TFeatureMatrix::FindFeatNum(int32_t Num) const {
  for (int32_t i = 1; i <= FNFeats; ++i) {
    if (FFeatProps[size_t(i - 1)]->FeatNum() == Num) return i;
  }
  return -1;
}

// ---- Copying

void TFeatureMatrix::Assign(TPersistent* Source) {
  // Copies descriptors, values and the OnChange handler from another matrix, without firing
  // OnChange.
  auto* src = dynamic_cast<TFeatureMatrix*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  std::vector<std::vector<String>> vals = src->FFeatVals;  // may fail before anything changes
  SetDims(src->FNFeats, src->FNObjs);
  for (int32_t i = 0; i < FNFeats; ++i) FFeatProps[size_t(i)]->Assign(src->FFeatProps[size_t(i)].get());
  // The values copied earlier replace the columns that SetDims has just sized.
  FFeatVals = std::move(vals);
  FOnChange = src->FOnChange;
}

void TFeatureMatrix::AssignTo(TPersistent* Dest) {
  if (auto* d = dynamic_cast<TFeatureMatrix*>(Dest)) {
    d->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- The text file

void TFeatureMatrix::SaveToOpenFile(TextFile& F) {
  String line;
  line = u"#featdef ";
  AppendInt(line, FNFeats);
  // The trailing 1 is the format number that LoadFromOpenFile requires.
  line += u" 1";
  F.WriteLn(line);
  for (int32_t i = 1; i <= FNFeats; ++i) {
    const TFeatMatProps& p = *FFeatProps[size_t(i - 1)];
    // Indexed by PropKey; null entries mark the keys written by the branches below.
    const String* texts[6] = {nullptr, &p.FeatName(), nullptr, &p.Comment(), &p.PresetValues(), nullptr};
    // Exactly six lines per feature, from kFeatNum to kSorted, which is the count ReadFeatDef
    // expects; the GUI element is never written. A line looks like "3 fplFeatName Weight".
    for (int k = kFeatNum; k <= kSorted; ++k) {
      line.clear();
      AppendInt(line, i);
      line += u' ';
      line += kPropKeys[size_t(k)];
      line += u' ';
      if (k == kFeatNum) {
        AppendInt(line, p.FeatNum());
      } else if (k == kFeatKind) {
        line += kKindNames[p.FeatKind()];
      } else if (k == kSorted) {
        // The loader compares with "true" without regard to case.
        line += p.Sorted() ? u"TRUE" : u"FALSE";
      } else {
        AppendOneLine(line, *texts[k]);
      }
      F.WriteLn(line);
    }
  }
  line = u"#featvals ";
  AppendInt(line, FNFeats);
  line += u' ';
  AppendInt(line, FNObjs);
  F.WriteLn(line);
  for (int32_t o = 1; FNFeats > 0 && o <= FNObjs; ++o) {
    for (int32_t f = 1; f <= FNFeats; ++f) {
      const String& v = Cell(f, o);
      // Empty cells are not written; after loading they stay empty.
      if (v.empty()) continue;
      line.clear();
      AppendInt(line, f);
      line += u' ';
      AppendInt(line, o);
      line += u' ';
      AppendOneLine(line, v);
      F.WriteLn(line);
    }
  }
  // The loader stops once the value section ends and does not read this marker.
  F.WriteLn(u"#featend");
}

template <typename FileNameT>
void TFeatureMatrix::SaveNamed(const FileNameT& FName) {
  // Errors raised while opening or writing the file reach the caller.
  TextFile f;
  f.Assign(FName);
  f.Rewrite();
  SaveToOpenFile(f);
  f.Close();
}

void TFeatureMatrix::Save(const String& FName) { SaveNamed(FName); }
void TFeatureMatrix::Save(const OSName& FName) { SaveNamed(FName); }

template <typename FileNameT>
int32_t TFeatureMatrix::LoadNamed(const FileNameT& FName) {
  TextFile f;
  f.Assign(FName);
  try {
    f.Reset();
  } catch (const EInOutError& e) {
    // Only a missing file or directory gives -1; other open errors are raised again.
    if (e.ErrorCode == ENOENT || e.ErrorCode == ENOTDIR) return -1;
    throw;
  }
  const int32_t result = LoadFromOpenFile(f);
  f.Close();
  // Results 0, -1 (no section found) and -2 (a bad file) become 0, -2 and -3, so they stay apart
  // from the -1 for a missing file.
  return result == 0 ? 0 : result - 1;
}

int32_t TFeatureMatrix::Load(const String& FName) { return LoadNamed(FName); }
int32_t TFeatureMatrix::Load(const OSName& FName) { return LoadNamed(FName); }

// Reads exactly 6 * n lines, each one an index, a keyword and a value.
bool TFeatureMatrix::ReadFeatDef(TextFile& F, int64_t n) {
  // The items are gathered before the n descriptors are made, so that a file declaring more
  // features than it describes cannot make the matrix allocate for them.
  struct Item {
    int32_t ix;
    PropKey key;
    String value;
    int32_t number;  // fplFeatNum
    TFeatKind kind;  // fplFeatKind
  };
  std::vector<Item> items;
  String line;
  for (int64_t k = 0; k < 6 * n; ++k) {
    int32_t ix = 0;
    F.ReadInteger(ix);  // 0 at the end of the file
    // A line whose index is outside 1..n fails the whole section.
    if (ix < 1 || ix > n) return false;
    F.ReadLn(line);
    const std::u16string_view rest = Trim(line);
    const size_t blank = rest.find(u' ');
    // A skipped line still counts toward the 6 * n lines.
    if (blank == std::u16string_view::npos) continue;  // no value: the property keeps its default
    const std::u16string_view keyword = rest.substr(0, blank);
    Item item{ix, kNoKey, String(rest.substr(blank + 1)), 0, fkUndefined};
    for (size_t key = 0; key < kPropKeys.size(); ++key) {
      // An unknown keyword stays kNoKey and its item is dropped.
      if (SameText(keyword, kPropKeys[key])) item.key = PropKey(key);
    }
    if (item.key == kFeatNum) item.number = StrToInt(item.value);  // EConvertError: a failure
    if (item.key == kFeatKind) {
      const auto* found = std::find_if(kKindNames.begin(), kKindNames.end(),
                                       [&](std::u16string_view name) { return SameText(name, item.value); });
      // An unknown kind name fails the section.
      if (found == kKindNames.end()) return false;
      item.kind = TFeatKind(found - kKindNames.begin());
    }
    if (item.key != kNoKey && item.key != kGUIElem) items.push_back(std::move(item));
  }
  // Dropping to zero first discards the old descriptors and values, so every property line is
  // applied to fresh defaults.
  SetDims(0, 0);  // a second featdef line replaces the descriptors of the first
  SetDims(int32_t(n), 0);
  // Items are applied in file order, so a later line for the same property wins.
  for (Item& item : items) {
    TFeatMatProps& p = *FFeatProps[size_t(item.ix - 1)];
    switch (item.key) {
      case kFeatNum: p.SetFeatNum(item.number); break;
      case kFeatName: p.SetFeatName(item.value); break;
      case kFeatKind: p.SetFeatKind(item.kind); break;
      case kComment: p.SetComment(item.value); break;
      case kPresets: p.SetPresetValues(item.value); break;
      case kSorted: p.SetSorted(SameText(item.value, u"true")); break;
      default: break;
    }
  }
  return true;
}

bool TFeatureMatrix::ReadFeatVals(TextFile& F, int32_t m) {
  const int32_t n = FNFeats;
  // With no features, only the count is set, so any value line afterwards fails the range check
  // below.
  if (n == 0) {  // objects without features cost nothing
    FNObjs = m;
  }
  // Objects are given storage as value lines reach them; beyond what the lines justify, the
  // file may declare objects worth kMaxUnbackedCells cells.
  const int64_t unbacked = n == 0 ? 0 : kMaxUnbackedCells / n;
  int64_t lines = 0;
  constexpr int64_t kFirstCells = int64_t(1) << 16;
  // Storage starts with at most 65536 cells: for 4 features that is 16384 objects, or m if it is
  // smaller.
  if (n > 0) SetDims(n, int32_t(std::min<int64_t>(m, std::max<int64_t>(1, kFirstCells / n))));
  String line;
  while (!F.Eof()) {
    F.ReadLn(line);
    // A blank line or a line starting with '#' ends the section and is consumed.
    if (line.empty() || line[0] == u'#') break;
    ++lines;
    const std::u16string_view s = line;
    size_t pos = 0;
    int64_t f = 0, o = 0;
    // The feature number must be followed by a blank; the object number by a blank or the end of
    // the line.
    if (!ReadInt(s, pos, f) || pos >= s.size() || s[pos] != u' ') return false;
    if (!ReadInt(s, pos, o) || (pos < s.size() && s[pos] != u' ')) return false;
    if (f < 1 || f > n || o < 1 || o > m) return false;
    if (o > FNObjs) {
      // Grown geometrically, so at most twice what the lines so far justify.
      if (o > unbacked + lines) return false;
      // Growth at least doubles the object count but never passes m: from 16384 objects, a line
      // for object 16385 grows storage to 32768.
      SetDims(n, int32_t(std::min<int64_t>(m, std::max(o, 2 * int64_t(FNObjs)))));
    }
    // A line holding only "f o" stores an empty value.
    const std::u16string_view value = Trim(s.substr(pos));
    Cell(int32_t(f), int32_t(o)).assign(value.data(), value.size());
  }
  if (n > 0) {
    // The declared count itself must be backed too before storage is set to exactly m objects.
    if (m > unbacked + lines) return false;
    SetDims(n, m);
  }
  return true;
}

int32_t TFeatureMatrix::LoadFromOpenFile(TextFile& F) {
  // Clear fires OnChange before reading starts. The result stays -1 when no section is found,
  // becomes 0 once one is, and -2 on failure.
  Clear();
  int32_t result = -1;
  bool have_def = false;
  try {
    String line;
    while (!F.Eof()) {
      F.ReadLn(line);
      // Lines outside a section that do not start with '#' are skipped.
      if (line.empty() || line[0] != u'#') continue;
      const std::u16string_view s = line;
      // The keyword is the text between '#' and the first blank, or the whole rest of the line
      // when there is no blank.
      const size_t blank = std::min(s.find(u' '), s.size());
      const std::u16string_view keyword = s.substr(1, blank - 1);
      const std::u16string_view rest = Trim(s.substr(blank));
      if (SameText(keyword, u"featdef")) {
        result = 0;
        size_t pos = 0;
        int64_t n = 0, format = 0;
        // A header without both numbers raises EConvertError, which is caught below and gives -2.
        if (!ReadInt(rest, pos, n) || !ReadInt(rest, pos, format)) throw EConvertError(u"bad featdef line");
        // A section of another format is skipped by its header alone; its property lines, which do
        // not start with '#', are then skipped as well.
        if (format != 1) continue;
        if (n < 0 || !ReadFeatDef(F, n)) {
          SetDims(0, 0);
          result = -2;
          break;
        }
        have_def = true;
      } else if (SameText(keyword, u"featvals")) {
        result = 0;
        const size_t split = std::min(rest.find(u' '), rest.size());
        const int32_t n = StrToInt(String(rest.substr(0, split)));
        const int32_t m = StrToInt(String(rest.substr(std::min(split + 1, rest.size()))));
        // Values are read only after a definition section with the same feature count, and reading
        // stops after this section.
        if (!have_def || n != FNFeats || m < 0 || !ReadFeatVals(F, m)) result = -2;
        break;
      }
    }
  } catch (const EInOutError&) {
    // Read, conversion and memory errors all end the load with -2.
    result = -2;
  } catch (const EConvertError&) {
    result = -2;
  } catch (const EQUORDStructError&) {  // out of memory
    result = -2;
  } catch (const std::bad_alloc&) {
    result = -2;
  }
  // OnChange fires once at the end, whatever the result.
  Changed();
  return result;
}

}  // namespace quor

/*
 * Keeps each distinct string once with a tally. Add finds the string through the hash index and
 * either raises its count or appends it to the parallel string and count arrays at position FSize
 * + 1. The getters read those arrays by 1-based position.
 */
#include "quor/dstruct/string_accu.hpp"

#include <limits>
#include <new>

#include "quor/quorbase/errors.hpp"

namespace quor {

TStringAccu::TStringAccu(TComponent* AOwner) : TComponent(AOwner) {}

void TStringAccu::Add(std::u16string_view AString) {
  const uint32_t hash = internal::KeyHash(AString, false);
  const int32_t ix =
      index_.FindAny(hash, [&](int32_t i) { return std::u16string_view(FStrArray[size_t(i - 1)]) == AString; });
  if (ix > 0) {
    // A count saturates rather than wrapping to negative.
    if (FCntArray[size_t(ix - 1)] < std::numeric_limits<int32_t>::max()) ++FCntArray[size_t(ix - 1)];
    return;
  }
  // FSize is the next 1-based position, so it must not pass the int32_t range.
  if (FSize == std::numeric_limits<int32_t>::max()) RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  try {
    FStrArray.emplace_back(AString);
    FCntArray.push_back(1);
    index_.Insert(FSize + 1, hash);
  } catch (const std::bad_alloc&) {
    // Cuts both arrays back to FSize entries, so they match the count again when an append fails
    // partway.
    FStrArray.resize(size_t(FSize));
    FCntArray.resize(size_t(FSize));
    RaiseComponentError<EQUORDStructError>(this, u"not enough memory on heap");
  }
  ++FSize;
}

String TStringAccu::GetString(int32_t ix) const { return String(StringView(ix)); }

std::u16string_view TStringAccu::StringView(int32_t ix) const {
  return ix >= 1 && ix <= FSize ? std::u16string_view(FStrArray[size_t(ix - 1)]) : std::u16string_view();
}

int32_t TStringAccu::GetCount(int32_t ix) const { return ix >= 1 && ix <= FSize ? FCntArray[size_t(ix - 1)] : 0; }

void TStringAccu::Clear() {
  FSize = 0;
  FStrArray.clear();
  FCntArray.clear();
  index_.Clear();
}

}  // namespace quor

// Shared by the HTML tests: long texts built to make a careless scanner rescan or recurse.
#pragma once

#include <cstddef>
#include <string_view>

#include "quor/host/strings.hpp"

namespace quor::test_support {

// `unit` repeated until the text holds at least 1 MiB characters.
//   LongText(u"<#")   // "<#<#<#...", 1,048,576 characters
inline String LongText(std::u16string_view unit) {
  constexpr size_t kLength = size_t(1) << 20;
  String s;
  s.reserve(kLength + unit.size());
  while (s.size() < kLength) s += unit;
  return s;
}

}  // namespace quor::test_support

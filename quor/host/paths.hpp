// Translation of the library's Windows-style path names into Linux paths. Every host file
// operation passes its name through `TranslatePath` before it reaches the OS:
//
//   TranslatePath(u"C:\\Data\\run1.TXT")   // "/Data/run1.TXT", or "/data/Run1.txt" when that
//                                          // is what exists on disk
//   TranslatePath(u"sub\\new.csv")         // "sub/new.csv" (relative paths stay relative)
//   PathFromOS("/tmp/caf\xC3\xA9")         // u"/tmp/café"
//
// Rules: each "\" becomes "/"; a leading drive "X:" followed by a separator, or alone, stands for
// the root "/". When the translated path does not exist, its components are looked up
// case-insensitively (ASCII letters only) in the directory listings, from the left: a component
// that exists exactly as written is kept, otherwise the first matching entry in byte order is
// used, and once a component matches nothing it and every component after it keep the case
// given (so new files are created with the name the caller chose).
#pragma once

#include <string>

#include "quor/host/strings.hpp"

namespace quor {

// The OS path (UTF-8) for the library path `Path`, after the rules above.
std::string TranslatePath(const String& Path);

// The library's form of an OS path or file name: UTF-8 decoded to UTF-16 (malformed bytes become
// U+FFFD).
String PathFromOS(const std::string& OSPath);

}  // namespace quor

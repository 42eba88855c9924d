// File names between the library and the OS. Names in Windows form are translated into Linux
// paths; every other name is an OS name and is used exactly as given:
//
//   TranslatePath(u"C:\\Data\\run1.TXT")   // "/Data/run1.TXT", or "/data/Run1.txt" when that
//                                          // is what exists on disk
//   TranslatePath(u"sub\\new.csv")         // "sub/new.csv" (relative paths stay relative)
//   TranslatePath(u"NOTES.TXT")            // "NOTES.TXT", even when only notes.txt exists
//   PathFromOS("/tmp/caf\xE9")             // u"/tmp/caf\xDCE9": the stray byte escaped
//   PathToOS(PathFromOS(name)) == name     // for every OS name
//
// A name is in Windows form when it holds a "\" or starts with a drive "X:". Its translation:
// each "\" becomes "/"; a leading drive "X:" followed by a separator, or alone, stands for the
// root "/". When the translated path does not exist, its components are looked up
// case-insensitively (ASCII letters only) in the directory listings, from the left: a component
// that exists exactly as written is kept, otherwise the first matching entry in byte order is
// used, and once a component matches nothing it and every component after it keep the case
// given (so new files are created with the name the caller chose).
//
// OS names are bytes, usually UTF-8. In a String, each byte that does not decode as UTF-8 is
// held as the lone surrogate U+DC00 + byte (U+DC80..U+DCFF) and turns back into that byte on the
// way to the OS, so every name the OS gives can be opened again. Directory listings used for
// the case-insensitive lookup are kept (a few dozen directories, checked against the
// directory's change time and refreshed when it changed), so that creating many files in one
// directory does not read that directory once per file.
#pragma once

#include <string>
#include <string_view>

#include "quor/host/strings.hpp"

namespace quor {

// A file name exactly as the OS spells it (bytes), for names that come from the OS or from a
// command line: opened as given, never translated or case-folded.
//
//   TFileStream f(OSName{argv[1]}, fmOpenRead);
struct OSName {
  std::string path;
};

// True when `Path` holds a "\" or starts with a drive letter and ":".
bool IsWindowsPath(std::u16string_view Path);

// The OS path for the library path `Path`: translated and resolved when it is in Windows form,
// otherwise PathToOS(Path).
std::string TranslatePath(const String& Path);

// The bytes of a name for the OS: UTF-8, each lone surrogate U+DC80..U+DCFF as the byte it
// stands for; no translation.
std::string PathToOS(std::u16string_view Name);

// The library's form of an OS name: UTF-8 decoded, each byte that does not decode as the lone
// surrogate U+DC00 + byte.
String PathFromOS(std::string_view OSPath);

namespace internal {

// Tells the listing cache that this process just created the entry `OSPath`, so that a kept
// listing of its directory stays valid without being read again.
void NoteNewEntry(const std::string& OSPath);

}  // namespace internal

}  // namespace quor

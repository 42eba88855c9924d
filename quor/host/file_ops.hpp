// Files and directories by name: existence, attributes, time stamps, rename, delete,
// directory creation (with parents) and expanded (absolute) names.
//
//   ForceDirectories(u"C:\\tmp\\run\\out");      // creates /tmp/run/out with its parents
//   RenameFile(u"C:\\tmp\\a.txt", u"C:\\tmp\\b.txt");
//   FileGetAttr(u"/etc");                          // faDirectory
//   ExpandFileName(u"sub/../x.txt");               // "/home/me/x.txt" in /home/me
//
// Every name is translated like all library names (paths.hpp); entries created here are
// reported to the listing cache so that later case-insensitive lookups see them. Failures are
// reported by the result (false, -1), never raised.
#pragma once

#include <cstdint>

#include "quor/host/strings.hpp"

namespace quor {

// True when `FileName` names an entry that is not a directory.
bool FileExists(const String& FileName);
// True when `Directory` names a directory.
bool DirectoryExists(const String& Directory);

// The fa... attribute bits of the entry (see file_search.hpp), or -1 when it does not exist.
int32_t FileGetAttr(const String& FileName);
// Sets the read-only attribute (removes or restores the owner's write permission; other bits
// cannot be set on this host and are ignored): 0, or an errno value.
int32_t FileSetAttr(const String& FileName, int32_t Attr);

// Time stamps in file-time units: 100-nanosecond intervals since 1601-01-01, UTC.
struct TFileTimes {
  uint64_t Creation = 0;    // birth time where the file system reports one, else last change
  uint64_t LastAccess = 0;
  uint64_t LastWrite = 0;
};
// The entry's time stamps; false when it does not exist.
bool FileGetTimes(const String& FileName, TFileTimes& Times);
// Sets last access and last write; a value of 0 leaves that stamp unchanged, and the creation
// time cannot be set on this host (it is ignored). False when the entry does not exist or may
// not be changed.
bool FileSetTimes(const String& FileName, const TFileTimes& Times);

// Renames (moves) an entry; false on failure, also when `NewName` exists as a directory.
bool RenameFile(const String& OldName, const String& NewName);
// Deletes a file (not a directory); false on failure.
bool DeleteFile(const String& FileName);
// Creates one directory; false when it exists or its parent does not.
bool CreateDir(const String& Dir);
// Removes an empty directory; false on failure.
bool RemoveDir(const String& Dir);
// Creates the directory and every missing parent; true when it exists afterwards. An empty
// name gives false.
bool ForceDirectories(const String& Dir);

// The current directory in the library's form, without trailing "/".
String GetCurrentDir();

// The absolute form of `FileName` with "." and ".." pieces and doubled separators removed.
// A Windows-form name stays in Windows form ("\" separators, drive kept; a name without a
// drive gets "C:", the one drive, and a relative one the current directory first); any other
// name gets the current directory in front when relative. A trailing separator is kept.
//
//   ExpandFileName(u"C:\\a\\.\\b\\..\\c")   // "C:\\a\\c"
//   ExpandFileName(u"x/../y")               // "<current dir>/y"
String ExpandFileName(const String& FileName);

}  // namespace quor

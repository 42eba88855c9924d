// Path and file-name utilities: taking names apart (extension, file-name part, parent, drive),
// shortening them for display, 8.3 and validity tests, cleaning and extending names, finding a
// file in a tree, changing the case of names on disk, directory tests, the system, Windows and
// temporary directories, environment variables and pronounceable passwords.
//
//   StripExtension(u"C:\\d\\a.b.c")                 // "C:\\d\\a.b"
//   ParentDir(u"C:\\a\\b\\")                         // "C:\\a\\"
//   AbridgeFilePath(u"C:\\Program Files\\Company\\App\\data\\file.txt", 30)
//                                                   // "C:\\..\\..\\App\\data\\file.txt"
//   InsertBeforeFileExt(u"_1", u"a.tar.gz")         // "a_1.tar.gz"
//   RandSeed = 7; InventPassword(8)                 // three consonant-vowel pairs, two digits
//
// The directory part of a name is the text up to and including its last "/", and in a name in
// Windows form (holding a "\" or starting with a drive "X:") its last "\" or ":"; the file-name
// part is the rest. Names reach the disk as described in quor/host/paths.hpp. None of these
// functions raises an error of its own.
#pragma once

#include <cstdint>

#include "quor/host/strings.hpp"

namespace quor {

// The name without its extension (the last "." of the file-name part and what follows).
String StripExtension(const String& FileName);
// The file-name part.
String StripPath(const String& Path);
// The parent directory with its trailing separator ("\" or "/"); "" when there is none.
// One trailing separator of `Path` is ignored: "C:\a\b\" and "C:\a\b" give "C:\a\".
String ParentDir(const String& Path);
// True for a drive root such as "c:\" (blanks around it ignored); "c:" is not one.
bool IsRootDir(const String& Dir);
// The drive index of "X:..." (A = 0 ... Z = 25; 0 when the first character is no letter), or -1
// when the second character is not ":".
int32_t ExtractDrive(const String& Path);
// Replaces directory names after the first separator by ".." from the left while the path is at
// least `MaxLength` long; the part before the first separator and the file-name part stay.
String AbridgeFilePath(const String& Path, int32_t MaxLength);
// The expanded path with every piece spelled as stored on disk (found ignoring ASCII case in a
// Windows-form name, exactly in an OS name). When a piece does not exist, or is hidden or a
// system entry, the expanded path is returned as it stands.
//
//   DOSToWinPath(u"C:\\TMP\\Report.TXT")   // "C:\\tmp\\report.txt" when so stored
String DOSToWinPath(const String& Path);
// True when every character is 8.3-compliant (digits, letters, ! # $ % & ' ( ) - . : @ \ ^ _ { }
// ~ and the grave accent); the empty path is.
bool IsFN83CompliantPath(const String& Path);
// True for a compliant path whose directory pieces hold at most 8 characters, whose name before
// its extension at most 8, and whose last piece at most 9 ("C:\DOS\COMMAND.COM" passes).
bool IsDOS83Path(const String& Path);
// Each of the characters "/<>?\|*:" replaced by `ReplaceChar`; a result "." or ".." becomes
// one or two replacement characters.
String ReplaceInvalidFileNameChars(const String& Name, Char ReplaceChar);
// True when the name holds none of "/<>?\|*:" and is neither "." nor ".." ("" is valid).
bool IsValidFileName(const String& Name);
// `Text` inserted before the first "." of the file-name part, or appended when it has none.
String InsertBeforeFileExt(const String& Text, const String& FileName);
// The name with `DefExt` (with or without its leading ".") added when it has no extension.
String EnsureDefaultFileExt(const String& FileName, const String& DefExt);
// Renames every entry matching `FileSpec` (wildcards allowed) to its upper- or lower-case name
// (ASCII letters), and descends into matching plain directories with the same pattern. Only
// entry names change; the directory part is used as found. A rename that fails, or whose new
// name is already taken by another entry, raises EInOutError (names changed until then stay).
void SetAllFilenameCase(const String& FileSpec, bool Upper);
// The full name of the first ordinary file matching `FileName` (wildcards allowed) in its
// directory or, depth first, below it; "" when there is none. A Windows-form name is upper-cased
// first (its directory part appears so in the result); an OS name is used as given. Each
// directory is searched once, so linked directory loops end.
String FileDetect(const String& FileName);
// True when `Dir` is a directory.
bool DirExists(const String& Dir);
// True when the directory holds no entry besides "." and ".." (hidden ones count); a missing
// directory counts as empty.
bool DirEmpty(const String& Dir);
// True when no file can be created in the directory. The probe file "$%$LO%$.$$$" is created
// exclusively and removed again (an existing file of that name is left alone); failing to
// remove it raises EInOutError.
bool DirIsReadOnly(const String& Dir);
// The system directory of this host: "/usr/lib".
String GetSystemDir();
// The Windows directory of this host: "/" (there is none; the root stands for it).
String GetWindowsDir();
// The temporary directory ($TMPDIR, else /tmp) with links resolved and a trailing "/"; "" when
// it does not exist.
String GetTempDir();
// The value of the environment variable `Name`, its name compared without regard to ASCII case
// (the last matching entry wins); "" when none.
String GetEnviroVar(const String& Name);
// A pronounceable password of `Length` characters (clamped to 4..14): consonant-vowel pairs
// and two digits at positions 7 and 8 (appended when shorter), drawn from the process-wide
// generator (reproducible for a RandSeed).
String InventPassword(int32_t Length);
// The same, then letters upper-cased at random when `MixedCase`, then characters replaced at
// random by digits or one of "_!$%#=" when `SpecialChars`.
String InventPassword(int32_t Length, bool MixedCase, bool SpecialChars);

}  // namespace quor

// Directory and file operations: copying a file or a tree with progress feedback and a
// process-wide abort switch, deleting files and trees, moving files to the trash, collecting and
// counting file names, the drives of this host and a file's three time stamps.
//
//   FileCopyFeedBk(u"/data/run.bin", u"/backup/", true, Progress);  // 0: into /backup/run.bin
//   CopyFileTree(u"/data/", u"/backup/data", false, nullptr);
//   DelDirTree(u"/tmp/old");                     // "" once the tree is gone
//   MoveToRecycleBin(u"/tmp/*.log");             // 3: into $XDG_DATA_HOME/Trash
//   CountFiles(u"C:\\data\\*.csv", true, nullptr);
//   DateTimeToFileTime(0)                        // 94353120000000000
//
// Safety: no operation follows a symbolic link out of the tree it works on. A tree copy
// recreates links as links, a tree deletion removes the link (never its target), a recursive
// scan lists a link but does not descend through it. A copy never truncates its source: a
// destination that is the source itself (under any name) is left alone.
//
// Names: a name in Windows form ("\" or a drive "X:") has "\" added where a directory name
// needs a separator, any other name "/" (quor/host/paths.hpp says how names reach the disk).
// Read-only files (owner may not write) are protected as on their original system: they are
// not deleted by DelDirTree or DeleteFiles and their dates are not set.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "quor/host/classes.hpp"
#include "quor/host/date_time.hpp"
#include "quor/host/string_list.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// Progress of one file copy: bytes copied so far and the file's size.
using TFileCopyFeedBack = void (*)(int64_t BytesCopied, int64_t SizeOfFile);
// Progress of a tree copy: the file copy's counts, the destination file and files started.
using TTreeCopyFeedBack = void (*)(int64_t BytesCopied, int64_t SizeOfCurrentFile, const String& NameOfCurrentFile,
                                   int32_t NrOfFilesCopiedSoFar);
// Called for each directory a scan enters, with the files found so far.
using TScanFilesFeedback = void (*)(const String& CurrentDir, int32_t Count);
// Progress types offered to callers (no function here takes them).
using TNumericFeedback = std::function<void(TObject* Sender, double num)>;
using TStringFeedback = std::function<void(TObject* Sender, const String& msg)>;

// Copies the file `Source` to `Dest` (a file name, or an existing directory that receives a
// file of the source's name) in blocks of 8192 bytes, calling `FeedBack` (may be nullptr) with
// (0, size) first, before each block with the bytes copied so far, and with the total at the
// end: a 20000-byte file gives (0,20000) (0,20000) (8192,20000) (16384,20000) (20000,20000).
// The destination gets the source's last-write date; a new one gets the source's permission
// bits less the umask, and with `CopyAttr` every destination gets them exactly (setuid, setgid
// and sticky bits included); either way it is writable for the owner, never read-only. Status: 0 done (also when the destination is the source itself,
// which is left untouched, and when AbortAnyFileCopying stopped the copy: the destination then
// holds the blocks copied so far and keeps its own date); -1 the source could not be opened
// for copying; -2 the destination could not be created (nothing was written); -3 a write
// failed; -4 a read failed. After a negative status errno holds the reason. A source that
// does not exist or is a directory raises EInOutError. The source is only ever read.
int32_t FileCopyFeedBk(const String& Source, const String& Dest, bool CopyAttr, TFileCopyFeedBack FeedBack);

// Copies the directory `SourceDir` with everything in it into `DestDir` (created with its
// parents), file by file through FileCopyFeedBk; `FeedBack` (may be nullptr) hears each file's
// progress with its destination name and the number of files started. Symbolic links are
// recreated as links, never followed. Failures of single files are skipped. Nothing is done
// when the names are equal ignoring case, or when `DestDir` is `SourceDir` or lies inside it
// (under any name): such a copy would never end. AbortAnyFileCopying stops it after the
// current file. Only one tree copy may run at a time.
void CopyFileTree(const String& SourceDir, const String& DestDir, bool CopyAttr, TTreeCopyFeedBack FeedBack);

// Stops the file or tree copy running now (from a feedback, another thread or a signal
// handler); the next copy clears the request.
void AbortAnyFileCopying();
// True when the last copy was stopped by AbortAnyFileCopying.
bool FileCopyAborted();

// Deletes the directory `Dir` with all its contents: "" on success (and for an empty name),
// otherwise the full name of the first entry that could not be deleted, which ends the walk
// (a read-only file, or the directory itself with its separator). A symbolic link is removed,
// never what it points to; `Dir` itself being a link removes just the link.
String DelDirTree(const String& Dir);

// Deletes the files matching `FileSpec` (wildcards allowed; directories, read-only files and
// names beginning with "." are skipped) and returns how many were deleted. A link is removed,
// not its target.
int32_t DeleteFiles(const String& FileSpec);

// Moves the files matching `FileSpec` (selected as DeleteFiles selects them) to the trash of
// the freedesktop.org desktops and returns how many were moved: into
// $XDG_DATA_HOME/Trash/files (default ~/.local/share/Trash) with a description
// info/NAME.trashinfo holding the percent-encoded original path and the deletion date; a name
// already in the trash gets a number ("a.2.txt"). A file on another file system goes to that
// file system's .Trash/$UID or .Trash-$UID, else it is copied to the home trash and removed.
int32_t MoveToRecycleBin(const String& FileSpec);

// Appends to `List` the files matching `FileSpec` (wildcards allowed), each as the directory
// part of the specification + the name as stored; with `Recursive` also those of every
// subdirectory (hidden ones and links to directories are not entered), files of a directory
// before its subdirectories. `FeedBack` (may be nullptr) is called for each directory entered
// with the count so far. A Windows-form specification is upper-cased first (it is resolved
// ignoring case); an OS name is used as given. Nothing happens when `List` is nullptr.
void ScanFilesToStrList(const String& FileSpec, bool Recursive, TStringList* List, TScanFilesFeedback FeedBack);
// The number of files ScanFilesToStrList would append.
int32_t CountFiles(const String& FileSpec, bool Recursive, TScanFilesFeedback FeedBack);

// Refills `List` with the drives of this host: "C:", the root file system.
void BuildDriveList(TStringList* List);
// The type of drive `Drive` (0 = A, 2 = C): 3 fixed for C:, 1 no root directory for other
// letters, 0 for a number above 25.
int32_t GetDiskDriveType(uint8_t Drive);
// True when nothing can be written to the drive: C: when the root file system is mounted
// read-only; every other drive (it does not exist).
bool DiskIsReadOnly(uint8_t Drive);
// The free bytes of the drive that the program may use, or -1 when it does not exist.
double DiskFreeExtended(uint8_t Drive);

// The creation (birth, else last change), last-access and last-write times of a file or
// directory in UTC: 0, or -1 when it does not exist (the three values are then unchanged).
int32_t GetFileDates(const String& FileName, TDateTime& Creation, TDateTime& LastAccess, TDateTime& LastWrite);
// Sets the time stamps; a value of exactly 0 leaves that stamp unchanged and the creation time
// cannot be set on this host. -1 when the entry does not exist or is a read-only file, else 0.
int32_t SetFileDates(const String& FileName, TDateTime Creation, TDateTime LastAccess, TDateTime LastWrite);

// A file time (100-nanosecond intervals since 1601-01-01) as a TDateTime: (t -
// 94353120000000000) / 864000000000.
TDateTime FileTimeToDateTime(uint64_t FileTime);
// The file time of a TDateTime, rounded to the nearest (halves to even); dates before
// 1601-01-01 give 0, dates beyond the range the largest file time.
uint64_t DateTimeToFileTime(TDateTime DateTime);

namespace internal {

// What a tree copy did: files copied, their bytes, and the files that failed with status.
struct TreeCopyReport {
  int32_t Files = 0;
  int64_t Bytes = 0;
  std::vector<std::pair<String, int32_t>> Failed;  // destination name, FileCopyFeedBk status
  bool Refused = false;  // the destination is the source or lies inside it
};
// CopyFileTree that reports what it did.
TreeCopyReport CopyFileTreeReport(const String& SourceDir, const String& DestDir, bool CopyAttr,
                                  TTreeCopyFeedBack FeedBack);

}  // namespace internal

}  // namespace quor

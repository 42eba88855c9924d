// Directory search with attribute masks: FindFirst / FindNext / FindClose over the entries of
// one directory whose names match a pattern with the wildcards "*" and "?".
//
//   TSearchRec f;
//   for (int32_t r = FindFirst(u"C:\\data\\*.csv", faAnyFile, f); r == 0; r = FindNext(f))
//     use(f.Name, f.Size, f.Attr);          // "Run1.CSV", 1234, faArchive
//   FindClose(f);
//
// The search names a directory part and a pattern: the text up to and including the last "/"
// (in a Windows-form name also the last "\" or ":") and the rest. The directory part is
// translated like every library name (paths.hpp); the entry names returned are OS names in the
// library's form (PathFromOS), so each can be opened, renamed and deleted again.
//
// Attributes of an entry: faDirectory for directories; faReadOnly for files its owner may not
// write (never for directories); faHidden for names beginning with "." other than "." and
// ".."; faSysFile for devices, sockets and pipes; faArchive for regular files. An entry with
// the hidden, system or directory attribute is returned only when the search mask holds that
// attribute; other entries are always returned. Symbolic links are described by their target
// (a dangling link as a regular file).
//
// Matching: a pattern with "*" or "?" is compared with every entry, letters matched without
// regard to ASCII case; "*" stands for any run of characters and "*.*" for every name ("." and
// ".." included, as in any listing). A pattern without wildcards names one entry: in an OS name
// exactly as written, in a Windows-form name also resolved ignoring case.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "quor/host/date_time.hpp"
#include "quor/host/strings.hpp"

namespace quor {

// Attribute bits of directory entries.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faVolumeID = 0x08;  // never set here: there are no volume labels
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;

namespace internal {
struct SearchState;
}

// One entry found, and the state of the search that found it.
struct TSearchRec {
  TSearchRec();
  ~TSearchRec();
  TSearchRec(TSearchRec&&) noexcept;
  TSearchRec& operator=(TSearchRec&&) noexcept;

  String Name;           // the entry's name as stored on disk
  int64_t Size = 0;      // bytes (0 for directories)
  int32_t Attr = 0;      // fa... bits
  TDateTime TimeStamp = 0;  // last write, local time
  int32_t ExcludeAttr = 0;  // hidden, system and directory bits the mask leaves out

  std::unique_ptr<internal::SearchState> FindHandle;
};

// Starts a search for `Path` (directory part and pattern) admitting the attributes in `Attr`:
// 0 with the first entry in `F`, or an errno value (ENOENT when nothing matches, or the
// reason the directory cannot be read). An earlier search held by `F` is closed first.
int32_t FindFirst(const String& Path, int32_t Attr, TSearchRec& F);
// The next entry: 0, or ENOENT when the search is done.
int32_t FindNext(TSearchRec& F);
// Ends the search and releases what it holds; harmless when no search is open.
void FindClose(TSearchRec& F);

// True when `Name` matches the pattern `Mask` ("*" any run, "?" one character, ASCII letters
// without regard to case; "*.*" every name).
//
//   MatchesMask(u"Run1.CSV", u"*.csv")   // true
//   MatchesMask(u"README", u"*.*")       // true
bool MatchesMask(std::u16string_view Name, std::u16string_view Mask);

namespace internal {

// Position after the directory part of the library name `Name` (0 when it has none): after the
// last "/", and in a Windows-form name also after the last "\" or ":".
size_t DirPartLength(std::u16string_view Name);

// The attribute bits for an entry called `name` with the stat mode and owner-write bit given.
int32_t AttributesOf(std::string_view name, unsigned mode);

}  // namespace internal

}  // namespace quor

// The registry store: two tables in one SQLite database.
//
//   keys(id, parent, name, fold)  one row per key; the roots are the rows whose id is their HKEY
//                                  value (parent 0); `fold` is the upper-cased name, unique
//                                  among siblings
//   vals(seq, key, name, fold, type, data)  one row per value; `data` is TEXT for the string
//                                  types, INTEGER for REG_DWORD, BLOB for every other type
//
// Ids only grow (AUTOINCREMENT), so ordering by id lists in the order of creation, and a key
// handle never comes to stand for another key after a delete. Every change runs in a
// BEGIN IMMEDIATE transaction and every multi-statement read in one snapshot; the database is
// in WAL mode with a busy timeout.
#include "quor/host/registry.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace quor {

namespace {

constexpr int kBusyTimeoutMs = 15000;
constexpr int kSchemaVersion = 1;
constexpr int kCheckpointFrames = 256;  // pages in the log before a write checkpoints it

struct RootName {
  HKEY key;
  const char16_t* abbreviation;
  const char16_t* name;
};
constexpr RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, u"HKCR", u"HKEY_CLASSES_ROOT"},
    {HKEY_CURRENT_USER, u"HKCU", u"HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, u"HKLM", u"HKEY_LOCAL_MACHINE"},
    {HKEY_USERS, u"HKU", u"HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, u"HKCC", u"HKEY_CURRENT_CONFIG"},
};

bool IsRoot(int64_t id) {
  for (const RootName& r : kRoots) {
    if (int64_t(r.key) == id) return true;
  }
  return false;
}

// The comparison form of a key or value name.
std::string Fold(const String& name) { return internal::ToWtf8(AnsiUpperCase(name)); }

String Quoted(const String& name) { return u"'" + name + u"'"; }

// The path parts of a key name; empty parts are dropped.
std::vector<String> SplitKey(const String& key) {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find(u'\\', start);
    if (end == String::npos) end = key.size();
    if (end > start) parts.push_back(key.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Creates the directories above `file` (mode 0700), ignoring those that exist.
void MakeParents(const std::string& file) {
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string dir = file.substr(0, slash);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;  // open reports the failure
  }
}

}  // namespace

String RootKeyName(HKEY Root, bool Abbreviated) {
  for (const RootName& r : kRoots) {
    if (r.key == Root) return Abbreviated ? r.abbreviation : r.name;
  }
  return String();
}

HKEY RootKeyFromName(const String& Name) {
  for (const RootName& r : kRoots) {
    if (SameText(Name, r.abbreviation) || SameText(Name, r.name)) return r.key;
  }
  return 0;
}

// A prepared statement that raises ERegistryException on any failure.
class RegStatement {
 public:
  RegStatement(sqlite3* db, const char* sql, const std::string& file) : db_(db), file_(file) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
  }
  ~RegStatement() { sqlite3_finalize(stmt_); }
  RegStatement(const RegStatement&) = delete;
  RegStatement& operator=(const RegStatement&) = delete;

  RegStatement& Bind(int i, int64_t v) { return Check(sqlite3_bind_int64(stmt_, i, v)); }
  RegStatement& Bind(int i, const std::string& v) {
    return Check(sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
  }
  RegStatement& BindBlob(int i, const std::vector<uint8_t>& v) {
    // An empty blob must stay a blob: binding a null pointer would store NULL.
    return Check(v.empty() ? sqlite3_bind_zeroblob(stmt_, i, 0)
                           : sqlite3_bind_blob(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT));
  }
  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p == nullptr ? std::string() : std::string(p, size_t(sqlite3_column_bytes(stmt_, col)));
  }
  std::vector<uint8_t> Blob(int col) const {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
    return p == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(p, p + sqlite3_column_bytes(stmt_, col));
  }

 private:
  RegStatement& Check(int rc) {
    if (rc != SQLITE_OK) Fail();
    return *this;
  }
  [[noreturn]] void Fail() const {
    throw ERegistryException(FromUtf8("Registry store " + file_ + ": " + sqlite3_errmsg(db_)));
  }

  sqlite3* db_;
  const std::string& file_;
  sqlite3_stmt* stmt_ = nullptr;
};

struct TRegistry::Value {
  uint32_t type = REG_NONE;
  String text;                // REG_SZ, REG_EXPAND_SZ
  int64_t number = 0;         // REG_DWORD
  std::vector<uint8_t> blob;  // every other type
  bool IsText() const { return type == REG_SZ || type == REG_EXPAND_SZ; }
};

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}
TRegistry::TRegistry(uint32_t AAccess) : TRegistry(AAccess, DefaultFileName()) {}
TRegistry::TRegistry(uint32_t AAccess, std::string FileName) : file_(std::move(FileName)), access_(AAccess) {}

TRegistry::~TRegistry() { sqlite3_close_v2(db_); }

std::string TRegistry::DefaultFileName() {
  const char* own = std::getenv("QUOR_REGISTRY");
  if (own != nullptr && *own != 0) return own;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return std::string(config) + "/quor/registry.db";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.config/quor/registry.db";
}

void TRegistry::Fail(const char* what) const {
  throw ERegistryException(FromUtf8("Registry store " + file_ + ": " + what));
}

// Runs `body` in one read snapshot; without a store file it returns the empty result.
template <typename F>
auto TRegistry::Read(F&& body) {
  using R = decltype(body());
  if (!Connect(false)) return R();
  RegStatement(db_, "BEGIN", file_).Step();
  try {
    if constexpr (std::is_void_v<R>) {
      body();
      RegStatement(db_, "COMMIT", file_).Step();
    } else {
      R result = body();
      RegStatement(db_, "COMMIT", file_).Step();
      return result;
    }
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Runs `body` as one write transaction (creating the store when `create`, else returning the
// empty result when there is none). `what` names the failure of a denied write.
template <typename F>
auto TRegistry::Write(const String& what, bool create, F&& body) {
  using R = decltype(body());
  if (!Connect(create)) return R();
  RegStatement(db_, "BEGIN IMMEDIATE", file_).Step();
  try {
    if constexpr (std::is_void_v<R>) {
      body();
      Commit();
    } else {
      R result = body();
      Commit();
      return result;
    }
  } catch (const ERegistryException&) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw ERegistryException(what);
  }
}

// Opens the database and lays out its tables when they are missing. Without `create`, a store
// file that does not exist is left uncreated and false returned.
bool TRegistry::Connect(bool create) {
  if (db_ != nullptr) return true;
  struct stat st {};
  if (!create && ::stat(file_.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  if (file_.empty()) Fail("no file name");
  if (create) MakeParents(file_);
  // A write-protected file opens read-only: reads work, writes raise.
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close_v2(db_);
    db_ = nullptr;
    Fail(why.c_str());
  }
  try {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    // The last connection to close copies the log into the database and removes it, so a
    // store at rest is the one file. While connections overlap, a write that leaves the log
    // long checkpoints and truncates it (see Commit): steady readers must not let it grow.
    sqlite3_wal_hook(
        db_, [](void* frames, sqlite3*, const char*, int n) { *static_cast<int*>(frames) = n; return SQLITE_OK; },
        &wal_frames_);
    // WAL: readers never block the writer. synchronous=NORMAL: a commit that returned survives
    // the death of the process (it is in the log); a power cut can undo the last commits but
    // never corrupts the store. FULL would sync the disk at every commit, ten times the cost.
    RegStatement(db_, "PRAGMA journal_mode=WAL", file_).Step();
    RegStatement(db_, "PRAGMA synchronous=NORMAL", file_).Step();
    int64_t have = 0;
    {  // the statement must be finished before the write below, or its read lock would stay
      RegStatement version(db_, "PRAGMA user_version", file_);
      have = version.Step() ? version.Int(0) : 0;
    }
    if (have > kSchemaVersion) Fail("written by a newer version of quor");
    if (have < kSchemaVersion) {
      Write(u"", true, [&] {
        RegStatement again(db_, "PRAGMA user_version", file_);
        if (again.Step() && again.Int(0) == kSchemaVersion) return;  // another process was first
        RegStatement(db_,
                     "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " parent INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL, UNIQUE(parent, fold))",
                     file_).Step();
        RegStatement(db_,
                     "CREATE TABLE IF NOT EXISTS vals(seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " key INTEGER NOT NULL, name TEXT NOT NULL, fold TEXT NOT NULL, type INTEGER NOT NULL,"
                     " data, UNIQUE(key, fold))",
                     file_).Step();
        for (const RootName& r : kRoots) {
          const std::string name = ToUtf8(r.name);
          RegStatement(db_, "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES(?, 0, ?, ?)", file_)
              .Bind(1, int64_t(r.key)).Bind(2, name).Bind(3, name).Step();
        }
        RegStatement(db_, "PRAGMA user_version=1", file_).Step();
      });
    }
  } catch (...) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
  return true;
}

// Commits the write transaction; then, when the log has grown long, copies it into the
// database and empties it (waiting for readers as for a busy store; a checkpoint that cannot
// finish now is retried after a later write).
void TRegistry::Commit() {
  RegStatement(db_, "COMMIT", file_).Step();
  if (wal_frames_ >= kCheckpointFrames) {
    wal_frames_ = 0;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  }
}

bool TRegistry::CanWrite(bool relative) const {
  if ((access_ & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) == 0) return false;
  return !(relative && key_ != 0 && !key_writable_);
}

// The row of the open key, else of the root (0 for a root that has no store).
int64_t TRegistry::Node() const {
  if (key_ != 0) return key_;
  return IsRoot(int64_t(root_)) ? int64_t(root_) : 0;
}

// The row of `key`, created with its missing parents when `create`; 0 when it does not exist.
// Stores its path below the root in `*path`. Call inside a transaction.
int64_t TRegistry::Resolve(const String& key, bool create, String* path) {
  const bool relative = key.empty() || key[0] != u'\\';
  int64_t id = relative ? Node() : (IsRoot(int64_t(root_)) ? int64_t(root_) : 0);
  if (id == 0) return 0;
  if (relative && key_ != 0) {  // the open key may have gone since it was opened
    RegStatement alive(db_, "SELECT 1 FROM keys WHERE id = ?", file_);
    if (!alive.Bind(1, id).Step()) return 0;
  }
  String joined = relative && key_ != 0 ? path_ : String();
  for (const String& part : SplitKey(key)) {
    const std::string fold = Fold(part);
    String name = part;
    RegStatement find(db_, "SELECT id, name FROM keys WHERE parent = ? AND fold = ?", file_);
    if (find.Bind(1, id).Bind(2, fold).Step()) {
      id = find.Int(0);
      name = internal::FromWtf8(find.Text(1));  // the path shows the names as created
    } else if (create) {
      RegStatement(db_, "INSERT INTO keys(parent, name, fold) VALUES(?, ?, ?)", file_)
          .Bind(1, id).Bind(2, internal::ToWtf8(part)).Bind(3, fold).Step();
      id = sqlite3_last_insert_rowid(db_);
    } else {
      return 0;
    }
    if (!joined.empty()) joined += u'\\';
    joined += name;
  }
  if (path != nullptr) *path = joined;
  return id;
}

void TRegistry::SetRootKey(HKEY Value) {
  CloseKey();
  root_ = Value;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  String path;
  int64_t id = Read([&] { return Resolve(Key, false, &path); });
  if (id == 0 && CanCreate) {
    const bool relative = Key.empty() || Key[0] != u'\\';
    if (!CanWrite(relative)) return false;
    id = Write(u"Failed to create key " + Key, true, [&] { return Resolve(Key, true, &path); });
  }
  if (id == 0) return false;
  key_ = id;
  path_ = path;
  key_writable_ = (access_ & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  if (!OpenKey(Key, false)) return false;
  key_writable_ = false;
  return true;
}

void TRegistry::CloseKey() {
  key_ = 0;
  path_.clear();
  key_writable_ = true;
}

bool TRegistry::CreateKey(const String& Key) {
  const String what = u"Failed to create key " + Key;
  if (!CanWrite(Key.empty() || Key[0] != u'\\')) throw ERegistryException(what);
  const int64_t id = Write(what, true, [&] { return Resolve(Key, true, nullptr); });
  if (id == 0) throw ERegistryException(what);
  return true;
}

bool TRegistry::DeleteKey(const String& Key) {
  if (!CanWrite(Key.empty() || Key[0] != u'\\')) return false;
  const bool deleted = Write(u"Failed to delete key " + Key, false, [&] {
    const int64_t id = Resolve(Key, false, nullptr);
    if (id == 0 || IsRoot(id)) return false;
    static constexpr const char* kTree =
        "WITH RECURSIVE tree(id) AS (SELECT ? UNION ALL SELECT k.id FROM keys k JOIN tree t ON k.parent = t.id) ";
    RegStatement(db_, (std::string(kTree) + "DELETE FROM vals WHERE key IN tree").c_str(), file_).Bind(1, id).Step();
    RegStatement(db_, (std::string(kTree) + "DELETE FROM keys WHERE id IN tree").c_str(), file_).Bind(1, id).Step();
    return true;
  });
  if (deleted && key_ != 0 && !Read([&] { return RegStatement(db_, "SELECT 1 FROM keys WHERE id = ?", file_).Bind(1, key_).Step(); })) {
    CloseKey();  // the open key was inside the deleted tree
  }
  return deleted;
}

bool TRegistry::KeyExists(const String& Key) {
  return Read([&] { return Resolve(Key, false, nullptr) != 0; });
}

bool TRegistry::HasSubKeys() {
  return Read([&] { return RegStatement(db_, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1", file_).Bind(1, Node()).Step(); });
}

void TRegistry::ListNames(TStringList* strings, bool keys) {
  if (strings == nullptr) return;
  strings->Clear();
  Read([&] {
    RegStatement list(db_, keys ? "SELECT name FROM keys WHERE parent = ? ORDER BY id" : "SELECT name FROM vals WHERE key = ? ORDER BY seq",
                      file_);
    list.Bind(1, Node());
    while (list.Step()) strings->Add(internal::FromWtf8(list.Text(0)));
  });
}

void TRegistry::GetKeyNames(TStringList* Strings) { ListNames(Strings, true); }
void TRegistry::GetValueNames(TStringList* Strings) { ListNames(Strings, false); }

// Reads the value `name` of the open key (or root) into `v`; call inside a transaction.
bool TRegistry::Find(const String& name, Value& v) {
  RegStatement find(db_, "SELECT type, data FROM vals WHERE key = ? AND fold = ?", file_);
  if (!find.Bind(1, Node()).Bind(2, Fold(name)).Step()) return false;
  v.type = uint32_t(find.Int(0));
  if (v.IsText()) {
    v.text = internal::FromWtf8(find.Text(1));
  } else if (v.type == REG_DWORD) {
    v.number = find.Int(1);
  } else {
    v.blob = find.Blob(1);
  }
  return true;
}

bool TRegistry::ValueExists(const String& Name) {
  Value v;
  return Read([&] { return Find(Name, v); });
}

bool TRegistry::DeleteValue(const String& Name) {
  if (!CanWrite(true)) return false;
  return Write(u"Failed to delete value " + Quoted(Name), false, [&] {
    RegStatement(db_, "DELETE FROM vals WHERE key = ? AND fold = ?", file_).Bind(1, Node()).Bind(2, Fold(Name)).Step();
    return sqlite3_changes(db_) > 0;
  });
}

bool TRegistry::GetDataInfo(const String& Name, TRegDataInfo& Info) {
  Info = TRegDataInfo();
  Value v;
  if (!Read([&] { return Find(Name, v); })) return false;
  switch (v.type) {
    case REG_SZ: Info.RegData = rdString; break;
    case REG_EXPAND_SZ: Info.RegData = rdExpandString; break;
    case REG_DWORD: Info.RegData = rdInteger; break;
    case REG_BINARY: Info.RegData = rdBinary; break;
    default: Info.RegData = rdUnknown; break;
  }
  Info.DataSize = v.IsText() ? int32_t(2 * (v.text.size() + 1)) : v.type == REG_DWORD ? 4 : int32_t(v.blob.size());
  return true;
}

TRegDataType TRegistry::GetDataType(const String& Name) {
  TRegDataInfo info;
  GetDataInfo(Name, info);
  return info.RegData;
}

int32_t TRegistry::GetDataSize(const String& Name) {
  TRegDataInfo info;
  return GetDataInfo(Name, info) ? info.DataSize : -1;
}

String TRegistry::ReadString(const String& Name) {
  Value v;
  if (!Read([&] { return Find(Name, v); })) return String();
  if (!v.IsText()) throw ERegistryException(u"Invalid data type for " + Quoted(Name));
  return v.text;
}

int32_t TRegistry::ReadInteger(const String& Name) {
  Value v;
  if (!Read([&] { return Find(Name, v); })) throw ERegistryException(u"Failed to get data for " + Quoted(Name));
  if (v.type != REG_DWORD) throw ERegistryException(u"Invalid data type for " + Quoted(Name));
  return int32_t(v.number);
}

bool TRegistry::ReadBool(const String& Name) { return ReadInteger(Name) != 0; }

std::vector<uint8_t> TRegistry::ReadBinaryData(const String& Name) {
  Value v;
  if (!Read([&] { return Find(Name, v); })) throw ERegistryException(u"Failed to get data for " + Quoted(Name));
  if (v.type != REG_BINARY) throw ERegistryException(u"Invalid data type for " + Quoted(Name));
  return v.blob;
}

bool TRegistry::ReadRawData(const String& Name, uint32_t& RegType, std::vector<uint8_t>& Data) {
  Value v;
  Data.clear();
  RegType = REG_NONE;
  if (!Read([&] { return Find(Name, v); })) return false;
  RegType = v.type;
  if (v.IsText()) {
    for (Char c : v.text) {
      Data.push_back(uint8_t(c & 0xFF));
      Data.push_back(uint8_t(c >> 8));
    }
    Data.insert(Data.end(), {0, 0});
  } else if (v.type == REG_DWORD) {
    for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(uint32_t(v.number) >> (8 * i)));
  } else {
    Data = std::move(v.blob);
  }
  return true;
}

// Creates or replaces the value `name` of the open key (or root).
void TRegistry::Put(const String& name, const Value& v) {
  const String what = u"Failed to set data for " + Quoted(name);
  if (!CanWrite(true) || Node() == 0) throw ERegistryException(what);
  Write(what, true, [&] {
    if (key_ != 0 && !RegStatement(db_, "SELECT 1 FROM keys WHERE id = ?", file_).Bind(1, key_).Step()) {
      throw ERegistryException(what + u": the key was deleted");
    }
    RegStatement put(db_,
                     "INSERT INTO vals(key, name, fold, type, data) VALUES(?, ?, ?, ?, ?)"
                     " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
                     file_);
    put.Bind(1, Node()).Bind(2, internal::ToWtf8(name)).Bind(3, Fold(name)).Bind(4, int64_t(v.type));
    if (v.IsText()) {
      put.Bind(5, internal::ToWtf8(v.text));
    } else if (v.type == REG_DWORD) {
      put.Bind(5, v.number);
    } else {
      put.BindBlob(5, v.blob);
    }
    put.Step();
  });
}

void TRegistry::WriteString(const String& Name, const String& Text) {
  Value v;
  v.type = REG_SZ;
  v.text = Text;
  Put(Name, v);
}

void TRegistry::WriteExpandString(const String& Name, const String& Text) {
  Value v;
  v.type = REG_EXPAND_SZ;
  v.text = Text;
  Put(Name, v);
}

void TRegistry::WriteInteger(const String& Name, int32_t Number) {
  Value v;
  v.type = REG_DWORD;
  v.number = Number;
  Put(Name, v);
}

void TRegistry::WriteBool(const String& Name, bool Flag) { WriteInteger(Name, Flag ? 1 : 0); }

void TRegistry::WriteBinaryData(const String& Name, const std::vector<uint8_t>& Data) {
  WriteRawData(Name, REG_BINARY, Data);
}

void TRegistry::WriteRawData(const String& Name, uint32_t RegType, const std::vector<uint8_t>& Data) {
  if (RegType == REG_SZ || RegType == REG_EXPAND_SZ || RegType == REG_DWORD) {
    throw ERegistryException(u"Invalid data type for " + Quoted(Name));
  }
  Value v;
  v.type = RegType;
  v.blob = Data;
  Put(Name, v);
}

}  // namespace quor

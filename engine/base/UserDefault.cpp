/*
 * Stores typed values as text in an SQLite table and tries to carry on when the file turns out to
 * be damaged. Getters go through readText and changes through runKeyStatement, both using prepared
 * statements that threads share under _mutex. When a statement reports damage, the readable rows
 * are salvaged, the file is renamed, a new store is opened and the statement runs once more.
 * Recovery replaces the connection and its statements, so a pointer to either must not be held
 * across it. An empty _filePath marks a store in memory.
 */
#include "engine/base/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kFileName = "UserDefault.sqlite";

constexpr engine::OperationLog logLine("engine");

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

template <typename T>
std::string numberText(T value) {
  char buf[64];
  // to_chars ignores the locale, so the decimal mark is always a point, and the int, float and
  // double texts fit well within the buffer. It writes no terminator, hence the string ends at
  // res.ptr.
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

// The leading number of `text` (after blanks and a '+'); false when there is none or it
// does not fit.
template <typename T>
bool readNumber(const std::string& text, T& out) {
  const char* b = text.c_str();
  const char* e = b + text.size();
  while (b < e && (*b == ' ' || *b == '\t')) ++b;
  // from_chars does not accept a leading plus.
  if (b < e && *b == '+') ++b;
  T value{};
  // Parsing stops at the first character that does not fit: "12abc" gives 12, and "3.7" read as
  // int gives 3. A number too large for T is an error, and `out` then stays untouched.
  auto res = std::from_chars(b, e, value);
  if (res.ec != std::errc() || res.ptr == b) return false;
  out = value;
  return true;
}

std::mutex gInstanceMutex;
UserDefault* gInstance = nullptr;

}  // namespace

UserDefault* UserDefault::getInstance() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  // The name is appended without a separator, so the writable path must end in one.
  if (!gInstance) gInstance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
  return gInstance;
}

void UserDefault::destroyInstance() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  delete gInstance;
  gInstance = nullptr;
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {
  struct stat st {};
  // SQLite opens a zero-length file as a new, empty database without complaint, so this log line
  // is the only sign of it.
  if (::stat(_filePath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
    logLine("UserDefault", "store " + _filePath + " is an empty file; starting empty");
  std::string error;
  OpenResult result = openDatabase(_filePath, error);
  // Only a file shown to be damaged is set aside: a locked or unreadable one is left
  // alone, so a passing fault never costs the player their progress.
  if (result == OpenResult::Damaged && recoverFromDamage(error)) return;
  if (result == OpenResult::Ok) return;
  // Nothing on disk can be used: keep the game running on a store that lasts this run.
  log(LogPriority::Warn, "engine", "UserDefault: cannot open %s (%s); values last only this run", _filePath.c_str(),
      error.c_str());
  // Cleared once the message has used it; from here getFilePath answers "" and flush does nothing.
  _filePath.clear();
  if (openDatabase(":memory:", error) != OpenResult::Ok) logLine("UserDefault", "no store at all: " + error);
}

UserDefault::~UserDefault() { closeDatabase(); }

UserDefault::OpenResult UserDefault::openDatabase(const std::string& path, std::string& error) {
  closeDatabase();
  int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  // Damage is what SQLite reports as such; anything else (locks, permissions) is not.
  auto failed = [&](const char* step, bool damagedWhatever = false) {
    // An open that fails for lack of memory may leave no connection, and then only `rc` tells the
    // cause. Otherwise code and message belong to the connection and are copied before it is
    // closed.
    int code = _db ? sqlite3_errcode(_db) : rc;
    bool damaged = damagedWhatever || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    error = std::string(step) + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
    closeDatabase();
    return damaged ? OpenResult::Damaged : OpenResult::Failed;
  };
  if (rc != SQLITE_OK) return failed("open");
  sqlite3_busy_timeout(_db, 2000);
  // FULL makes each commit durable across a power cut too, not only across a crash.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";
  // An existing table is left as it is, even one with other columns; the prepare step below finds
  // that out.
  if (sqlite3_exec(_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return failed("setup");
  // A file can open and still be damaged inside; check its pages before trusting it.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return failed("check");
  std::string verdict;
  if (sqlite3_step(check) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(check, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
  }
  // closeDatabase knows just the member statements, so this one must be finalized before the
  // returns below.
  sqlite3_finalize(check);
  if (verdict.empty()) return failed("check");
  if (verdict != "ok") {
    error = "check: " + verdict;
    closeDatabase();
    return OpenResult::Damaged;
  }
  // A table of another shape means the file is not this store.
  if (sqlite3_prepare_v2(_db, "SELECT value FROM data WHERE key = ?1", -1, &_select, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(_db,
                         "INSERT INTO data(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, &_upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(_db, "DELETE FROM data WHERE key = ?1", -1, &_delete, nullptr) != SQLITE_OK)
    return failed("prepare", sqlite3_errcode(_db) == SQLITE_ERROR);
  return OpenResult::Ok;
}

void UserDefault::closeDatabase() {
  // Statements go first: sqlite3_close_v2 keeps a connection, and its open file, alive until the
  // last one is finalized. SQLite accepts null here, so a repeated call does nothing.
  sqlite3_finalize(_select);
  sqlite3_finalize(_upsert);
  sqlite3_finalize(_delete);
  // Null statements end the loops in readText and runKeyStatement when no store is open.
  _select = _upsert = _delete = nullptr;
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

std::string UserDefault::setAside() {
  std::string target = _filePath + ".damaged";
  // Earlier copies are kept: .damaged is tried first, then .damaged2, .damaged3 and so on.
  for (int n = 2; fileExists(target); ++n) target = _filePath + ".damaged" + std::to_string(n);
  if (std::rename(_filePath.c_str(), target.c_str()) != 0) return "";
  // The journal belongs to the damaged file; replaying it into a fresh one would be wrong.
  for (const char* side : {"-wal", "-shm"}) {
    // SQLite finds a journal by database name plus suffix, so the renamed pair still belongs
    // together.
    std::string from = _filePath + side;
    if (fileExists(from)) std::rename(from.c_str(), (target + side).c_str());
  }
  return target;
}

// Every row of the damaged file that can still be read: the table is walked by row id from
// both ends, so one bad page costs only the rows on it. The key index is not used, since
// damage there is what the open check cannot see.
std::map<std::string, std::string> UserDefault::salvageRows(const std::string& path) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    for (const char* order : {"ASC", "DESC"}) {
      std::string sql = std::string("SELECT key, value FROM data NOT INDEXED ORDER BY rowid ") + order;
      sqlite3_stmt* scan = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &scan, nullptr) != SQLITE_OK) break;
      // Ends on an error as well as after the last row. With row ids 1 to 10 and a bad page
      // holding 4 to 6, the ascending pass yields 1 to 3 and the descending one 10 to 7.
      while (sqlite3_step(scan) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(scan, 0);
        const unsigned char* value = sqlite3_column_text(scan, 1);
        if (!key || !value) continue;
        // emplace ignores a key already present, so the second pass adds just what the first did
        // not reach. Passing byte counts keeps text with a zero byte inside whole.
        rows.emplace(std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(scan, 0))),
                     std::string(reinterpret_cast<const char*>(value),
                                 static_cast<size_t>(sqlite3_column_bytes(scan, 1))));
      }
      sqlite3_finalize(scan);
    }
  }
  sqlite3_close_v2(db);
  return rows;
}

// Order matters: the connection is closed so the file can be moved, the rows are read while it has
// its old name, and only then is that name freed for a new store. Except in the constructor, the
// caller holds _mutex.
bool UserDefault::recoverFromDamage(const std::string& reason) {
  closeDatabase();
  std::map<std::string, std::string> rows = salvageRows(_filePath);
  std::string target = setAside();
  std::string error;
  if (target.empty() || openDatabase(_filePath, error) != OpenResult::Ok) {
    // The damaged file stays where it is; keep what could be read in a store for this run.
    log(LogPriority::Warn, "engine", "UserDefault: damaged store %s (%s) cannot be set aside; values last only this run",
        _filePath.c_str(), reason.c_str());
    _filePath.clear();
    if (openDatabase(":memory:", error) != OpenResult::Ok) return false;
  } else {
    log(LogPriority::Warn, "engine", "UserDefault: damaged store %s (%s) set aside as %s; kept %zu keys",
        _filePath.c_str(), reason.c_str(), target.c_str(), rows.size());
  }
  // One transaction for all rows; committed singly, each would wait for its own sync to disk.
  sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
  for (const auto& [key, value] : rows) {
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(_upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_step(_upsert);
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
  }
  sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
  return true;
}

bool UserDefault::isDamage(int code) {
  // Extended codes carry the primary one in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool UserDefault::readText(const std::string& key, std::string& out) {
  std::lock_guard<std::mutex> lock(_mutex);
  // The second attempt runs only after a recovery, and `_select` is read afresh because recovery
  // has replaced it.
  for (int attempt = 0; attempt < 2 && _select; ++attempt) {
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_select);
    bool found = rc == SQLITE_ROW;
    if (found) {
      const unsigned char* text = sqlite3_column_text(_select, 0);
      // Copied before the reset, which invalidates SQLite's text pointer.
      out.assign(text ? reinterpret_cast<const char*>(text) : "",
                 static_cast<size_t>(sqlite3_column_bytes(_select, 0)));
    }
    std::string error = sqlite3_errmsg(_db);
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    // SQLITE_DONE means the key is missing, which is no error and is not logged.
    if (found || rc == SQLITE_DONE) return found;
    logLine("UserDefault", "cannot read \"" + key + "\": " + error);
    if (attempt > 0 || !isDamage(rc) || !recoverFromDamage("read: " + error)) return false;
  }
  return false;
}

// Takes a pointer to the member, not the statement itself, so that a retry picks up the one
// recovery has prepared; the old one is finalized by then. The caller holds _mutex, and `value` is
// null when the SQL has only a key.
bool UserDefault::runKeyStatement(sqlite3_stmt* UserDefault::*statement, const char* what, const std::string& key,
                                  const std::string* value) {
  for (int attempt = 0; attempt < 2 && this->*statement; ++attempt) {
    sqlite3_stmt* st = this->*statement;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_text(st, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    std::string error = sqlite3_errmsg(_db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE) return true;
    logLine("UserDefault", std::string("cannot ") + what + " \"" + key + "\": " + error);
    if (attempt > 0 || !isDamage(rc) || !recoverFromDamage(std::string(what) + ": " + error)) return false;
  }
  return false;
}

void UserDefault::writeText(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(_mutex);
  runKeyStatement(&UserDefault::_upsert, "store", key, &value);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
  std::string text;
  if (!readText(key, text)) return defaultValue;
  if (text == "true") return true;
  if (text == "false") return false;
  // Stored numbers work as bools: "0" is false, "2" is true, "yes" gives the default. The reverse
  // fails: "true" read as an integer gives the default.
  double number = 0;
  return readNumber(text, number) ? number != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
  std::string text;
  int value = defaultValue;
  if (readText(key, text) && !readNumber(text, value)) value = defaultValue;
  return value;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
  std::string text;
  float value = defaultValue;
  if (readText(key, text) && !readNumber(text, value)) value = defaultValue;
  return value;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
  std::string text;
  double value = defaultValue;
  if (readText(key, text) && !readNumber(text, value)) value = defaultValue;
  return value;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
  std::string text;
  return readText(key, text) ? text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { writeText(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { writeText(key, numberText(value)); }
// Formatted as a float, 0.1f is stored as "0.1"; widened to double first it would be
// "0.10000000149011612".
void UserDefault::setFloatForKey(const std::string& key, float value) { writeText(key, numberText(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { writeText(key, numberText(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { writeText(key, value); }

void UserDefault::deleteValueForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(_mutex);
  runKeyStatement(&UserDefault::_delete, "delete", key, nullptr);
}

void UserDefault::flush() {
  std::lock_guard<std::mutex> lock(_mutex);
  // PASSIVE does not wait for other readers or writers, so part of the journal may stay behind;
  // its contents remain valid there.
  if (_db && !_filePath.empty()) sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::string UserDefault::getFilePath() const {
  // Recovery on another thread may clear the path, so it is copied under the lock.
  std::lock_guard<std::mutex> lock(_mutex);
  return _filePath;
}

}  // namespace engine

#include "engine/base/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <ctime>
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
  if (b < e && *b == '+') ++b;
  T value{};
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
  if (!gInstance) gInstance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
  return gInstance;
}

void UserDefault::destroyInstance() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  delete gInstance;
  gInstance = nullptr;
}

UserDefault::UserDefault(std::string filePath) : _filePath(std::move(filePath)) {
  std::string error;
  OpenResult result = openDatabase(_filePath, error);
  if (result == OpenResult::Damaged) {
    // Only a file shown to be damaged is set aside: a locked or unreadable one is left
    // alone, so a passing fault never costs the player their progress.
    setAside(error);
    result = openDatabase(_filePath, error);
  }
  if (result == OpenResult::Ok) return;
  // Nothing on disk can be used: keep the game running on a store that lasts this run.
  logLine("UserDefault", "cannot open " + _filePath + " (" + error + "); values last only this run");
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
  if (sqlite3_exec(_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return failed("setup");
  // A file can open and still be damaged inside; check its pages before trusting it.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return failed("check");
  std::string verdict;
  if (sqlite3_step(check) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(check, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
  }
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
  sqlite3_finalize(_select);
  sqlite3_finalize(_upsert);
  sqlite3_finalize(_delete);
  _select = _upsert = _delete = nullptr;
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

void UserDefault::setAside(const std::string& reason) {
  std::string target = _filePath + ".damaged";
  for (int n = 2; fileExists(target); ++n) target = _filePath + ".damaged" + std::to_string(n);
  if (std::rename(_filePath.c_str(), target.c_str()) != 0) {
    logLine("UserDefault", "damaged store " + _filePath + " (" + reason + ") cannot be set aside");
    return;
  }
  // The journal belongs to the damaged file; replaying it into a fresh one would be wrong.
  for (const char* side : {"-wal", "-shm"}) {
    std::string from = _filePath + side;
    if (fileExists(from)) std::rename(from.c_str(), (target + side).c_str());
  }
  logLine("UserDefault", "damaged store " + _filePath + " (" + reason + ") set aside as " + target +
                             "; starting empty");
}

bool UserDefault::readText(const std::string& key, std::string& out) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_select) return false;
  sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(_select);
  bool found = rc == SQLITE_ROW;
  if (found) {
    const unsigned char* text = sqlite3_column_text(_select, 0);
    out.assign(text ? reinterpret_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(_select, 0)));
  } else if (rc != SQLITE_DONE) {
    logLine("UserDefault", "cannot read \"" + key + "\": " + sqlite3_errmsg(_db));
  }
  sqlite3_reset(_select);
  sqlite3_clear_bindings(_select);
  return found;
}

void UserDefault::writeText(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_upsert) return;
  sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(_upsert, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(_upsert) != SQLITE_DONE)
    logLine("UserDefault", "cannot store \"" + key + "\": " + sqlite3_errmsg(_db));
  sqlite3_reset(_upsert);
  sqlite3_clear_bindings(_upsert);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
  std::string text;
  if (!readText(key, text)) return defaultValue;
  if (text == "true") return true;
  if (text == "false") return false;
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
void UserDefault::setFloatForKey(const std::string& key, float value) { writeText(key, numberText(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { writeText(key, numberText(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { writeText(key, value); }

void UserDefault::deleteValueForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_delete) return;
  sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(_delete) != SQLITE_DONE)
    logLine("UserDefault", "cannot delete \"" + key + "\": " + sqlite3_errmsg(_db));
  sqlite3_reset(_delete);
  sqlite3_clear_bindings(_delete);
}

void UserDefault::flush() {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_db && !_filePath.empty()) sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::string UserDefault::getFilePath() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _filePath;
}

}  // namespace engine

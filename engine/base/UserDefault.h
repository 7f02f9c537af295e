#pragma once
// The game's key-value store: one SQLite table of key and text value in the writable
// folder ("UserDefault.sqlite"), journalled in WAL mode. Every set is its own committed
// transaction, so a crash loses at most the set that was under way. A damaged file, found
// at open or by any later read or write, is set aside (renamed with a ".damaged" suffix)
// and every row that can still be read moves into a fresh file, with a warning that says
// how many keys were kept; when no file can be opened at all the store lives in memory.
//
// Values are kept as text: bools "true"/"false", numbers in the shortest decimal text
// that reads back exactly. A getter answers its default when the key is missing or its
// text does not read as the asked type (numbers read from the leading digits).
// Thread-safe; the game calls it from the main thread.
#include <map>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class UserDefault {
 public:
  // The process-wide store, opened on first use in FileUtils' writable folder; never null.
  static UserDefault* getInstance();
  // Tests only: closes the store; the next getInstance opens the file of the writable
  // folder in force then. No other thread may be using it.
  static void destroyInstance();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

  // Each set is committed before it returns (a failure is logged and the old value kept).
  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setDoubleForKey(const std::string& key, double value);
  void setStringForKey(const std::string& key, const std::string& value);
  void deleteValueForKey(const std::string& key);
  // Everything is committed already; this folds the journal back into the main file.
  void flush();

  // The database file ("" while the store lives in memory).
  std::string getFilePath() const;

  UserDefault(const UserDefault&) = delete;
  UserDefault& operator=(const UserDefault&) = delete;

 private:
  explicit UserDefault(std::string filePath);
  ~UserDefault();
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult openDatabase(const std::string& path, std::string& error);
  void closeDatabase();
  // Renames the damaged file and its journal beside it; the new name, "" when it cannot.
  std::string setAside();
  static std::map<std::string, std::string> salvageRows(const std::string& path);
  // Damage found at open or by any statement: the readable rows move into a fresh file
  // and the damaged one is kept beside it. False when not even a store for this run opens.
  bool recoverFromDamage(const std::string& reason);
  static bool isDamage(int code);
  bool readText(const std::string& key, std::string& out);
  void writeText(const std::string& key, const std::string& value);
  bool runKeyStatement(sqlite3_stmt* UserDefault::*statement, const char* what, const std::string& key,
                       const std::string* value);

  mutable std::mutex _mutex;
  std::string _filePath;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _select = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
};

}  // namespace engine

#pragma once
// Compiled-in tables keyed by text, one set of static members per row type T.
// T::InitData() fills the table through beginBuild()/addRow(); the rows are built on
// first use and again whenever the current language name changes. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "config/ConfigLanguageSetting.h"

// An ordered map from key to row that deletes its rows when it goes away, so that a
// table's rows are freed at exit as well as on a rebuild.
template <class T>
struct ConfigRowMap : std::map<std::string, T*> {
  ConfigRowMap() = default;
  ConfigRowMap(const ConfigRowMap&) = delete;
  ConfigRowMap& operator=(const ConfigRowMap&) = delete;
  ~ConfigRowMap() {
    for (auto& entry : *this) delete entry.second;
  }
};

template <class T>
class ConfigDataTemplate {
 public:
  // Key to row, ordered byte-wise. Owns its rows; a rebuild deletes them.
  inline static ConfigRowMap<T> mapdata;
  // The one result list of Lis, shared by every caller of this row type.
  inline static std::vector<T*> arr;
  // Language name the rows were built for; empty until the first build.
  inline static std::string lastLoadLanguage;
  inline static bool isInstance = false;

  // Row of `key` or null. Borrowed: valid until the next rebuild. Adds nothing to the table.
  static T* Tem(std::string key) {
    T::InitData();
    auto it = mapdata.find(key);
    return it == mapdata.end() ? nullptr : it->second;
  }

  // Rows whose key is `group` or starts with `group` and ":" (a missing trailing ":"
  // is added), in key order. Returns the shared list `arr`: the next Lis call on this
  // row type replaces its contents and a rebuild empties it.
  static std::vector<T*>& Lis(std::string group) {
    T::InitData();
    arr.clear();
    if (group.empty() || group.back() != ':') group += ':';
    for (const auto& [key, row] : mapdata) {
      std::string probe = key + ':';
      if (probe.compare(0, group.size(), group) == 0) arr.push_back(row);
    }
    return arr;
  }

  // For T::InitData: true when the rows must be inserted now. Deletes stale rows and
  // records the current language name first.
  static bool beginBuild() {
    std::string name = ConfigLanguageSetting::instance()->getCurLanguageName();
    if (name != lastLoadLanguage) isInstance = false;
    if (isInstance) return false;
    clearRows();
    lastLoadLanguage = name;
    isInstance = true;
    return true;
  }

  // For T::InitData: takes ownership of `row`. The first row of a key wins; a later
  // row with the same key is deleted.
  static void addRow(const std::string& key, T* row) {
    if (!mapdata.emplace(key, row).second) delete row;
  }

  // Tests only: back to the unbuilt state, as at process start.
  static void resetForTest() {
    clearRows();
    lastLoadLanguage.clear();
    isInstance = false;
  }

 private:
  static void clearRows() {
    for (auto& entry : mapdata) delete entry.second;
    mapdata.clear();
    arr.clear();
  }
};

/*
 * Turns file names into full paths, reads and writes whole files, and converts between XML
 * property lists and Value trees. A relative name goes through the cache, then the resolved search
 * folders, and the path found feeds the readers; PlistReader parses the bytes and writeMap with
 * writeValue does the reverse. The search paths, resource root, writable folder and cache share
 * one non-recursive mutex, so helpers ending in Locked expect it held and must not call the public
 * methods that take it. Changes that can alter a look-up clear the cache before letting the mutex
 * go.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"

namespace engine {
namespace {

// Nesting deeper than this is refused rather than risking the stack on hostile input.
constexpr int kMaxPlistDepth = 256;

constexpr engine::OperationLog logLine("engine");

// An empty path stays empty, since "" turned into "/" would change from "nothing given" to the
// root of the file system. Joining code relies on the trailing slash and adds none itself.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// stat follows symbolic links, so a link to a regular file counts. An error of any kind, such as a
// parent folder that may not be entered, reads as "not a file".
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Falls back to "/" when the working directory cannot be read, so callers can still append a
// relative name and get an absolute path.
std::string currentDirectory() {
  std::vector<char> buf(PATH_MAX);
  if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
  return withSlash(buf.data());
}

// Picks the first environment variable holding an absolute path and ignores relative ones, which
// would make the folder depend on the working directory. With XDG_DATA_HOME unset and HOME=/home/u
// the answer is /home/u/.local/share/park/.
std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return withSlash(xdg) + "park/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return withSlash(home) + ".local/share/park/";
  return "/tmp/park/";
}

// True with an empty buffer means the file is empty; false means it could not be opened or a read
// failed, and then the buffer may hold the part read so far.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  struct stat st {};
  // The size is just a hint that saves reallocations. The loop below reads until fread returns 0,
  // so a file that grows, or one reporting size 0, is still read to its end.
  if (::fstat(fileno(f), &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  unsigned char chunk[16384];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
  // Must be asked before fclose, after which the stream may no longer be used. fread returns 0
  // both at the end and on an error, and ferror tells the two apart.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

// Shared by the public write calls, which pass their own name as the operation for the log line.
// It takes no FileUtils lock, so a slow disk does not hold up look-ups.
bool writeWholeFile(const char* operation, const void* data, size_t size, const std::string& fullPath) {
  if (fullPath.empty()) {
    logLine(operation, "empty path");
    return false;
  }
  // A side file renamed over the target: readers see the old or the new file, never half.
  static std::atomic<unsigned> counter{0};
  // The side file lies in the target's own folder because rename cannot cross file systems. The
  // process id separates processes and the counter separates threads, so two writers of one target
  // never share a side file.
  std::string temp = fullPath + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    logLine(operation, "cannot open " + fullPath + ": " + std::strerror(errno));
    return false;
  }
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // The call stands left of && so that it runs even after a failed fwrite. The same order in the
  // next line makes sure the stream is closed on every path; buffered data may first fail to reach
  // the disk in either call.
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), fullPath.c_str()) != 0) {
    logLine(operation, "cannot write " + fullPath + ": " + std::strerror(errno));
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// --- XML property lists ---

std::string trimmed(const char* text) {
  std::string s(text ? text : "");
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Empty or blank text gives 0. Digits are read in base 10 up to the first character that does not
// fit, so "12px" gives 12.
Value parseInteger(const char* text) {
  std::string s = trimmed(text);
  if (s.empty()) return Value(0);
  // strtoll sets errno on overflow but never resets it, so an old ERANGE would otherwise send a
  // small number down the double branch. As an example, "3000000000" fits long long but exceeds
  // INT_MAX, and comes back as the double 3000000000.0.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // Values past int keep their size as a double rather than wrapping.
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return Value(std::strtod(s.c_str(), nullptr));
  return Value(static_cast<int>(v));
}

Value parseReal(const char* text) {
  std::string s = trimmed(text);
  const char* b = s.c_str();
  // from_chars does not accept a leading plus sign, unlike strtod, so "+1.5" would stay 0 without
  // this step. Text that holds no number leaves v at 0.
  if (*b == '+') ++b;
  double v = 0.0;
  std::from_chars(b, s.c_str() + s.size(), v);  // C locale whatever the process locale is
  return Value(v);
}

// Recursive reader for one document. read and readDict call each other, and a false from either
// stops the whole walk; use a fresh reader for each document, because error is never cleared.
struct PlistReader {
  std::string error;

  // Keeps the first message, which comes from the spot where reading failed. Returning false lets
  // callers report and leave in one statement.
  bool fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  // Fills out for a single element. On failure out keeps its former value, since containers are
  // built in locals and moved over once complete. The root has depth 0 and each array item or
  // dictionary value lies one deeper, so depth 256 is still accepted and 257 is refused.
  bool read(const pugi::xml_node& node, Value& out, int depth) {
    if (depth > kMaxPlistDepth) return fail("nesting too deep");
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
      ValueMap map;
      if (!readDict(node, map, depth)) return false;
      out = Value(std::move(map));
    } else if (std::strcmp(name, "array") == 0) {
      ValueVector vec;
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        Value v;
        if (!read(child, v, depth + 1)) return false;
        vec.push_back(std::move(v));
      }
      out = Value(std::move(vec));
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
               std::strcmp(name, "data") == 0) {
      // The three kinds keep their text as it stands: dates are not parsed and data is not
      // decoded. Afterwards they are plain strings, so writing them back produces <string>
      // elements.
      out = Value(std::string(node.text().get()));
    } else if (std::strcmp(name, "integer") == 0) {
      out = parseInteger(node.text().get());
    } else if (std::strcmp(name, "real") == 0) {
      out = parseReal(node.text().get());
    } else if (std::strcmp(name, "true") == 0) {
      out = Value(true);
    } else if (std::strcmp(name, "false") == 0) {
      out = Value(false);
    } else {
      return fail(std::string("unknown element <") + name + ">");
    }
    return true;
  }

  // Expects <key> and value elements in turn. A key without a value or a value without a key fails
  // the whole document, while a repeated key is accepted and its last value wins.
  bool readDict(const pugi::xml_node& node, ValueMap& map, int depth) {
    // A separate flag is needed because an empty <key/> is a legal key and could not be told from
    // "no key yet" by looking at the string.
    bool haveKey = false;
    std::string key;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "key") == 0) {
        if (haveKey) return fail("key \"" + key + "\" has no value");
        key = child.text().get();
        haveKey = true;
        continue;
      }
      if (!haveKey) return fail(std::string("<") + child.name() + "> without a key");
      Value v;
      // The dictionary passed its own depth down unchanged, so the step of one happens here,
      // matching what arrays do for their items.
      if (!read(child, v, depth + 1)) return false;
      map[key] = std::move(v);
      haveKey = false;
    }
    if (haveKey) return fail("key \"" + key + "\" has no value");
    return true;
  }

  // The root value: the element inside <plist>, or a bare root element.
  bool readDocument(const char* data, size_t size, Value& out) {
    if (!data || size == 0) return fail("no data");
    // The size test comes first so that memcmp never reads beyond a short buffer. Catching the
    // binary format here gives a clear message instead of an XML error at some offset.
    if (size >= 6 && std::memcmp(data, "bplist", 6) == 0) return fail("binary property lists are not supported");
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) return fail(std::string("XML error at offset ") + std::to_string(parsed.offset) + ": " +
                             parsed.description());
    pugi::xml_node root = doc.document_element();
    if (!root) return fail("no root element");
    if (std::strcmp(root.name(), "plist") == 0) {
      pugi::xml_node inner;
      for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) {
          if (inner) return fail("more than one value under <plist>");
          inner = child;
        }
      if (!inner) return fail("empty <plist>");
      root = inner;
    }
    return read(root, out, 0);
  }
};

void writeValue(pugi::xml_node parent, const Value& value);

// Sorts pointers to the keys rather than copies; they stay valid because the map is not changed
// meanwhile. Sorting makes equal dictionaries give identical files whatever order the map iterates
// in.
void writeMap(pugi::xml_node parent, const ValueMap& map) {
  pugi::xml_node dict = parent.append_child("dict");
  std::vector<const std::string*> keys;
  keys.reserve(map.size());
  for (auto& kv : map) keys.push_back(&kv.first);
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  for (const std::string* k : keys) {
    dict.append_child("key").text().set(k->c_str());
    writeValue(dict, map.at(*k));
  }
}

// to_chars without a precision gives the shortest text that reads back as the same double, and it
// ignores the locale, so the decimal separator is always a point. The 64 bytes leave ample room
// for any double in this form.
std::string shortestText(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

void writeValue(pugi::xml_node parent, const Value& value) {
  switch (value.getType()) {
    case Value::Type::INTEGER:
      parent.append_child("integer").text().set(std::to_string(value.asInt()).c_str());
      break;
    // Floats are formatted as floats instead of going through shortestText. Widened to double
    // first, 0.1f would be written as 0.10000000149011612 rather than 0.1.
    case Value::Type::FLOAT: {
      char buf[64];
      auto res = std::to_chars(buf, buf + sizeof buf, value.asFloat());
      parent.append_child("real").text().set(std::string(buf, res.ptr).c_str());
      break;
    }
    case Value::Type::DOUBLE:
      parent.append_child("real").text().set(shortestText(value.asDouble()).c_str());
      break;
    case Value::Type::BOOLEAN:
      parent.append_child(value.asBool() ? "true" : "false");
      break;
    case Value::Type::STRING:
      parent.append_child("string").text().set(value.asString().c_str());
      break;
    case Value::Type::VECTOR: {
      pugi::xml_node arr = parent.append_child("array");
      for (auto& v : value.asValueVector()) writeValue(arr, v);
      break;
    }
    case Value::Type::MAP:
      writeMap(parent, value.asValueMap());
      break;
    // Property list keys are text, so the numbers become strings and are then sorted as such: 10
    // comes before 2. Reading the file back yields a map with string keys.
    case Value::Type::INT_KEY_MAP: {
      ValueMap byText;
      for (auto& kv : value.asIntKeyMap()) byText[std::to_string(kv.first)] = kv.second;
      writeMap(parent, byText);
      break;
    }
    // An empty element is still written so that a dictionary key keeps its partner; readDict would
    // reject a key with nothing after it. The value reads back as an empty string.
    case Value::Type::NONE:
      parent.append_child("string");
      break;
  }
}

// pugixml may hand over the document in several pieces, so each write appends.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::mutex gInstanceMutex;
std::atomic<FileUtils*> gInstance{nullptr};

}  // namespace

// Double-checked creation: once the instance exists, callers take no lock. The acquire load pairs
// with the release store, so a thread that sees the pointer also sees the finished object. The
// second load may be relaxed because the mutex already orders it.
FileUtils* FileUtils::getInstance() {
  FileUtils* instance = gInstance.load(std::memory_order_acquire);
  if (instance) return instance;
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  instance = gInstance.load(std::memory_order_relaxed);
  if (!instance) {
    instance = new FileUtils();
    gInstance.store(instance, std::memory_order_release);
  }
  return instance;
}

void FileUtils::destroyInstance() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  // The pointer is emptied as it is taken, so the next getInstance builds a new object. Without an
  // instance this deletes null, which does nothing.
  delete gInstance.exchange(nullptr);
}

// The working directory is read once here; a later change of directory does not move the resource
// root.
FileUtils::FileUtils() : _resourceRoot(currentDirectory()) {}

// --- Search paths ---

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(_mutex);
  _searchPaths.clear();
  for (auto& p : paths) {
    // The slash is added before comparing, so "hd" and "hd/" count as one folder. The first
    // occurrence keeps its place in the order.
    std::string entry = withSlash(p);
    if (std::find(_searchPaths.begin(), _searchPaths.end(), entry) == _searchPaths.end())
      _searchPaths.push_back(entry);
  }
  clearFullPathCacheLocked();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::lock_guard<std::mutex> lock(_mutex);
  std::string entry = withSlash(path);
  auto it = std::find(_searchPaths.begin(), _searchPaths.end(), entry);
  if (it != _searchPaths.end()) {
    // The folder is already listed and its rank does not change, so the cached look-ups remain
    // right and are kept.
    if (!front) return;
    _searchPaths.erase(it);
  }
  if (front)
    _searchPaths.insert(_searchPaths.begin(), entry);
  else
    _searchPaths.push_back(entry);
  clearFullPathCacheLocked();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return resolvedSearchPathsLocked();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  // A relative root is fixed against the present working directory: "assets" with /opt/game/ as
  // the working directory becomes /opt/game/assets/.
  _resourceRoot = path.empty() ? currentDirectory() : withSlash(isAbsolutePath(path) ? path : currentDirectory() + path);
  clearFullPathCacheLocked();
}

std::string FileUtils::getDefaultResourceRootPath() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _resourceRoot;
}

// Duplicates are checked again after resolving, since "hd/" and "/opt/game/hd/" differ as given
// yet name one folder when the root is /opt/game/. If a search path already resolves to the root,
// it keeps its place and the root is not appended again.
std::vector<std::string> FileUtils::resolvedSearchPathsLocked() const {
  std::vector<std::string> out;
  out.reserve(_searchPaths.size() + 1);
  for (auto& p : _searchPaths) {
    std::string full = isAbsolutePath(p) ? p : _resourceRoot + p;
    if (std::find(out.begin(), out.end(), full) == out.end()) out.push_back(full);
  }
  if (std::find(out.begin(), out.end(), _resourceRoot) == out.end()) out.push_back(_resourceRoot);
  return out;
}

// Tries the folders in order and passes over one where the name belongs to a sub-folder, as only
// regular files count. Needs _mutex held by the caller.
std::string FileUtils::resolveLocked(const std::string& filename) const {
  for (auto& dir : resolvedSearchPathsLocked()) {
    std::string candidate = dir + filename;
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return {};
  // Absolute names skip both the lock and the cache, so the disk is asked each time.
  if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _fullPathCache.find(filename);
  // The stored answer is returned without another look at the disk, and it may be "" for a
  // remembered miss.
  if (it != _fullPathCache.end()) return it->second;
  std::string full = resolveLocked(filename);
  // The mutex stays held from the look-up to this insertion. Otherwise a change of search paths in
  // between could clear the cache and then have an outdated result stored in it.
  _fullPathCache.emplace(filename, full);
  return full;
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool FileUtils::forgetMissesAfter(bool written) const {
  if (!written) return false;
  // The new file may bear a name remembered as missing.
  std::lock_guard<std::mutex> lock(_mutex);
  for (auto it = _fullPathCache.begin(); it != _fullPathCache.end();)
    it = it->second.empty() ? _fullPathCache.erase(it) : std::next(it);
  return true;
}

// Call with _mutex held and after the new state is in place. A thread that sees the new generation
// and looks a name up then waits for the mutex, and so gets the new state.
void FileUtils::clearFullPathCacheLocked() {
  _fullPathCache.clear();
  _resolutionGeneration.fetch_add(1, std::memory_order_acq_rel);
}

void FileUtils::purgeCachedEntries() {
  std::lock_guard<std::mutex> lock(_mutex);
  clearFullPathCacheLocked();
}

// --- Reading ---

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
  std::vector<unsigned char> data;
  std::string full = fullPathForFilename(filename);
  if (full.empty()) {
    logLine("getDataFromFile", "file not found: \"" + filename + "\"");
    return data;
  }
  if (!readWholeFile(full, data)) {
    logLine("getDataFromFile", "cannot read " + full + ": " + std::strerror(errno));
    // Drops whatever was read before the error, so callers never mistake a truncated file for a
    // whole one.
    data.clear();
  }
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  std::vector<unsigned char> data = getDataFromFile(filename);
  // Built from the byte range rather than a C string, so zero bytes inside the file are kept.
  return std::string(data.begin(), data.end());
}

long FileUtils::getFileSize(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  struct stat st {};
  if (full.empty() || ::stat(full.c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
  PlistReader reader;
  Value root;
  if (!reader.readDocument(data, size, root)) {
    logLine("getValueMapFromData", "malformed property list: " + reader.error);
    return {};
  }
  if (root.getType() != Value::Type::MAP) {
    logLine("getValueMapFromData", "malformed property list: the root is not a dictionary");
    return {};
  }
  // root is a local about to be destroyed, so its dictionary is moved out instead of copied.
  return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromData(const char* data, size_t size) const {
  PlistReader reader;
  Value root;
  if (!reader.readDocument(data, size, root)) {
    logLine("getValueVectorFromData", "malformed property list: " + reader.error);
    return {};
  }
  if (root.getType() != Value::Type::VECTOR) {
    logLine("getValueVectorFromData", "malformed property list: the root is not an array");
    return {};
  }
  return std::move(root.asValueVector());
}

// Reads the file itself rather than through getDataFromFile and getValueMapFromData, so that a
// failure logs a single line that names the file.
ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  std::vector<unsigned char> data;
  if (full.empty() || !readWholeFile(full, data)) {
    logLine("getValueMapFromFile", "cannot read \"" + filename + "\"");
    return {};
  }
  PlistReader reader;
  Value root;
  if (!reader.readDocument(reinterpret_cast<const char*>(data.data()), data.size(), root) ||
      root.getType() != Value::Type::MAP) {
    logLine("getValueMapFromFile", full + ": malformed property list: " +
                                       (reader.error.empty() ? "the root is not a dictionary" : reader.error));
    return {};
  }
  return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
  std::string full = fullPathForFilename(filename);
  std::vector<unsigned char> data;
  if (full.empty() || !readWholeFile(full, data)) {
    logLine("getValueVectorFromFile", "cannot read \"" + filename + "\"");
    return {};
  }
  PlistReader reader;
  Value root;
  if (!reader.readDocument(reinterpret_cast<const char*>(data.data()), data.size(), root) ||
      root.getType() != Value::Type::VECTOR) {
    logLine("getValueVectorFromFile", full + ": malformed property list: " +
                                          (reader.error.empty() ? "the root is not an array" : reader.error));
    return {};
  }
  return std::move(root.asValueVector());
}

// --- Writing ---

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
  return forgetMissesAfter(writeWholeFile("writeStringToFile", data.data(), data.size(), fullPath));
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
  return forgetMissesAfter(writeWholeFile("writeDataToFile", data.data(), data.size(), fullPath));
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
  pugi::xml_document doc;
  // Nodes are saved in the order they are appended, so the declaration and the doctype have to
  // come before the root element.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_doctype)
      .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
  pugi::xml_node plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  writeMap(plist, map);
  StringWriter writer;
  doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
  return forgetMissesAfter(writeWholeFile("writeValueMapToFile", writer.out.data(), writer.out.size(), fullPath));
}

// --- Folders and files ---

bool FileUtils::createDirectory(const std::string& path) const {
  if (path.empty()) {
    logLine("createDirectory", "empty path");
    return false;
  }
  if (isDirectory(path)) return true;
  // Walks the path one slash at a time: "a/b/" gives "a", "a/b" and finally "a/b/". Searching from
  // pos + 1 steps over a leading slash, so "/x/y" starts with "/x". pos is updated before the
  // continue, which keeps the loop moving.
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    size_t next = path.find('/', pos + 1);
    partial = path.substr(0, next);
    pos = next;
    if (partial.empty() || partial == "/" || isDirectory(partial)) continue;
    // EEXIST is let through because another thread or process may have made the folder since the
    // check. If the name belongs to a file instead, a later mkdir or the final isDirectory test
    // reports it.
    if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      logLine("createDirectory", "cannot create " + partial + ": " + std::strerror(errno));
      return false;
    }
  }
  if (!isDirectory(path)) {
    logLine("createDirectory", "not a folder: " + path);
    return false;
  }
  return true;
}

bool FileUtils::isDirectoryExist(const std::string& path) const { return isDirectory(path); }

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
  std::vector<std::string> out;
  DIR* dir = ::opendir(dirPath.c_str());
  if (!dir) {
    logLine("listFiles", "cannot open " + dirPath + ": " + std::strerror(errno));
    return out;
  }
  std::string base = withSlash(dirPath);
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    std::string full = base + entry->d_name;
    // isDirectory follows links, so a link to a folder gets the slash too.
    if (isDirectory(full)) full.push_back('/');
    out.push_back(std::move(full));
  }
  ::closedir(dir);
  // readdir gives no fixed order. The added slash takes part in the comparison, so "d/a.txt" sorts
  // before "d/a/".
  std::sort(out.begin(), out.end());
  return out;
}

bool FileUtils::removeFile(const std::string& fullPath) {
  if (fullPath.empty() || ::unlink(fullPath.c_str()) != 0) {
    logLine("removeFile", "cannot remove \"" + fullPath + "\": " + std::strerror(errno));
    return false;
  }
  // The whole cache goes, not just this path: it is keyed by the name asked for, and a removed
  // file may let the same name resolve to a later search folder.
  purgeCachedEntries();
  return true;
}

bool FileUtils::renameFile(const std::string& oldFullPath, const std::string& newFullPath) {
  if (oldFullPath.empty() || newFullPath.empty() || std::rename(oldFullPath.c_str(), newFullPath.c_str()) != 0) {
    logLine("renameFile", "cannot rename \"" + oldFullPath + "\" to \"" + newFullPath + "\": " + std::strerror(errno));
    return false;
  }
  // One name vanishes and another appears, so remembered hits and misses may both be outdated.
  purgeCachedEntries();
  return true;
}

std::string FileUtils::getFileExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot in a folder name does not count: "/a.b/readme" has its last dot before its last slash
  // and gives "". "Map.TAR.GZ" gives ".gz", and ".profile" is answered whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  // tolower is undefined for negative values other than EOF, hence the cast for bytes above 127.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// --- The writable folder ---

std::string FileUtils::getWritablePath() const {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_writablePath.empty()) {
    _writablePath = defaultWritablePath();
    // Runs with _mutex held, which works because createDirectory never takes that mutex. Keep it
    // so, or this call would deadlock.
    createDirectory(_writablePath);
  }
  return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
  if (path.empty()) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The default is worked out again, from the environment as it then is, at the next
    // getWritablePath.
    _writablePath.clear();
    return;
  }
  std::string full = withSlash(isAbsolutePath(path) ? path : currentDirectory() + path);
  // The folder is made before the mutex is taken and before the path is published, so look-ups do
  // not wait for the disk.
  createDirectory(full);
  std::lock_guard<std::mutex> lock(_mutex);
  _writablePath = full;
}

}  // namespace engine

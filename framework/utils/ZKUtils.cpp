// The pure half of ZKUtils: clock, random numbers, debounce, texts, file names and angles.
#include "framework/utils/ZKUtils.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "framework/utils/ZKUtilsHooks.h"

float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;

bool ZKUtils::s_isCaptureScreen = false;
bool ZKUtils::s_isCaptureScreenFrameSize = false;
engine::Vec2 ZKUtils::s_isCaptureScreenOffset;

namespace {

constexpr float kPiF = 3.14159265358979323846f;

std::map<std::string, int64_t>& debounceMap() {
  static std::map<std::string, int64_t> map;
  return map;
}

// Zero-filled decimal of `value` with at least `digits` digits, as printf's "%0Nd" gives it
// (a minus sign counts toward the width). Sized to the result, so no count overflows.
std::string zeroFilled(long long value, int digits) {
  // printf reads a negative `*` width as left alignment, which would drop the zeros. Value 7 with
  // 3 digits gives "007", and -7 gives "-07".
  if (digits < 0) digits = 0;
  int n = std::snprintf(nullptr, 0, "%0*lld", digits, value);
  if (n <= 0) return std::string();
  // The first call only measured; the extra byte is for the terminator, which the resize below
  // removes again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%0*lld", digits, value);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

// --- Time, random numbers and debounce ---

int64_t ZKUtils::millisecond() {
  // The game compares these values with 0 ("never clicked"), so they keep the size of a
  // wall-clock time while following the engine's steady (or virtual) clock.
  static const int64_t epochAtStart = std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
  // The wall clock is read only on the first call, so later changes to the system time do not move
  // the result. Use it for differences rather than dates.
  return epochAtStart + engine::Clock::nowMillis();
}

// Seeds the generator behind randomInt only, not randomEngine. The seed has a resolution of one
// second, so two calls within a second restart the same sequence.
void ZKUtils::randomize() { srand48(static_cast<long>(std::time(nullptr))); }

int ZKUtils::randomInt(int n) {
  // Avoids a division by zero; a positive n gives 0 to n - 1.
  if (n == 0) return 0;
  return static_cast<int>(lrand48() % n);
}

std::mt19937& ZKUtils::randomEngine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// The same seed gives the same sequence again from randomEngine; randomInt is not affected.
void ZKUtils::reseedRandomEngine(uint32_t seed) { randomEngine().seed(seed); }

bool ZKUtils::canClick(const std::string& key, long ms) {
  int64_t now = millisecond();
  auto& map = debounceMap();
  auto it = map.find(key);
  if (it == map.end()) {
    map.emplace(key, now);
    return true;
  }
  // The gap must exceed `ms`, and a refused click does not restart it, so steady tapping still
  // gets through now and then. With 500, a click accepted at 0 is followed by refusals at 300 and
  // 500 and acceptance at 600.
  if (now - it->second > ms) {
    it->second = now;
    return true;
  }
  return false;
}

// Every key is forgotten, so the next click on each is accepted at once.
void ZKUtils::resetClickDebounce() { debounceMap().clear(); }

// --- Text ---

std::string ZKUtils::stringAddInt(const std::string& prefix, long long value, int digits) {
  return prefix + zeroFilled(value, digits);
}

std::string& ZKUtils::stringAddInt(std::string& text, long long value, int digits) {
  text += zeroFilled(value, digits);
  return text;
}

bool ZKUtils::equals(const std::string& a, const std::string& b) { return a == b; }

bool ZKUtils::startWith(const std::string& text, const std::string& prefix) { return text.find(prefix) == 0; }

bool ZKUtils::endWith(const std::string& text, const std::string& suffix) {
  // The search starts from the end because the suffix may also occur earlier: in "abcabc" the last
  // "abc" is at 3, and 3 + 3 equals the length.
  size_t pos = text.rfind(suffix);
  return pos != std::string::npos && pos + suffix.size() == text.size();
}

// Changes the first occurrence only and reports whether there was one, which replaceAll uses as
// its loop condition.
bool ZKUtils::replace(std::string& text, const std::string& search, const std::string& replacement) {
  size_t pos = text.find(search);
  if (pos == std::string::npos) return false;
  text.replace(pos, search.size(), replacement);
  return true;
}

std::string ZKUtils::replace(const std::string& text, const std::string& search, const std::string& replacement) {
  std::string out = text;
  replace(out, search, replacement);
  return out;
}

bool ZKUtils::replaceAll(std::string& text, const std::string& search, const std::string& replacement) {
  if (search.empty() || replacement.find(search) != std::string::npos) {
    // Restarting at the beginning would find the replacement again forever.
    if (search.empty()) return true;
    // A single pass that steps over each inserted text: "a" to "aa" turns "aba" into "aabaa".
    size_t pos = 0;
    while ((pos = text.find(search, pos)) != std::string::npos) {
      text.replace(pos, search.size(), replacement);
      pos += replacement.size();
    }
    return true;
  }
  // Each round searches from the start, so matches created by a replacement go too: removing "ab"
  // from "aabb" leaves "ab" and then nothing. The result is true even if nothing matched.
  while (replace(text, search, replacement)) {
  }
  return true;
}

std::string ZKUtils::replaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
  std::string out = text;
  replaceAll(out, search, replacement);
  return out;
}

// Appends to `out` without clearing it. A run of separators counts as one, so "a,,b" gives "a" and
// "b"; a leading separator gives an empty first item, while a trailing one adds nothing.
void ZKUtils::split(const std::string& text, const std::string& separators, std::vector<std::string>& out) {
  size_t pos = 0;
  for (;;) {
    size_t sep = text.find_first_of(separators, pos);
    if (sep == std::string::npos) {
      out.push_back(text.substr(pos));
      return;
    }
    out.push_back(text.substr(pos, sep - pos));
    pos = text.find_first_not_of(separators, sep);
    if (pos == std::string::npos) return;
  }
}

void ZKUtils::parseIntString(const std::string& text, std::vector<int>& out) {
  if (text.empty()) return;
  size_t start = 0;
  // The search starts one character into each item, so every item needs at least one character.
  // For "12,5,7" the commas at 2 and 4 are found and 12, 5 and 7 appended; text that is not a
  // number gives 0.
  size_t comma = text.find(',', 1);
  while (comma != std::string::npos) {
    out.push_back(std::atoi(text.substr(start, comma - start).c_str()));
    start = comma + 1;
    comma = text.find(',', comma + 2);
  }
  if (start < text.size()) out.push_back(std::atoi(text.substr(start).c_str()));
}

void ZKUtils::parsePositionCString(const char* text, float& x, float& y) {
  if (text == nullptr) return;
  parsePositionString(std::string(text), x, y);
}

void ZKUtils::parsePositionString(const std::string& text, float& x, float& y) {
  size_t comma = text.find(',');
  // Without a comma x and y keep their values, so callers can preset defaults.
  if (comma == std::string::npos) return;
  // The first and the last character (the braces) are skipped whatever they are.
  std::string first = comma > 1 ? text.substr(1, comma - 1) : std::string();
  // For "{12,-3.5}" the comma is at 3 and yEnd is 8, giving "12" and "-3.5". An empty part becomes
  // 0.
  size_t yEnd = text.size() - 1;
  std::string second = yEnd > comma + 1 ? text.substr(comma + 1, yEnd - comma - 1) : std::string();
  x = static_cast<float>(std::strtod(first.c_str(), nullptr));
  y = static_cast<float>(std::strtod(second.c_str(), nullptr));
}

engine::Color3B ZKUtils::parseColorString(const std::string& text) {
  size_t bar1 = text.find('|');
  if (bar1 == std::string::npos) return engine::Color3B(0, 0, 0);
  size_t bar2 = text.find('|', bar1 + 1);
  if (bar2 == std::string::npos) return engine::Color3B(0, 0, 0);
  // Only the low eight bits are kept, so 300 becomes 44 rather than 255.
  auto byte = [](const std::string& s) { return static_cast<uint8_t>(std::atoi(s.c_str()) & 0xFF); };
  return engine::Color3B(byte(text.substr(0, bar1)), byte(text.substr(bar1 + 1, bar2 - bar1 - 1)),
                         byte(text.substr(bar2 + 1)));
}

// --- File names ---

std::string ZKUtils::getFilePath(const std::string& path) {
  size_t slash = path.rfind('/');
  // The slash stays with the folder, so getFilePath followed by getFileName rebuilds the path:
  // "a/b.png" splits into "a/" and "b.png".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ZKUtils::getFileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int ZKUtils::getFileNameNo(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // The number is taken between the last slash and the last dot, and both are required:
  // "img/012.png" gives 12, but "012.png" gives -1. A name that does not start with digits gives
  // 0.
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) return -1;
  return std::atoi(path.substr(slash + 1, dot - slash - 1).c_str());
}

std::string ZKUtils::removeFileSuffix(const std::string& fileName, const std::string& suffix) {
  std::string out = fileName;
  size_t pos = out.rfind(suffix);
  size_t dot = out.rfind('.');
  size_t slash = out.rfind('/');
  if (pos == std::string::npos || dot == std::string::npos) return out;
  // A match in the folder part is left alone; only the file name may lose its suffix.
  if (slash != std::string::npos && pos <= slash) return out;
  // Everything from the suffix up to the extension goes, including any tail added after it:
  // "hero_sel2.png" without "_sel" is "hero.png".
  if (pos < dot)
    out.erase(pos, dot - pos);
  else
    out.erase(pos);
  return out;
}

std::string ZKUtils::addFileSuffix(const std::string& fileName, const std::string& suffix, const std::string& tail) {
  // Removing the old suffix first keeps repeated calls from piling up: "hero_sel1.png" with "_sel"
  // and tail "2" becomes "hero_sel2.png". A name without a dot gets no suffix.
  std::string out = removeFileSuffix(fileName, suffix);
  size_t dot = out.rfind('.');
  if (dot == std::string::npos) return out;
  out.insert(dot, suffix + tail);
  return out;
}

std::string ZKUtils::addFileSuffix(const std::string& fileName, const std::string& suffix, int n) {
  return addFileSuffix(fileName, suffix, std::to_string(n));
}

std::string ZKUtils::createFileName(const std::string& prefix, int number, int digits, const char* extension) {
  // A null extension means ".png": "walk_", 7 and 3 digits give "walk_007.png".
  return prefix + zeroFilled(number, digits) + (extension ? extension : ".png");
}

std::string ZKUtils::createFileNameSuffix(const std::string& prefix, int a, int b, int digits) {
  return prefix + zeroFilled(a, digits) + "-" + zeroFilled(b, digits) + ".png";
}

char** ZKUtils::createFileList(const std::string& prefix, int count, int first, int digits) {
  // The caller owns the array and each string in it, and must return them through deleteFileList
  // with the same count. A count of zero or less gives null, which deleteFileList accepts.
  if (count <= 0) return nullptr;
  char** list = new char*[static_cast<size_t>(count)];
  for (int i = 0; i < count; ++i) {
    std::string name = createFileName(prefix, first + i, digits, ".png");
    // At least the 100 bytes callers were promised, more when the name needs it.
    size_t size = std::max<size_t>(100, name.size() + 1);
    list[i] = new char[size];
    std::memset(list[i], 0, size);
    std::memcpy(list[i], name.c_str(), name.size());
  }
  return list;
}

void ZKUtils::deleteFileList(char** list, int count) {
  if (list == nullptr) return;
  for (int i = 0; i < count; ++i) delete[] list[i];
  delete[] list;
}

// --- Angles and rectangles ---

float ZKUtils::radianToDegree(float radian) { return radian * 57.29578f; }

float ZKUtils::degreeToRadian(float degree) { return degree * 0.017453292f; }

float ZKUtils::twoPointRadian(const engine::Vec2& a, const engine::Vec2& b) {
  float dx = a.x - b.x;
  float dy = a.y - b.y;
  // Gives the slope angle only, so opposite directions look alike: vertical is pi / 2 both upward
  // and downward. A zero dy is tested first, so two equal points give 0.
  if (dy == 0) return 0;
  if (dx == 0) return kPiF / 2;
  return std::atan(dy / dx);
}

// Restores the quadrant that the slope angle loses, giving the direction from b to a between 0 and
// 2 pi. With b at the origin, (1, 1) gives pi / 4, (-1, 1) 3 pi / 4, (-1, -1) 5 pi / 4 and (1, -1)
// 7 pi / 4.
float ZKUtils::twoPointRadianNormal(const engine::Vec2& a, const engine::Vec2& b) {
  float r = twoPointRadian(a, b);
  if (a.x > b.x) {
    if (a.y > b.y) return r;
    return r < 0 ? r + 2 * kPiF : r;
  }
  if (a.y > b.y) return r < 0 ? r + kPiF : r;
  return r + kPiF;
}

float ZKUtils::twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b) {
  return twoPointRadianNormal(a, b) * 57.29578f;
}

// The smaller angle between two directions, without sign: 350 and 10 give 20 in either order. The
// inputs must lie within one turn of each other, as a single correction is applied.
float ZKUtils::subDegree(float a, float b) {
  float d = a - b;
  if (d < -180) return d + 360;
  if (d < 0) return -d;
  if (d > 180) return 360 - d;
  return d;
}

engine::Rect& ZKUtils::zoomRect(engine::Rect& rect, float factor) {
  // The origin moves before the size changes because it needs the old size; this keeps the centre
  // fixed. With x 0, width 100 and factor 1.2, x becomes -10 and the width 120.
  rect.origin.x -= rect.size.width * (factor - 1) / 2;
  rect.origin.y -= rect.size.height * (factor - 1) / 2;
  rect.size.width *= factor;
  rect.size.height *= factor;
  return rect;
}

// --- Point lists ---

std::vector<engine::Vec2>* ZKUtils::cloneCcpArray(const std::vector<engine::Vec2>* list) {
  // The result is never null: a null list gives a new empty one. The caller owns it and frees it
  // with releaseCcpArray.
  return list ? new std::vector<engine::Vec2>(*list) : new std::vector<engine::Vec2>();
}

void ZKUtils::clearCcpArray(std::vector<engine::Vec2>* list) {
  if (list) list->clear();
}

void ZKUtils::releaseCcpArray(std::vector<engine::Vec2>* list) { delete list; }

// --- Through the host bridge and the sound channel ---

namespace {
void logMissingHook(const char* operation) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, "no host installed");
}
}  // namespace

int ZKUtils::playEffect(const std::string& key, bool loop, float volume) {
  auto& hook = ZKUtilsHooks::get().playEffect;
  if (!hook) {
    logMissingHook("playEffect");
    // Without a hook no sound starts, and -1 takes the place of an audio id.
    return -1;
  }
  return hook(key, loop, volume);
}

void ZKUtils::stopEffect(unsigned audioId) {
  auto& hook = ZKUtilsHooks::get().stopEffect;
  if (!hook) return logMissingHook("stopEffect");
  hook(audioId);
}

void ZKUtils::delayExecute(float seconds, std::function<void(float)> fn) {
  auto& hook = ZKUtilsHooks::get().delayExecute;
  // Without a hook `fn` is dropped and never runs, so nothing may depend on it being called.
  if (!hook) return logMissingHook("delayExecute");
  hook(seconds, std::move(fn));
}

std::string ZKUtils::getTemporaryFolderPath() {
  auto& hook = ZKUtilsHooks::get().getTemporaryFolderPath;
  if (!hook) {
    logMissingHook("getTemporaryFolderPath");
    return std::string();
  }
  return hook();
}

void ZKUtils::getFolderFiles(const std::string& folder, std::vector<std::string>& list, const std::string& suffix,
                             int order) {
  auto& hook = ZKUtilsHooks::get().getFolderFiles;
  // Without a hook `list` stays as the caller passed it.
  if (!hook) return logMissingHook("getFolderFiles");
  hook(folder, list, suffix, order);
}

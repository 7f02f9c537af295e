#pragma once
// ZKUtils: the game's static helper functions (no instances). This header holds the
// general half: clock, random numbers, click debounce, texts, file names, files,
// design-to-screen coordinates, angles, node geometry and scenes. The operations that
// belong to the host bridge and the sound channel (effects, delayed calls, host
// folders) forward through ZKUtilsHooks, which those libraries fill at start-up.
// Everything runs on the main thread unless it says otherwise.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Scene;
class ParticleSystemQuad;
}  // namespace engine

// How a design coordinate becomes a screen pixel (design2RuntimeX/Y).
enum ZKAlignment {
  ZKAlignmentCenter = 0,  // inside the centred design area
  ZKAlignmentLeftBottom = 1,  // from the left or bottom edge of the screen
  ZKAlignmentRightTop = 2,  // from the right or top edge of the screen
};

// Visible size over the screen's frame size; 1.0 until the launch sets them.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;

class ZKUtils {
 public:
  ZKUtils() = delete;

  // --- Time, random numbers and debounce ---
  // Milliseconds on the engine's clock, offset by the wall-clock epoch at first use, so
  // the value has the size of a time since 1970 but never runs backwards (virtual in tests).
  static int64_t millisecond();
  // Seeds srand48 with the current wall time in whole seconds.
  static void randomize();
  // 0 for n = 0 (no draw); else lrand48() % n, so 0 .. |n| - 1.
  static int randomInt(int n);
  // The one generator for shuffles seeded from the random device. Tests reseed it.
  static std::mt19937& randomEngine();
  static void reseedRandomEngine(uint32_t seed);
  // Process-wide debounce by key: passes for a new key, or when more than `ms` went by
  // since the key's last passing call (a refusal keeps the stored time).
  static bool canClick(const std::string& key, long ms);

  // --- Text ---
  // prefix + value in decimal zero-filled to at least `digits` digits (any count).
  static std::string stringAddInt(const std::string& prefix, long long value, int digits);
  // Appends the same number part to `text` and returns it.
  static std::string& stringAddInt(std::string& text, long long value, int digits);
  static bool equals(const std::string& a, const std::string& b);
  static bool startWith(const std::string& text, const std::string& prefix);
  static bool endWith(const std::string& text, const std::string& suffix);
  // First occurrence only; false when `search` does not occur.
  static bool replace(std::string& text, const std::string& search, const std::string& replacement);
  static std::string replace(const std::string& text, const std::string& search, const std::string& replacement);
  // Replaces until no occurrence is left, each search from the beginning. When that could
  // never end (empty search, or a replacement that holds the search) one left-to-right pass.
  static bool replaceAll(std::string& text, const std::string& search, const std::string& replacement);
  static std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
  // Appends the pieces of `text` split at any character of `separators` (runs count once).
  static void split(const std::string& text, const std::string& separators, std::vector<std::string>& out);
  // Appends the comma-separated integers (atoi) of `text`.
  static void parseIntString(const std::string& text, std::vector<int>& out);
  // "{x,y}": x and y from strtod; unchanged when there is no comma. Null text: unchanged.
  static void parsePositionCString(const char* text, float& x, float& y);
  static void parsePositionString(const std::string& text, float& x, float& y);
  // "r|g|b" into a colour (each cut to 8 bits); black with fewer than two bars.
  static engine::Color3B parseColorString(const std::string& text);

  // --- File names ---
  static std::string getFilePath(const std::string& path);
  static std::string getFileName(const std::string& path);
  static int getFileNameNo(const std::string& path);
  static std::string removeFileSuffix(const std::string& fileName, const std::string& suffix);
  static std::string addFileSuffix(const std::string& fileName, const std::string& suffix, const std::string& tail);
  static std::string addFileSuffix(const std::string& fileName, const std::string& suffix, int n);
  // prefix + number zero-filled + extension (".png" when null).
  static std::string createFileName(const std::string& prefix, int number, int digits, const char* extension = nullptr);
  // prefix + a + "-" + b (both zero-filled) + ".png".
  static std::string createFileNameSuffix(const std::string& prefix, int a, int b, int digits);
  // Newly allocated list of `count` names prefix + (first + i) + ".png"; the caller owns it
  // and frees it with deleteFileList. Each text holds its whole name.
  static char** createFileList(const std::string& prefix, int count, int first, int digits);
  static void deleteFileList(char** list, int count);

  // --- Files and folders ---
  static bool fileExists(const std::string& path);
  // The engine's writable folder ("/"-terminated) with `subFolder` created level by level
  // ("/"-terminated too; ".." levels are left out so the result stays inside).
  static std::string getWritableFolderPath(const char* subFolder = nullptr);
  static std::string getCachesFolderPath(const char* subFolder = nullptr);
  // 0 on success.
  static int deleteFile(const std::string& path);
  static void copyFile(const std::string& source, const std::string& destination);
  static std::string getSystemYMDHMS();
  static std::string getSystemYMD();
  // The stored first-run flags (default true).
  static bool isFirstRunAfterInstall();
  static bool isInstallRun();
  // Host folders (through ZKUtilsHooks; empty answer while no host is installed).
  static std::string getTemporaryFolderPath();
  static void getFolderFiles(const std::string& folder, std::vector<std::string>& list, const std::string& suffix,
                             int order);

  // --- Design coordinates and screen pixels (the view's scale and viewport, read at each call) ---
  static int design2RuntimeX(int x, ZKAlignment alignment);
  static int design2RuntimeY(int y, ZKAlignment alignment);
  static int design2RuntimeW(int w);
  static int design2RuntimeH(int h);
  static float runtime2DesignW(int w);
  static float runtime2DesignH(int h);

  // --- Angles and rectangles ---
  static float radianToDegree(float radian);
  static float degreeToRadian(float degree);
  static float twoPointRadian(const engine::Vec2& a, const engine::Vec2& b);
  // Direction of a seen from b in 0 .. 2 pi, counter-clockwise from +x (pi for equal points).
  static float twoPointRadianNormal(const engine::Vec2& a, const engine::Vec2& b);
  static float twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b);
  // Unsigned angle between two directions in degrees, 0 .. 180.
  static float subDegree(float a, float b);
  // Scales `rect` about its centre; returns it.
  static engine::Rect& zoomRect(engine::Rect& rect, float factor);

  // --- Nodes (all borrowed; null nodes are answered with the neutral value) ---
  static engine::Rect calculateAABBInWorld(const engine::Node* node);
  static engine::Rect combineAABBInWorld(const engine::Rect& rect, const engine::Node* node);
  // World box of every node up to the terminating null.
  static engine::Rect combineAABBInWorld(const engine::Node* first, ...);
  static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
  static void setNodeAnchorPoint2(engine::Node* node, const engine::Vec2& anchor);
  static bool isVisibleInParent(const engine::Node* node);
  static engine::Node* findChildByTag(const engine::Node* node, int tag);
  static engine::Node* findChildByNameStartWith(const engine::Node* node, const std::string& prefix);
  static engine::Vec2 getNodeToWorldScale(const engine::Node* node);
  static float getNodeToWorldRotation(const engine::Node* node);
  static engine::Vec2 getNodeToWorldRotationXY(const engine::Node* node);
  // Point lists: the caller owns the list a clone returns; release frees it.
  static std::vector<engine::Vec2>* cloneCcpArray(const std::vector<engine::Vec2>* list);
  static void clearCcpArray(std::vector<engine::Vec2>* list);
  static void releaseCcpArray(std::vector<engine::Vec2>* list);

  // --- Scenes, particles, effects and delays ---
  // Replaces the running scene, through a fade of `duration` seconds when it is not 0.
  static void showScene(engine::Scene* scene, float duration);
  static void showScene(engine::Scene* transition);
  // Plays an effect through the sound channel; -1 while none is installed.
  static int playEffect(const std::string& key, bool loop = false, float volume = 1.0f);
  static void stopEffect(unsigned audioId);
  // Runs `fn` once on the main thread after `seconds` (through the host bridge's timer).
  static void delayExecute(float seconds, std::function<void(float)> fn);

  // --- Capture state read by clipping layers while a screen capture draws ---
  static bool s_isCaptureScreen;
  static bool s_isCaptureScreenFrameSize;
  static engine::Vec2 s_isCaptureScreenOffset;

  // Forgets the debounce keys (tests only).
  static void resetClickDebounce();
};

/*
 * Turns script text into a flat list of events, each stamped with the frame before which it
 * happens. The parser keeps a running frame counter: wait, tap and drag move it on, while key and
 * shot happen at its current value. Events are only appended and the counter never goes back, so
 * the list is in frame order without sorting. The first bad line ends parsing, and no partial
 * script is returned.
 */
#include "desktop/TouchScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Frames a single command may take; keeps a typo from becoming an endless run.
constexpr long kMaxFrames = 10000000;

std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Accepts a word only if all of it is a finite number of at most a million in size; `out` is left
// alone otherwise. The empty check matters because strtod stops at once on an empty word, which
// would look like a full match. errno is cleared first because strtod sets it on a range error but
// never resets it.
bool readCoordinate(const std::string& text, float* out) {
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
  *out = static_cast<float>(v);
  return true;
}

// Signs are refused up front because strtol would take them: "+5" fails here although it is a
// number.
bool readFrames(const std::string& text, long min, long* out) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return false;
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < min || n > kMaxFrames) return false;
  *out = n;
  return true;
}

// Every character the word splitting takes for a space, so that a line of form feeds or
// vertical tabs is blank and a comment behind them is a comment.
constexpr const char* kSpace = " \t\r\n\f\v";

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(kSpace);
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}

}  // namespace

std::optional<TouchScript> TouchScript::parse(const std::string& text, std::string* error) {
  TouchScript script;
  long frame = 0;
  int lineNumber = 0;
  std::istringstream in(text);
  std::string raw;
  // Reads `lineNumber` and `raw` by reference, so the message names the line being parsed when it
  // is called.
  auto fail = [&](const std::string& reason) -> std::optional<TouchScript> {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason + " (\"" + trim(raw) + "\")";
    return std::nullopt;
  };
  auto add = [&](ScriptEvent::Kind kind, engine::Vec2 p = {}) {
    ScriptEvent e;
    e.frame = static_cast<int>(frame);
    e.kind = kind;
    e.point = p;
    script._events.push_back(e);
    // Valid only until the next add, since a growing vector may move its events; callers use it at
    // once.
    return &script._events.back();
  };
  while (std::getline(in, raw)) {
    ++lineNumber;
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = splitWords(line);
    if (w.empty()) continue;
    const std::string& command = w[0];
    if (command == "wait") {
      long n = 0;
      if (w.size() != 2 || !readFrames(w[1], 0, &n)) return fail("wait takes a whole number of frames");
      // Cannot overflow: the counter is at most kMaxFrames before each command and one command
      // adds no more than that again, before the check at the end of the loop.
      frame += n;
    } else if (command == "tap") {
      engine::Vec2 p;
      if (w.size() != 3 || !readCoordinate(w[1], &p.x) || !readCoordinate(w[2], &p.y))
        return fail("tap takes X Y in design units");
      add(ScriptEvent::Kind::Press, p);
      frame += 1;
      add(ScriptEvent::Kind::Release, p);
    } else if (command == "drag") {
      engine::Vec2 a, b;
      long n = 0;
      if (w.size() != 6 || !readCoordinate(w[1], &a.x) || !readCoordinate(w[2], &a.y) ||
          !readCoordinate(w[3], &b.x) || !readCoordinate(w[4], &b.y) || !readFrames(w[5], 1, &n))
        return fail("drag takes X1 Y1 X2 Y2 in design units and at least 1 frame");
      add(ScriptEvent::Kind::Press, a);
      for (long i = 1; i <= n; ++i) {
        frame += 1;
        // Starts at 1 / n, since the press already covers the start point. A drag from (0, 0) to
        // (30, 0) over 3 frames, begun at frame 0, presses at 0 and moves to x = 10, 20 and 30 at
        // frames 1, 2 and 3; the release shares frame 3.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        add(ScriptEvent::Kind::Move, engine::Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
      }
      add(ScriptEvent::Kind::Release, b);
    } else if (command == "key") {
      if (w.size() != 2 || (w[1] != "back" && w[1] != "menu")) return fail("key takes back or menu");
      add(ScriptEvent::Kind::Key)->key = w[1] == "back" ? engine::KeyCode::KEY_BACK : engine::KeyCode::KEY_MENU;
    } else if (command == "shot") {
      // Cut from the whole line after the four letters of the command, not from the split words,
      // so a file name may contain spaces.
      const std::string file = trim(line.substr(4));
      if (file.empty()) return fail("shot takes a file name");
      add(ScriptEvent::Kind::Shot)->file = file;
    } else {
      return fail("unknown command \"" + command + "\"");
    }
    if (frame > kMaxFrames) return fail("the script runs longer than 10000000 frames");
  }
  script._frames = static_cast<int>(frame);
  return script;
}

std::optional<TouchScript> TouchScript::load(const std::string& path, std::string* error) {
  // Binary mode keeps the bytes as they are; the carriage returns of CRLF line ends are trimmed
  // off in parse.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string reason;
  auto script = parse(text.str(), &reason);
  if (!script && error) *error = path + " " + reason;
  return script;
}

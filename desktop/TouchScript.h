#pragma once
// A touch script for headless checks: one command per line, run from the first frame on.
//   wait FRAMES               let FRAMES frames run
//   tap X Y                   finger down at (X, Y), one frame, finger up
//   drag X1 Y1 X2 Y2 FRAMES   finger down at the start, one move per frame for FRAMES frames
//                             (the last one reaching the end), finger up at the end
//   key back|menu             press and release the back or the menu key
//   shot FILE                 write a PNG of the frame drawn last
//   # comment                 (also blank lines)
// Points are design units with the origin at the bottom left, as the scenes place nodes.
// Numbers use the C locale's form ("12.5").
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"

struct ScriptEvent {
  enum class Kind { Press, Move, Release, Key, Shot };
  int frame = 0;  // happens before this frame runs (after the one before it was drawn)
  Kind kind = Kind::Press;
  engine::Vec2 point;  // Press, Move, Release
  engine::KeyCode key = engine::KeyCode::KEY_NONE;
  std::string file;  // Shot
};

class TouchScript {
 public:
  // Nullopt with "line N: reason" in `error` for the first bad line.
  static std::optional<TouchScript> parse(const std::string& text, std::string* error);
  // Reads and parses a file; a missing file is an error too ("cannot read ...").
  static std::optional<TouchScript> load(const std::string& path, std::string* error);

  // What happens on which frame, in frame order (and script order within a frame).
  const std::vector<ScriptEvent>& events() const { return _events; }
  // Frames the script needs: events at this index happen after its last frame.
  int frameCount() const { return _frames; }

 private:
  std::vector<ScriptEvent> _events;
  int _frames = 0;
};

#pragma once
// TQToolbar: a layer of tagged framework buttons sharing one click callback, with a music
// button (tag 3102) that switches music and effects together, and the handling of the
// Android back and menu keys. A toolbar without buttons and with only a back-key function
// is how dialogs, the photo preview and the scenes catch the back key.
//
// Keys: every toolbar in the running scene hears each key release, front-most first; one
// that is not visible with all its ancestors ignores it. The back and the menu key each act
// at most once per 800 ms across all toolbars, so the front-most toolbar that acts takes the
// key and the ones behind it are refused. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/events/EventKeyboard.h"
#include "framework/nodes/ZKLayer.h"

class ZKButton;

namespace engine {
class Event;
}

class TQToolbar : public ZKLayer {
 public:
  using ClickCallback = ZKBase::TouchCallback;

  static constexpr int kTagMainButton = 3101;   // the popup menu's default main button
  static constexpr int kTagMusicButton = 3102;  // switches music and effects
  static constexpr int kTagBackButton = 3103;   // pressed by the back key first
  static constexpr int kTagCloseButton = 3104;  // pressed by the back key when neither 3103 nor 3105 exists
  static constexpr int kTagBackButton2 = 3105;  // pressed by the back key when 3103 does not exist
  // Least time between two accepted back keys (and two menu keys), milliseconds.
  static constexpr int64_t kKeyInterval = 800;
  static const char* const kDefaultMusicOnImage;   // "button/music_def_on.png"
  static const char* const kDefaultMusicOffImage;  // "button/music_def_off.png"

  // Autoreleased; null when the layer cannot be initialised. `callback` hears every click.
  static TQToolbar* create(ClickCallback callback);
  // Autoreleased: no buttons, an empty click callback and `backKey` as the back-key function.
  static TQToolbar* createBackKey(std::function<void()> backKey);

  // Music button handling for tag 3102, then the click callback, for every button. May be
  // called from a click or the back key (event null); the callback may remove the toolbar.
  virtual void onMenuButtonClick(engine::Node* node, ZKTouchEvent* event);
  // The layer, a keyboard listener with this layer's scene-graph priority, the callback.
  virtual bool init(ClickCallback callback);

  // A ZKButton from `file` at (x, y) with the tag and scale, the pressed picture by suffix and
  // tail (see ZKBase::setSelectedSpriteSuffix; null for none), swallowing touches with the touch
  // priority; its clicks go to onMenuButtonClick. Added at `zOrder`; borrowed (null when the
  // picture cannot be loaded).
  ZKButton* addButton(const std::string& file, float x, float y, int tag, float scale, const char* suffix,
                      const char* tail, int zOrder, int touchPriority);
  // The child with `tag` when it is a ZKButton; borrowed.
  ZKButton* getButtonByTag(int tag) const;

  // Stores the music button's pictures (empty: the defaults); shown at the next refresh.
  void setMusicButtonFile(const std::string& musicOn, const std::string& musicOff);
  // Shows the music-off picture on the 3102 button while music is muted, else the music-on one.
  void musicButtonStatus();
  void resetMusicButtonStatus() { musicButtonStatus(); }

  void setOnBackKey(std::function<void()> backKey) { backKeyFunction = std::move(backKey); }
  // Lets the back key press a button that is not visible.
  void setInvisibleBackKey(bool on) { invisibleBackKey = on; }
  bool isInvisibleBackKey() const { return invisibleBackKey; }
  // For all toolbars (the loading screen turns it off during a scene change). The menu key
  // does not depend on it.
  static void setBackKeyEnabled(bool enabled) { s_backKeyEnabled = enabled; }
  static bool isBackKeyEnabled() { return s_backKeyEnabled; }
  // Tests only: keys enabled and both key times back to 0.
  static void resetForTests();

  void onEnter() override;
  // The key-release hook: back and menu keys as described above.
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

 protected:
  TQToolbar() = default;
  void onBackKey();
  void onMenuKey();

  std::string musicOnImage;
  std::string musicOffImage;
  ClickCallback clickCallback;
  std::function<void()> backKeyFunction;
  bool invisibleBackKey = false;

  static bool s_backKeyEnabled;
  static int64_t s_lastBackKeyTime;
  static int64_t s_lastMenuKeyTime;
};

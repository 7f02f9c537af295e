#pragma once
// The bridge on the app fixture: a fresh store, a recording host as the channel's
// transport, the bridge installed and its state as at process start, and a recorder of
// the custom events the bridge posts.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/HostChannel.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"
#include "tests/support/AppFixture.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TempFolder.h"

namespace host_test {

// One dispatched custom event with its user data read as text ("<null>" for none).
struct SeenEvent {
  std::string name;
  std::string data;
  bool operator==(const SeenEvent&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const SeenEvent& e) { return os << e.name << "=" << e.data; }

class HostBridgeTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    _folder = std::make_unique<testing_support::TempFolder>();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    host = testing_support::RecordingHost::install();
    ZKUtils::installHostBridge();
  }
  void TearDown() override {
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    engine::HostChannel::destroyInstance();
    AppFixture::TearDown();
    _folder.reset();
  }

  // Records every dispatch of `name`. `kind` says how to read its user data.
  enum class Data { None, Text, Value, CString };
  void listen(const std::string& name, Data kind) {
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        name, [this, name, kind](engine::EventCustom* event) {
          void* p = event->getUserData();
          std::string text = "<null>";
          if (p && kind == Data::Value) text = static_cast<engine::Value*>(p)->asString();
          if (p && kind == Data::CString) text = static_cast<const char*>(p);
          events.push_back({name, text});
        });
  }
  // The events the bridge posts, with their user data.
  void listenToBridgeEvents() {
    listen("tqMoreGameEvent", Data::CString);
    listen("tqOfferwallNotifi", Data::Value);
    listen("_tqInterruptStartedZKBase", Data::None);
    listen("tqInterstitialStartedNotif", Data::Value);
    listen("tqInterstitialClosedNotif", Data::Value);
    listen("tqInterstitialFailNotif", Data::Value);
    listen("tqAdsClick", Data::Value);
  }

  // A host report, delivered on the main thread as the host does.
  void report(int value, const std::string& data, int type) { host->send(value, data, type); }

  // Stores an answer that records what it gets, through a microphone request (code 45).
  void storeRecordingAnswer() {
    ZKUtils::talkingStartRecord(1, 2, 3, true, 4, 7, [this](int value, const std::string& data) {
      answers.push_back(std::to_string(value) + ":" + data);
    });
  }

  std::shared_ptr<testing_support::RecordingHost> host;
  std::vector<SeenEvent> events;
  std::vector<std::string> answers;

 private:
  std::unique_ptr<testing_support::TempFolder> _folder;
};

}  // namespace host_test

#pragma once
// The sound channel on the app fixture: a fresh store, the channel as at process start,
// its hooks installed, and a resource folder of short test tones under "sound/".
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"
#include "host/ZKUtilsTimer.h"
#include "tests/support/AppFixture.h"
#include "tests/support/TempFolder.h"

namespace sound_test {

// "sound/<name>.mp3" files made from the test tones: 500 ms unless the name says "long" (1200 ms).
class SoundChannelTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    _folder = std::make_unique<testing_support::TempFolder>();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::installSoundHooks();
    engine::FileUtils::getInstance()->addSearchPath(_folder->path(), true);
  }
  void TearDown() override {
    ZKUtils::resetSoundChannelForTests();
    engine::FileUtils::getInstance()->setSearchPaths({});
    AppFixture::TearDown();
    _folder.reset();
  }

  // Makes "sound/<name>.mp3" in the resource folder; returns that relative name.
  std::string makeSound(const std::string& name) {
    std::filesystem::create_directories(_folder->path() + "sound");
    const std::string file = "sound/" + name + ".mp3";
    const bool isLong = name.find("long") != std::string::npos;
    std::filesystem::copy_file(std::string(PARK_TEST_ASSETS) + (isLong ? "/audio/tone_1200ms.mp3" : "/audio/tone_500ms.mp3"),
                               _folder->path() + file, std::filesystem::copy_options::overwrite_existing);
    return file;
  }
  // Registers a made sound as an effect under its base name; returns the effect key.
  std::string addSound(const std::string& name) {
    ZKUtils::addEffect(makeSound(name));
    return name;
  }

  static float actual(int id) { return engine::AudioEngine::getActualVolume(id); }
  static engine::AudioEngine::AudioState state(int id) { return engine::AudioEngine::getState(id); }

 private:
  std::unique_ptr<testing_support::TempFolder> _folder;
};

}  // namespace sound_test

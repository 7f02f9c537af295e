// The sound player: group blocking, the duration cut and the delayed start on its 0.1 s
// tick, file choice by mode, preloading once per file, fades and the reset.
#include <gtest/gtest.h>

#include <set>

#include "sound/SoundTemplate.h"
#include "sound/TQAudioControllerT.h"
#include "tests/sound/SoundChannelFixture.h"

using engine::AudioEngine;
using State = engine::AudioEngine::AudioState;
using Player = TQAudioControllerT<SoundTemplate>;

namespace {

// Every test gets a player of its own as a member, so records, file counts and play order don't
// carry over from one test to the next.
class SoundPlayerTest : public sound_test::SoundChannelTest {
 protected:
  void SetUp() override {
    SoundChannelTest::SetUp();
    // Set before any play, because the first play does the seeding; a fixed value keeps random
    // choices the same from run to run.
    player.setFirstPlaySeedForTests(20240611);
  }
  void TearDown() override {
    // The tick is scheduled with the player's address as its target, so the player is reset while
    // the engine is still up and before the member is destroyed.
    player.resetForTests();
    SoundChannelTest::TearDown();
  }

  // A row of our own; files are made as "sound/<name>.mp3".
  SoundTemplate row(const std::string& key, const std::vector<std::string>& names, const std::string& mode = "Order",
                    float duration = 0, float delay = 0, bool loop = false, const std::string& group = "") {
    // Builds the ':' separated list a row holds: {"one", "two"} gives
    // "sound/one.mp3:sound/two.mp3". No names give an empty list, which is how a test gets a row
    // that plays nothing.
    std::string files;
    for (const auto& n : names) files += (files.empty() ? "" : ":") + makeSound(n);
    return SoundTemplate{key, files, mode, duration, delay, loop, group, 1.0f};
  }
  // Uses the long form of play and hands over the row itself, so a test key needs no entry in the
  // game's table.
  int play(const SoundTemplate& r) { return player.play(r.key, r.duration, r.delay, r.loop, &r, r.volume); }
  // Runs `n` ticks of the player (0.1 s each); the tick started with the first play.
  void ticks(int n) { stepFrames(6 * n); }
  Player::ConParam* record(const std::string& key) { return player.getFreeConParam(key); }

  Player player;
};

TEST_F(SoundPlayerTest, AKeyInItsOwnGroupNeverOverlapsItself) {
  // The key names itself as its group, and that is what makes it block itself. Rows without a
  // group, as in the order test, can be played again while they still sound.
  const SoundTemplate self = row("T:self", {"self"}, "Order", 0, 0, false, "T:self");
  const int first = play(self);
  ASSERT_GT(first, 0);
  EXPECT_EQ(play(self), -1);  // playing
  player.pause("T:self");
  EXPECT_EQ(play(self), -1);  // paused
  EXPECT_EQ(record("T:self")->audioId, first);  // a refused play leaves the record alone
  player.stop("T:self");
  const int second = play(self);  // stopped: plays again
  EXPECT_GT(second, first);
  // 500 ms is 30 frames at 60 a second, so 31 steps go just past the end.
  stepFrames(31);  // the 500 ms tone ends by itself
  // The engine answers ERROR for an id whose sound has ended or been stopped; the other tests use
  // it as the sign that a sound is gone.
  EXPECT_EQ(AudioEngine::getState(second), State::ERROR);
  EXPECT_GT(play(self), second);
}

TEST_F(SoundPlayerTest, TheHeroinesToneAndTheVisitorsHappyKeysBlockEachOther) {
  // The short form of play takes its rows from the game's table, so the files have to exist before
  // the first case plays.
  for (const char* name : {"voice_poppy_tone01", "voice_poppy_tone02", "voice_poppy_tone03", "voice_poppy_win",
                           "voice_boy_laugh", "voice_wolf_laugh1", "voice_boy_hello01", "voice_boy_hello02"})
    makeSound(name);
  struct Case {
    const char* first;
    const char* then;
    bool blocked;
  };
  const std::vector<Case> cases = {
      {"Boy:happy", "Poppy:tone", true},
      {"Poppy:tone", "Boy:happy", true},
      {"Poppy:win", "Wolf:happy", true},
      {"Boy:happy", "Wolf:happy", false},  // visitors do not block one another
      {"Poppy:win", "Boy:hello", false},   // a key without a group
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.then);
    // Without this the first case would spoil the second: its "Boy:happy" would still be playing
    // and would refuse "Poppy:tone", which the second case needs to start.
    player.releaseAll();
    ASSERT_GT(player.play(c.first), 0);
    const int then = player.play(c.then);
    if (c.blocked) EXPECT_EQ(then, -1);
    else EXPECT_NE(then, -1);
  }
}

TEST_F(SoundPlayerTest, ADurationOfTwoSecondsIsCutOnTheTickThatCountsItDown) {
  // Looped, so the sound can't end by itself and only the duration can stop it.
  const SoundTemplate timed = row("T:timed", {"timed_long"}, "Order", 2.0f, 0, true);
  const int id = play(timed);
  EXPECT_EQ(record("T:timed")->state, 2);
  // 19 ticks are 1.9 s, still inside the 2 s. The next two reach 2.1 s, which leaves one tick of
  // room around the exact moment of the cut.
  ticks(19);
  EXPECT_TRUE(player.isPlaying("T:timed"));
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  ticks(2);
  // State 3 alone doesn't prove the cut, since a delayed sound without a duration is also in state
  // 3 while it plays; the id has to be gone as well.
  EXPECT_EQ(record("T:timed")->state, 3);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  EXPECT_FALSE(player.isPlaying("T:timed"));
}

TEST_F(SoundPlayerTest, PausingFreezesTheCountdown) {
  const SoundTemplate timed = row("T:timed", {"timed_long"}, "Order", 2.0f, 0, true);
  const int id = play(timed);
  ticks(10);
  player.pause("T:timed");
  const float left = record("T:timed")->duration;
  // 40 ticks are 4 s, twice the whole duration, so a countdown that still ran would have cut the
  // sound by now.
  ticks(40);
  EXPECT_EQ(record("T:timed")->duration, left);
  EXPECT_FALSE(player.isPlaying("T:timed"));
  EXPECT_TRUE(player.isPlayingOrPaused("T:timed"));
  EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
  player.stop("T:timed");
  EXPECT_FALSE(player.isPlayingOrPaused("T:timed"));
  // Stopping also has to clear the pause flag, or the key would still look paused although its
  // sound is gone.
  EXPECT_FALSE(record("T:timed")->paused);
}

TEST_F(SoundPlayerTest, ADelayedPlayAnswersThePreviousIdAndStartsOnTheTenthTick) {
  const SoundTemplate late = row("T:late", {"late_long"}, "Order", 0, 1.0f, true);
  EXPECT_EQ(play(late), -1);  // never played before
  EXPECT_EQ(record("T:late")->state, 1);
  // A delay of 1.0 s is ten ticks. After nine there is still no id in the record, and the tenth
  // puts it there.
  ticks(9);
  EXPECT_EQ(record("T:late")->audioId, -1);
  ticks(1);
  const int started = record("T:late")->audioId;
  ASSERT_GT(started, 0);
  // The row has no duration, so the record goes from waiting (1) to 3 and not to the countdown
  // state 2.
  EXPECT_EQ(record("T:late")->state, 3);
  EXPECT_TRUE(player.isPlaying("T:late"));

  EXPECT_EQ(play(late), started);  // the previous id, at once
  // The second play was made right after a tick, so its delay again takes ten full ticks. The
  // record then holds the newer id, while the older sound goes on without a record pointing to it.
  ticks(10);
  EXPECT_GT(record("T:late")->audioId, started);
  EXPECT_EQ(AudioEngine::getState(started), State::PLAYING);  // an earlier sound is not stopped
}

TEST_F(SoundPlayerTest, OrderPlaysTheFilesInTurnAndStartsAgainAfterTheReset) {
  const SoundTemplate ordered = row("T:order", {"one", "two", "three"});
  std::vector<std::string> picked;
  // Seven plays of three files wrap round twice: plays 0, 3 and 6 give "one". The row has no
  // group, so no play is refused although no time passes.
  for (int i = 0; i < 7; ++i) {
    play(ordered);
    picked.push_back(record("T:order")->effectKey);
  }
  EXPECT_EQ(picked, (std::vector<std::string>{"one", "two", "three", "one", "two", "three", "one"}));
  player.releaseAll();
  play(ordered);
  // The seventh play was "one", so a position that survived the reset would give "two" here.
  EXPECT_EQ(record("T:order")->effectKey, "one");
}

TEST_F(SoundPlayerTest, NoRepetitionRandomNeverRepeatsTheLastFile) {
  struct Case {
    std::vector<std::string> files;
  };
  const std::vector<Case> cases = {{{"r1", "r2"}}, {{"solo"}}, {{"s1", "s2", "s3"}}};
  // The draws below ask for file paths without calling play, so the random sequence is fixed here.
  srand48(7);
  for (const auto& c : cases) {
    // The file count makes the key different for each case (T:rand2, T:rand1, T:rand3), so no case
    // sees the last file of another.
    const SoundTemplate r = row("T:rand" + std::to_string(c.files.size()), c.files, "NoRepetitionRandom");
    std::string previous;
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
      const std::string file = player.getSoundFilePath(r.key, &r);
      // A single file has to repeat, so the rule is checked only where there is a choice.
      if (c.files.size() > 1) {
        EXPECT_NE(file, previous) << r.key << " draw " << i;
      }
      // With two files, never repeating means strict alternation. The first draw is left out
      // because either file may come first.
      if (c.files.size() == 2 && i > 0) {
        EXPECT_EQ(file, previous == "sound/r1.mp3" ? "sound/r2.mp3" : "sound/r1.mp3");
      }
      previous = file;
      seen.insert(file);
    }
    EXPECT_EQ(seen.size(), c.files.size()) << r.key;
  }
}

TEST_F(SoundPlayerTest, TheWolfsHelloAlwaysPlaysItsOneFile) {
  makeSound("voice_wolf_hello01");
  for (int i = 0; i < 5; ++i) {
    // No frame passes between the plays, so the earlier ones are still sounding; the key does not
    // block itself.
    ASSERT_GT(player.play("Wolf:hello"), 0);
    EXPECT_EQ(record("Wolf:hello")->effectKey, "voice_wolf_hello01");
  }
}

TEST_F(SoundPlayerTest, TwoKeysSharingAFileRegisterItOnce) {
  makeSound("Common_footsteps");
  player.preloadOne("Boy:walk");
  player.preloadOne("Wolf:walk");
  player.preloadOne("Wolf:walk");  // once per key
  // The count goes by key, not by call: one for "Boy:walk", one for "Wolf:walk", and nothing for
  // the repeated call.
  EXPECT_EQ(player.getFileCount("sound/Common_footsteps.mp3"), 2);
  EXPECT_EQ(ZKUtils::getEffectIndexByKey("Common_footsteps"), 0);
  EXPECT_GT(ZKUtils::playEffectByIndex(0), 0);
  EXPECT_EQ(ZKUtils::playEffectByIndex(1), -1);  // one registry entry
}

TEST_F(SoundPlayerTest, AKeyPlayedWhileMutedStartsSilentAndIsHeardAfterUnmuting) {
  const SoundTemplate looped = row("T:loop", {"loop_long"}, "Order", 0, 0, true);
  ZKUtils::setIsEffectMute(true);
  const int id = play(looped);
  // The actual volume is what is heard after mutes. The play still gets a real id, and the checks
  // below show that the same sound becomes audible instead of a new one being started.
  EXPECT_EQ(AudioEngine::getActualVolume(id), 0.0f);
  ZKUtils::setIsEffectMute(false);
  EXPECT_EQ(AudioEngine::getActualVolume(id), 1.0f);
  EXPECT_EQ(record("T:loop")->audioId, id);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
}

TEST_F(SoundPlayerTest, KeysWithoutARowPlayNothingAndAreIgnored) {
  EXPECT_EQ(player.play("Common:error"), -1);
  EXPECT_EQ(player.play("poppy:more"), -1);
  player.stop("Common:error");
  player.pause("Common:error");
  EXPECT_FALSE(player.isPlaying("Common:error"));
  EXPECT_FALSE(player.isPlayingOrPaused("Common:error"));
  player.playBackgroundMusic("BGM:none");
  EXPECT_EQ(ZKUtils::getBackgroundMusicId(), -1);
  // A row with an empty file list plays nothing either.
  EXPECT_EQ(player.play("Effect:ferristouch"), -1);
}

TEST_F(SoundPlayerTest, TheFirstPlaySeedsAndStartsTheTick) {
  EXPECT_FALSE(player.isTickScheduled());
  player.play("Common:error");  // the short form of a key without a row does nothing at all
  EXPECT_FALSE(player.isTickScheduled());
  const SoundTemplate missing = row("T:missing", {}, "Order");
  EXPECT_EQ(play(missing), -1);  // the long form starts it, whatever it plays
  EXPECT_TRUE(player.isTickScheduled());
  EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isScheduled("TQAudioControllerTick", &player));
}

TEST_F(SoundPlayerTest, TheBackgroundMusicKeyPlaysLoopedAtTheRowsVolume) {
  const SoundTemplate* bgm = ConfigDataTemplate<SoundTemplate>::Tem("BGM:01");
  ASSERT_NE(bgm, nullptr);
  const std::string file = bgm->files;
  // The name is taken from the whole string below, which works only if the row holds one path and
  // not a list.
  ASSERT_EQ(file.find(':'), std::string::npos) << "one file expected";
  makeSound(ZKUtils::getEffectKeyByFileName(file));
  player.playBackgroundMusic("BGM:01");
  const int music = ZKUtils::getBackgroundMusicId();
  ASSERT_GT(music, 0);
  EXPECT_TRUE(AudioEngine::isLoop(music));
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(music), bgm->volume);
}

TEST_F(SoundPlayerTest, AFadeOfAKeyWorksOnItsCurrentSoundAndStopsTheKeyAtTheEnd) {
  const SoundTemplate looped = row("T:loop", {"loop_long"}, "Order", 0, 0, true);
  const int id = play(looped);
  int ended = 0;
  player.setVolumeFadeTo("T:loop", 0.5f, 0.0f, 0.0f, true, [&] { ++ended; });
  // The first frame only takes the start volume, so 16 frames count 15, or 0.25 s of the 0.5 s:
  // half of the way from 1 to 0.
  stepFrames(16);
  EXPECT_NEAR(AudioEngine::getVolume(id), 0.5f, 0.02f);
  // The fade is over on frame 31; 36 frames have passed by now, and the callback must still have
  // run only once.
  stepFrames(20);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(record("T:loop")->state, 3);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(SoundPlayerTest, ReleaseAllStopsEffectsButTheMusicAndForgetsEverything) {
  const int music = ZKUtils::playBackgroundMusic(makeSound("bgm_long"), 1.0f);
  const SoundTemplate looped = row("T:loop", {"loop_long"}, "Order", 0, 0, true);
  const int id = play(looped);
  player.releaseAll();
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  EXPECT_EQ(AudioEngine::getState(music), State::PLAYING);
  EXPECT_FALSE(player.isPlayingOrPaused("T:loop"));
  // Both the player's file count and the shared effects registry have to be emptied, or a later
  // preload would take the file for one already registered.
  EXPECT_EQ(player.getFileCount("sound/loop_long.mp3"), 0);
  EXPECT_EQ(ZKUtils::getEffectIndexByKey("loop_long"), -1);
}

TEST_F(SoundPlayerTest, SplitKeepsEmptyPieces) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"", {""}}, {"a", {"a"}}, {"a:b", {"a", "b"}}, {"a:b:", {"a", "b", ""}}, {":a", {"", "a"}}, {"a::b", {"a", "", "b"}},
  };
  for (const auto& [text, pieces] : cases) {
    // The vector starts with an entry to show that split appends to it and does not clear it
    // first.
    std::vector<std::string> out = {"kept"};
    Player::split(text, ":", out);
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), pieces.begin(), pieces.end());
    EXPECT_EQ(out, expected) << text;
  }
}

TEST_F(SoundPlayerTest, TheGameHasOneSharedPlayer) {
  // Repeated calls give the same object, and it is not the fixture's player, so these tests leave
  // the game's records alone.
  EXPECT_EQ(&sharedSoundPlayer(), &sharedSoundPlayer());
  EXPECT_NE(&sharedSoundPlayer(), &player);
}

}  // namespace

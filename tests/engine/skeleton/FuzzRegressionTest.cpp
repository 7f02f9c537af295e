/*
 * Replays the files of the fuzz asset folder through the reader chosen by file name, then uses
 * whatever was accepted. Atlas text goes on to page sizes and region corners, skeleton text to
 * playback, world transforms and bounds. Few values are checked, so a regression mostly shows as a
 * crash.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/RegionAttachment.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine::skeleton;

// Inputs that once crashed or misbehaved under the fuzzers (fuzz/): "atlas-*" go to the atlas
// reader, the rest to the skeleton reader, and whatever is accepted is posed and played.
TEST(SkeletonFuzzRegression, FoundInputsAreReadSafely) {
  auto atlas = Atlas::createFromFile(skeleton_test::assetPath("chain.atlas"));
  ASSERT_TRUE(atlas);
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(skeleton_test::assetPath("fuzz"))) {
    std::string name = entry.path().filename().string();
    std::string text = skeleton_test::readAsset("fuzz/" + name);
    ++files;
    if (name.rfind("atlas-", 0) == 0) {
      auto read = Atlas::createFromText(text, "folder");
      if (!read) continue;
      for (auto& page : read->getPages()) read->setPageSize(*page, 64, 32);
      for (auto& region : read->getRegions()) {
        RegionAttachment attachment(region->name);
        attachment.setRegion(region.get());
        attachment.width = region->originalWidth;
        attachment.height = region->originalHeight;
        attachment.updateOffset();
      }
      continue;
    }
    SkeletonJson reader(atlas.get());
    auto data = reader.readSkeletonData(text);
    if (!data) {
      // A refused skeleton must say why.
      EXPECT_FALSE(reader.getError().empty()) << name;
      continue;
    }
    Skeleton skeleton(*data);
    AnimationStateData stateData(*data);
    // A mix time makes an animation that replaces another on its track blend with it, which
    // exercises that path too.
    stateData.setDefaultMix(0.1f);
    AnimationState state(stateData);
    int track = 0;
    for (auto& animation : data->getAnimations()) {
      // Three tracks are reused in turn, so the fourth animation (3 % 3 = 0) replaces the first.
      // Looping alternates.
      state.setAnimation(track % 3, animation.get(), track % 2 == 0);
    ++track;
      // The steps include standing still, going backwards and a long jump.
      for (float dt : {0.0f, 0.05f, 0.5f, -0.3f, 2.0f}) {
        state.update(dt);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
      }
    }
    SkeletonBounds bounds;
    bounds.update(skeleton);
    skeleton.getBounds();
  }
  // Without this an empty folder would pass.
  EXPECT_GT(files, 0);
}

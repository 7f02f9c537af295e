// Feeds arbitrary bytes to the skeleton JSON reader, then plays whatever it accepted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/SkeletonJson.h"

using namespace engine::skeleton;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and shared by all inputs, since only the skeleton text varies. Its regions cover a
  // plain one, a rotated one and one with negative original height and offset.
  static auto atlas = Atlas::createFromText(
      "\npage.png\nsize: 64, 64\nred\n  xy: 0, 0\n  size: 16, 16\ngreen\n  rotate: true\n  xy: 16, 0\n  size: 16, 8\n"
      "blue\n  xy: 32, 0\n  size: 8, 8\n  orig: 10, -10\n  offset: 1, -10\n",
      "");
  SkeletonJson reader(atlas.get());
  auto skeletonData = reader.readSkeletonData(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!skeletonData) return 0;

  Skeleton skeleton(*skeletonData);
  // Each skin is put on in turn, and the last one stays for the animations.
  for (auto& skin : skeletonData->getSkins()) skeleton.setSkin(skin.get());
  AnimationStateData stateData(*skeletonData);
  stateData.setDefaultMix(0.1f);
  AnimationState state(stateData);
  SkeletonBounds bounds;
  int track = 0;
  for (auto& animation : skeletonData->getAnimations()) {
    // Animations share three tracks and alternate looping: 0 loops on track 0, 1 plays once on
    // track 1, 2 loops on track 2, and 3 plays once on track 0 in place of 0. From then on the
    // default mix of 0.1 comes into play.
    state.setAnimation(track % 3, animation.get(), track % 2 == 0);
    ++track;
    // Covers no time, a small step, a large one, a step backwards and a jump of 2 s.
    for (float dt : {0.0f, 0.05f, 0.5f, -0.3f, 2.0f}) {
      state.update(dt);
      state.apply(skeleton);
      // World transforms follow from the pose just applied, so this comes after apply.
      skeleton.updateWorldTransform();
    }
  }
  skeleton.getBounds();
  bounds.update(skeleton);
  bounds.containsPoint({1, 1});
  std::vector<float> outline;
  for (auto& slot : skeleton.getSlots()) SkeletonBounds::computeSlotPolygon(skeleton, *slot, outline);
  return 0;
}

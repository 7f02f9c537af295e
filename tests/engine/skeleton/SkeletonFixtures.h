/*
 * Turns asset names into paths, file contents and loaded skeletons, so tests can name a file and
 * start checking.
 */
#pragma once
// Loading of the hand-made skeletons under tests/assets/skeleton.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {

inline std::string assetPath(const std::string& name) { return std::string(PARK_TEST_ASSETS) + "/skeleton/" + name; }

// A file that cannot be opened gives an empty string, not a failure.
inline std::string readAsset(const std::string& name) {
  std::ifstream in(assetPath(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An atlas and the skeleton read with it.
struct Loaded {
  // Declared before the data so that it is destroyed after it: attachments point to regions of
  // this atlas.
  std::unique_ptr<engine::skeleton::Atlas> atlas;
  std::unique_ptr<engine::skeleton::SkeletonData> data;
  std::string error;
};

// Only an unreadable atlas fails the test here. A refused skeleton leaves data null and its reason
// in error, for the caller to assert.
inline Loaded load(const std::string& json, const std::string& atlas = "chain.atlas") {
  Loaded l;
  std::string atlasError;
  l.atlas = engine::skeleton::Atlas::createFromFile(assetPath(atlas), &atlasError);
  EXPECT_TRUE(l.atlas) << atlasError;
  engine::skeleton::SkeletonJson reader(l.atlas.get());
  l.data = reader.readSkeletonDataFile(assetPath(json));
  l.error = reader.getError();
  return l;
}

}  // namespace skeleton_test

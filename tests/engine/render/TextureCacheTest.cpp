/*
 * Checks how TextureCache finds, shares, drops and loads textures from files, from images and in
 * the background. Background requests are decoded by a worker, and their callbacks run when the
 * main thread drains its queue, so a test starts requests, calls settle() and then looks at the
 * answers. The cache is a singleton, and the fixture destroys it before and after each test so
 * that no entry carries over. Returned textures are plain pointers whose lifetime rests with the
 * cache unless a test retains them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/GLTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::asset;

namespace {
class TextureCacheTest : public render_test::GLTest {
 protected:
  // setMainThread marks the test's thread as the one callbacks are expected on. Draining the queue
  // before the cache is destroyed gets rid of work left by an earlier test, which could otherwise
  // run in the middle of this one.
  void SetUp() override {
    GLTest::SetUp();
    setMainThread();
    drainMainThreadQueue();
    TextureCache::destroyInstance();
  }
  void TearDown() override {
    // The cache goes first, so its textures are released while the base fixture's GL setup is
    // still in place.
    TextureCache::destroyInstance();
    GLTest::TearDown();
  }
  TextureCache* cache() { return TextureCache::getInstance(); }
  // Lets the worker finish and delivers its results.
  void settle() {
    // One round is not enough when a callback starts another load: the first drain runs that
    // callback, and the new result needs another wait and another drain.
    for (int i = 0; i < 4; ++i) {
      cache()->waitForAsyncIdle();
      drainMainThreadQueue();
    }
  }
};
}  // namespace

TEST_F(TextureCacheTest, SyncLoadsAreKeyedByFullPathAndShared) {
  Texture2D* a = cache()->addImage(asset("quad.png"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getPixelsWide(), 4);
  // Loading the same file again gives the same pointer, and the count below stays at 1.
  EXPECT_EQ(cache()->addImage(asset("quad.png")), a);
  EXPECT_EQ(cache()->getTextureForKey(asset("quad.png")), a);
  EXPECT_EQ(cache()->getTextureFilePath(a), asset("quad.png"));
  EXPECT_EQ(cache()->getTextureCount(), 1u);
  cache()->removeTextureForKey(asset("quad.png"));
  // The test holds no reference to the texture, so after the removal it asks by key and does not
  // touch the old pointer.
  EXPECT_EQ(cache()->getTextureForKey(asset("quad.png")), nullptr);
}

TEST_F(TextureCacheTest, ImagesUnderAKeyReturnTheExistingTexture) {
  RefPtr<Image> img(new Image());
  img->release();
  ASSERT_TRUE(img->initWithImageFile(asset("rgb.png")));
  Texture2D* t = cache()->addImage(img.get(), "_K_SHOT");
  ASSERT_NE(t, nullptr);
  RefPtr<Image> other(new Image());
  other->release();
  ASSERT_TRUE(other->initWithImageFile(asset("quad.png")));
  // The first texture under a key wins. The second image is 4 pixels wide, but the width stays at
  // 3, so the entry is neither replaced nor filled with new pixels.
  EXPECT_EQ(cache()->addImage(other.get(), "_K_SHOT"), t);
  EXPECT_EQ(t->getPixelsWide(), 3);
  EXPECT_EQ(cache()->getTextureForKey("_K_SHOT"), t);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesHeldElsewhere) {
  Texture2D* held = cache()->addImage(asset("quad.png"));
  cache()->addImage(asset("rgb.png"));
  // This extra reference is what makes the texture count as used. Once it is released below, the
  // cache's own reference is the last one and the next sweep takes the texture as well.
  held->retain();
  cache()->removeUnusedTextures();
  EXPECT_EQ(cache()->getTextureCount(), 1u);
  EXPECT_EQ(cache()->getTextureForKey(asset("quad.png")), held);
  held->release();
  cache()->removeUnusedTextures();
  EXPECT_EQ(cache()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, BadFilesGiveNullAndOneLogLine) {
  for (const char* f : {"missing.png", "truncated.png", "notimage.png", "truncated.jpg"}) {
    // A new capture for each file ties the count to that file: one line means the failure is
    // reported once, not by both decoder and cache.
    testing_support::LogCapture logs;
    EXPECT_EQ(cache()->addImage(asset(f)), nullptr) << f;
    EXPECT_EQ(logs.lines().size(), 1u) << f;
  }
  testing_support::LogCapture logs;
  EXPECT_EQ(cache()->addImage(nullptr, "k"), nullptr);
  EXPECT_EQ(logs.lines().size(), 1u);
  // No failure leaves an entry behind, so a later lookup cannot find a broken texture.
  EXPECT_EQ(cache()->getTextureCount(), 0u);
}

// Five requests must give five answers: three loads and two failures. The lists are sorted before
// comparing because the order of the answers is not part of what is tested.
TEST_F(TextureCacheTest, AsyncReportsEveryRequestExactlyOnceOnTheMainThread) {
  std::vector<std::string> loaded, failed;
  auto onLoaded = [&](Texture2D* t) {
    EXPECT_TRUE(isMainThread());
    loaded.push_back(cache()->getTextureFilePath(t));
  };
  auto onFailed = [&](const std::string& path) {
    EXPECT_TRUE(isMainThread());
    failed.push_back(path);
  };
  testing_support::LogCapture logs;
  cache()->addImageAsync(asset("quad.png"), onLoaded, onFailed);
  cache()->addImageAsync(asset("quad.png"), onLoaded, onFailed);  // same file twice: two answers
  cache()->addImageAsync(asset("photo.jpg"), onLoaded, onFailed);
  cache()->addImageAsync(asset("missing.png"), onLoaded, onFailed);
  cache()->addImageAsync(asset("truncated.png"), onLoaded, onFailed);
  EXPECT_TRUE(loaded.empty() && failed.empty()) << "never answered inside the call";
  settle();
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(loaded, (std::vector<std::string>{asset("photo.jpg"), asset("quad.png"), asset("quad.png")}));
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::string>{asset("missing.png"), asset("truncated.png")}));
  // One line for each of the two failures. The two textures counted below are photo.jpg and
  // quad.png, as both quad requests share one.
  EXPECT_EQ(logs.lines().size(), 2u);
  EXPECT_EQ(cache()->getTextureCount(), 2u);

  // Cached now: answered at the next drain with the same texture.
  Texture2D* got = nullptr;
  cache()->addImageAsync(asset("quad.png"), [&](Texture2D* t) { got = t; });
  EXPECT_EQ(got, nullptr);
  // A drain without waiting for the worker is enough here, since the texture exists already. Even
  // so, the callback does not run inside addImageAsync, so callers see the same order whether or
  // not the file is cached.
  drainMainThreadQueue();
  EXPECT_EQ(got, cache()->getTextureForKey(asset("quad.png")));
}

// The switch is off just while the request is made and on again before the result is delivered.
// The texture must follow the value at the time of the request, not the one in force later.
TEST_F(TextureCacheTest, AsyncKeepsThePremultiplySwitchOfTheRequest) {
  Image::setPNGPremultipliedAlphaEnabled(false);
  Texture2D* straight = nullptr;
  cache()->addImageAsync(asset("alpha.png"), [&](Texture2D* t) { straight = t; });
  // Restored before the first assertion, so a failing check cannot leave the global switch off for
  // later tests.
  Image::setPNGPremultipliedAlphaEnabled(true);
  settle();
  ASSERT_NE(straight, nullptr);
  EXPECT_FALSE(straight->hasPremultipliedAlpha());
}

// Pictures decoded elsewhere beforehand: answered at the next drain like any background load;
// a failed decode answers the failure; one decoded under another premultiply setting, or for
// a file already cached or in flight, gives way to the cache's own answer.
TEST_F(TextureCacheTest, PredecodedPicturesAreAnsweredAsBackgroundLoads) {
  const std::string alpha = asset("alpha.png"), quad = asset("quad.png");
  struct Case {
    const char* what;
    std::string path;
    bool decodeWithPremultiply;
    bool expectPremultiplied;
  } cases[] = {
      {"as today's setting", alpha, true, true},
      {"under another setting: decoded again", alpha, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases use the same path; without a new cache the second would be answered with the
    // first one's texture and its decoded picture would not matter.
    TextureCache::destroyInstance();
    Image* decoded = TextureCache::decodeFile(c.path, c.decodeWithPremultiply);
    ASSERT_NE(decoded, nullptr);
    Texture2D* got = nullptr;
    int answers = 0;
    cache()->addImageAsync(c.path, decoded, c.decodeWithPremultiply, [&](Texture2D* t) { got = t, ++answers; },
                           [&](const std::string&) { ++answers; });
    EXPECT_EQ(answers, 0) << "never answered inside the call";
    settle();
    // Exactly one answer, also when the given picture is discarded and the file decoded again.
    EXPECT_EQ(answers, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, cache()->getTextureForKey(c.path));
    EXPECT_EQ(got->hasPremultipliedAlpha(), c.expectPremultiplied);
    EXPECT_EQ(got->getPixelsWide(), 2);
  }

  // A failed decode: the failure, with the path as given.
  std::vector<std::string> failed;
  // A null picture stands for the failed decode. quad.png itself is readable, so getting the
  // failure here shows that the cache does not try the file again.
  cache()->addImageAsync(quad, nullptr, true, [&](Texture2D*) { ADD_FAILURE(); },
                         [&](const std::string& p) { failed.push_back(p); });
  settle();
  EXPECT_EQ(failed, std::vector<std::string>{quad});

  // In flight already: both requests get the one texture.
  Texture2D* first = nullptr;
  Texture2D* second = nullptr;
  cache()->addImageAsync(quad, [&](Texture2D* t) { first = t; });
  // No drain has run since the first request, so its texture is not delivered yet when this
  // decoded picture arrives for the same path.
  cache()->addImageAsync(quad, TextureCache::decodeFile(quad, true), true, [&](Texture2D* t) { second = t; });
  settle();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // The two are alpha.png, left from the last case above, and quad.png, which has one entry
  // despite two requests.
  EXPECT_EQ(cache()->getTextureCount(), 2u);
}

// The second request is made while the queue is being drained, so the queue must accept new work
// from a running callback. Its answer comes in a later round of settle().
TEST_F(TextureCacheTest, CallbacksMayStartFurtherLoads) {
  int answers = 0;
  cache()->addImageAsync(asset("quad.png"), [&](Texture2D*) {
    ++answers;
    cache()->addImageAsync(asset("rgb.png"), [&](Texture2D*) { ++answers; });
  });
  settle();
  EXPECT_EQ(answers, 2);
}

TEST_F(TextureCacheTest, ANameFollowsTheSearchPathsAndForgetsRemovedTextures) {
  namespace fs = std::filesystem;
  // mkdtemp writes the final name into this buffer, so it has to be a modifiable array and not a
  // string literal.
  char pattern[] = "/tmp/texture_names_XXXXXX";
  const fs::path root = mkdtemp(pattern);
  fs::create_directories(root / "a");
  fs::create_directories(root / "b");
  fs::copy_file(asset("quad.png"), root / "a" / "same.png");  // 4 px wide
  fs::copy_file(asset("rgb.png"), root / "b" / "same.png");   // 3 px wide
  FileUtils* files = FileUtils::getInstance();
  // The search paths belong to a shared FileUtils and are put back at the end for the tests that
  // follow.
  const std::vector<std::string> saved = files->getSearchPaths();

  files->setSearchPaths({(root / "a").string()});
  Texture2D* a = cache()->addImage("same.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache()->getTextureForKey("same.png"), a);
  EXPECT_EQ(cache()->addImage("same.png"), a);

  files->setSearchPaths({(root / "b").string()});
  // The name now leads to b/same.png, which is not loaded yet, so the lookup must not return the
  // texture remembered for the name under the old path.
  EXPECT_EQ(cache()->getTextureForKey("same.png"), nullptr);
  Texture2D* b = cache()->addImage("same.png");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->getPixelsWide(), 3);
  EXPECT_EQ(cache()->getTextureForKey("same.png"), b);

  cache()->removeTexture(b);
  EXPECT_EQ(cache()->getTextureForKey("same.png"), nullptr);
  files->setSearchPaths({(root / "a").string()});
  // Loading and removing b left a untouched under its own full path, so switching back finds the
  // same texture without another load.
  EXPECT_EQ(cache()->getTextureForKey("same.png"), a);

  files->setSearchPaths(saved);
  fs::remove_all(root);
}

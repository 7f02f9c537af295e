// Screen capture: the whole screen and subtrees in design units and in screen pixels, the
// last screenshot's texture under its key, files as screenshots, and saving to the
// temporary folder and the album through the host's folder answers.
#include <gtest/gtest.h>

#include <dirent.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/platform/HostChannel.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKLayer.h"
#include "tests/framework/pixels/CaptureFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingHost.h"

using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using framework_tests::CaptureFixture;

namespace {

// Compared on all four channels, so an opaque black pixel does not pass for one that nothing was
// drawn on.
constexpr Color4B kClear{0, 0, 0, 0};

// The shared cache in which a screenshot texture is found by its key: "_K_ZK_SC" for a capture,
// the full path for a file.
engine::TextureCache* cache() { return engine::TextureCache::getInstance(); }

// The picture in a file as it is stored (PNG colours not premultiplied). Null when unreadable.
engine::RefPtr<Image> readStraight(const std::string& path) {
  auto bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
  auto* image = new Image();
  engine::RefPtr<Image> p(image);
  // The smart pointer holds its own reference, so the one from new is given up here. From then on
  // an early return of null also frees the image.
  image->release();
  // The empty check comes first, so the decoder is not handed a buffer without data. The false
  // keeps the colours as stored, without multiplying them by alpha.
  if (bytes.empty() || !image->initWithImageData(bytes.data(), bytes.size(), false, path)) return nullptr;
  return p;
}

// Looks in the one folder only, not in those below it. A folder that cannot be opened gives an
// empty list, the same answer as no match.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      // Searching backwards from position 0 can match only at the start, so "my_screenshot.jpg"
      // does not count for the prefix "screenshot".
      if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    closedir(dir);
  }
  return out;
}

// Leaves the fixture's default screen as it is; the tests below count on a 1363 x 768 picture from
// a whole capture.
class ZKUtilsCapture : public CaptureFixture {};

TEST_F(ZKUtilsCapture, WholeScreenInDesignUnits) {
  ASSERT_TRUE(hasGL());
  scene()->addChild(colourRect(kRed, 0, 0, 100, 100));
  // 1263 + 100 = 1363 and 668 + 100 = 768, so green ends exactly at the far corner. Pixel (1362,
  // 767) is then red, clear or missing if the last column or row is cut off.
  scene()->addChild(colourRect(kGreen, 1263, 668, 100, 100));
  scene()->addChild(colourRect(kBlue, 600, 300, 50, 50));
  stepFrames(1);

  engine::Texture2D* texture = ZKUtils::captureScreen(scene(), false);
  ASSERT_NE(texture, nullptr);
  // The pointer handed back and the one in the cache must be the same object, so a caller can use
  // either.
  EXPECT_EQ(cache()->getTextureForKey("_K_ZK_SC"), texture);
  EXPECT_EQ(texture->getPixelsWide(), 1363);
  EXPECT_EQ(texture->getPixelsHigh(), 768);
  Image* image = ZKUtils::getLastScreenShotImage();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->getWidth(), 1363);
  ASSERT_EQ(image->getHeight(), 768);
  // Picture coordinates count from the same corner as design units: the rectangle placed at (0, 0)
  // covers pixels 0 to 99 on both axes.
  EXPECT_EQ(at(image, 0, 0), kRed);
  EXPECT_EQ(at(image, 99, 99), kRed);
  EXPECT_EQ(at(image, 1362, 767), kGreen);
  EXPECT_EQ(at(image, 620, 320), kBlue);
  EXPECT_EQ(at(image, 300, 300), kClear);  // cleared to transparent, not the screen's black
  // The flag is up at most while a capture runs. If it stayed up, later drawing would still see a
  // capture in progress.
  EXPECT_FALSE(ZKUtils::s_isCaptureScreen);
  // A capture may move the node it draws, but the caller has to find it where it was.
  EXPECT_EQ(scene()->getPosition(), Vec2(0, 0));
}

TEST_F(ZKUtilsCapture, NonRootLayerIsDrawnFromItsOwnOrigin) {
  ASSERT_TRUE(hasGL());
  scene()->addChild(colourRect(kBlue, 0, 0, 100, 100));  // beside the layer: not in its picture
  auto* layer = ZKLayer::create();
  layer->setContentSize(Size(300, 200));
  // Position, centre anchor and scale are all set to unusual values, so each of them shows up if
  // the capture ignores it or fails to restore it.
  layer->setPosition(Vec2(200, 100));
  layer->setAnchorPoint(Vec2(0.5f, 0.5f));
  layer->setScale(1.5f);
  // Spans 10 to 60 by 20 to 60 in the layer, which the scale of 1.5 turns into 15 to 90 by 30 to
  // 90 in the picture.
  layer->addChild(colourRect(kRed, 10, 20, 50, 40));
  scene()->addChild(layer);
  stepFrames(1);

  ASSERT_NE(ZKUtils::captureScreen(layer, false), nullptr);
  Image* image = ZKUtils::getLastScreenShotImage();
  ASSERT_EQ(image->getWidth(), 1363);
  // The layer's own scale stays, its place on screen does not.
  EXPECT_EQ(at(image, 16, 31), kRed);
  // Works out to (89, 89), the last pixel inside the scaled rectangle's far corner, as (16, 31) is
  // just inside the near one.
  EXPECT_EQ(at(image, 10 * 1.5f + 74, 20 * 1.5f + 59), kRed);
  EXPECT_EQ(at(image, 90, 100), kClear);
  // The blue rectangle covers this spot on screen, so a clear pixel shows that siblings of the
  // captured node are not drawn.
  EXPECT_EQ(at(image, 5, 5), kClear);
  // If the position (200, 100) were still added, red would cover 215 to 290 by 130 to 190 and this
  // pixel would be red.
  EXPECT_EQ(at(image, 220, 140), kClear);
  // Put back as it was.
  EXPECT_EQ(layer->getPosition(), Vec2(200, 100));
  // Anchor and scale are checked along with the position, since a capture from the layer's own
  // origin has to set placement aside and bring it back.
  EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(layer->getScaleX(), 1.5f);
  EXPECT_EQ(layer->getScaleY(), 1.5f);

  // A rectangle of the layer: its origin becomes the picture's corner.
  layer->setScale(1);
  // At scale 1 the rectangle matches the red child exactly, so the picture is 50 x 40 and red from
  // corner to corner. A shift of one pixel would let a clear edge in at (0, 0) or (49, 39).
  ASSERT_NE(ZKUtils::captureScreen(layer, Rect(10, 20, 50, 40), false), nullptr);
  image = ZKUtils::getLastScreenShotImage();
  ASSERT_EQ(image->getWidth(), 50);
  ASSERT_EQ(image->getHeight(), 40);
  EXPECT_EQ(at(image, 0, 0), kRed);
  EXPECT_EQ(at(image, 49, 39), kRed);
}

TEST_F(ZKUtilsCapture, NothingToDrawGivesNull) {
  testing_support::LogCapture log;
  EXPECT_EQ(ZKUtils::captureScreen(nullptr, false), nullptr);
  EXPECT_TRUE(log.contains("captureScreen: no node"));
  auto* node = engine::Node::create();
  node->setPosition(Vec2(5, 6));
  // A width of 0.5 holds no whole pixel, so there is no picture even though the height of 10 would
  // do.
  EXPECT_EQ(ZKUtils::captureScreen(node, Rect(0, 0, 0.5f, 10), false), nullptr);
  // The refusal must leave the node untouched as well, just as a capture that succeeds does.
  EXPECT_EQ(node->getPosition(), Vec2(5, 6));
  EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), nullptr);
  // Both refusals have to leave the capture flag down, or the next frame would be drawn as part of
  // a capture.
  EXPECT_FALSE(ZKUtils::s_isCaptureScreen);
}

TEST_F(ZKUtilsCapture, RepeatedCaptureReplacesTheTextureUnderItsKey) {
  ASSERT_TRUE(hasGL());
  engine::Sprite* back = colourRect(kRed, 0, 0, 1363, 768);
  scene()->addChild(back);
  stepFrames(1);
  // Holding a reference keeps the first texture alive after it is replaced. Without it the second
  // could be allocated at the same address, and comparing the two pointers would prove nothing.
  engine::RefPtr<engine::Texture2D> first(ZKUtils::captureScreen(scene(), false));
  ASSERT_TRUE(first);
  // Counted with the first capture in the cache. An equal count afterwards means its entry was
  // replaced, not joined by another.
  size_t textures = cache()->getTextureCount();

  // Only the tint changes; node, size and place stay, so a blue picture can come only from drawing
  // the scene again.
  back->setColor(engine::Color3B(0, 0, 255));
  engine::Texture2D* second = ZKUtils::captureScreen(scene(), false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.get());
  EXPECT_EQ(cache()->getTextureForKey("_K_ZK_SC"), second);
  EXPECT_EQ(cache()->getTextureCount(), textures);
  EXPECT_EQ(at(ZKUtils::getLastScreenShotImage(), 10, 10), kBlue);

  // The texture under the key shows the second picture.
  back->removeFromParent();
  // The rectangle has left the scene by now, so blue on screen can come only from the captured
  // texture. The corner anchor lets the sprite cover the screen from (0, 0).
  auto* shown = engine::Sprite::createWithTexture(cache()->getTextureForKey("_K_ZK_SC"));
  shown->setAnchorPoint(Vec2(0, 0));
  scene()->addChild(shown);
  stepFrames(1);
  EXPECT_EQ(pixel(100, 100), kBlue);
  // Asking again while the texture is cached returns the same object and does not build another
  // from the picture.
  EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), second);
}

TEST_F(ZKUtilsCapture, PurgedTextureComesBackFromTheHeldPicture) {
  ASSERT_TRUE(hasGL());
  scene()->addChild(colourRect(kGreen, 0, 0, 64, 64));
  stepFrames(1);
  ASSERT_NE(ZKUtils::captureScreen(scene(), Rect(0, 0, 64, 64), false), nullptr);
  // Nothing but the cache uses the texture here, so the purge drops it. The picture in memory is
  // held apart from the cache and survives.
  cache()->removeUnusedTextures();
  ASSERT_EQ(cache()->getTextureForKey("_K_ZK_SC"), nullptr);
  // Builds the texture again from the held picture and puts it back under the same key, so callers
  // need not know that a purge took place.
  engine::Texture2D* again = ZKUtils::getLastScreenShotTexture();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(cache()->getTextureForKey("_K_ZK_SC"), again);
  // A release has to drop the picture as well as the texture; with the picture left, the next
  // request for the texture would bring it back.
  ZKUtils::releaseLastScreenShot();
  EXPECT_EQ(cache()->getTextureForKey("_K_ZK_SC"), nullptr);
  EXPECT_EQ(ZKUtils::getLastScreenShotImage(), nullptr);
  EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(ZKUtilsCapture, ParallaxLayersKeepTheirScreenPlaces) {
  ASSERT_TRUE(hasGL());
  auto* parallax = engine::ParallaxNode::create();
  // With the scene at rest the child stands at its offset (150, 10) and covers 150 to 170 by 10 to
  // 30. The ratio of 0.5 matters only once the scene moves sideways.
  parallax->addChild(colourRect(kRed, 0, 0, 20, 20), 0, Vec2(0.5f, 1), Vec2(150, 10));
  scene()->addChild(parallax);
  stepFrames(1);
  ASSERT_EQ(pixel(155, 15), kRed);

  // The scene moves by the rectangle's origin for the capture; the parallax child follows it
  // as a plain child would, not by its ratio.
  ASSERT_NE(ZKUtils::captureScreen(scene(), Rect(100, 0, 200, 100), false), nullptr);
  Image* image = ZKUtils::getLastScreenShotImage();
  // 155 - 100 = 55: the child has moved by the full origin of the rectangle.
  EXPECT_EQ(at(image, 55, 15), kRed);
  // By its ratio the child would move only 50 units and cover 100 to 120, which would make this
  // pixel red.
  EXPECT_EQ(at(image, 105, 15), kClear);
  // The offset is read through the class, not a node, so a value left over from the capture would
  // reach later visits of other parallax nodes too.
  EXPECT_EQ(engine::ParallaxNode::getVisitOffset(), Vec2(0, 0));
}

class ZKUtilsCaptureRetina : public CaptureFixture {
 public:
  // A 2048 x 1536 frame over the 1024 x 768 design size set in the tests gives exactly two pixels
  // to a unit on both axes, so expected pixels are whole numbers.
  ZKUtilsCaptureRetina() : CaptureFixture(Size(2048, 1536)) {}
};

TEST_F(ZKUtilsCaptureRetina, FrameSizeFlagCapturesInScreenPixels) {
  ASSERT_TRUE(hasGL());
  // The height is fixed at 768 and the width follows from the frame: 2048 * 768 / 1536 = 1024.
  setDesignResolution(1024, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
  scene()->addChild(colourRect(kRed, 0, 0, 100, 100));
  scene()->addChild(colourRect(kGreen, 924, 668, 100, 100));
  stepFrames(1);

  engine::Texture2D* texture = ZKUtils::captureScreen(scene(), true);
  ASSERT_NE(texture, nullptr);
  Image* image = ZKUtils::getLastScreenShotImage();
  ASSERT_EQ(image->getWidth(), 2048);
  ASSERT_EQ(image->getHeight(), 1536);
  // The 100 units become pixels 0 to 199. The samples keep one pixel clear of the edge at 200.
  EXPECT_EQ(at(image, 199, 199), kRed);
  EXPECT_EQ(at(image, 201, 201), kClear);
  // 924 * 2 = 1848 and 668 * 2 = 1336, the first green pixel on both axes.
  EXPECT_EQ(at(image, 1848, 1336), kGreen);
  EXPECT_EQ(at(image, 2047, 1535), kGreen);
  // Doubling the picture must not leave the scene itself scaled.
  EXPECT_EQ(scene()->getScaleX(), 1.0f);
  EXPECT_EQ(scene()->getScaleY(), 1.0f);

  // Without the flag the same screen is 1024 x 768 design units.
  ASSERT_NE(ZKUtils::captureScreen(scene(), false), nullptr);
  image = ZKUtils::getLastScreenShotImage();
  ASSERT_EQ(image->getWidth(), 1024);
  ASSERT_EQ(image->getHeight(), 768);
  EXPECT_EQ(at(image, 99, 99), kRed);
  EXPECT_EQ(at(image, 101, 101), kClear);
  EXPECT_EQ(at(image, 1023, 767), kGreen);
}

TEST_F(ZKUtilsCaptureRetina, ClippedLayerIsClippedInThePictureToo) {
  ASSERT_TRUE(hasGL());
  setDesignResolution(1024, 768, engine::ResolutionPolicy::FIXED_HEIGHT);
  auto* clip = ZKLayer::create();
  clip->setContentSize(Size(1024, 768));
  // Leaves 100 to 300 by 100 to 200 visible. The child below fills the whole design area, so an
  // edge in the picture can come only from the clip.
  clip->setClipArea(Rect(100, 100, 200, 100), false);
  clip->addChild(colourRect(kRed, 0, 0, 1024, 768));
  scene()->addChild(clip);
  stepFrames(1);  // the clip learns its screen box

  // The same points are tried in both sizes, since a clip box in screen pixels has to be converted
  // for each picture size. With s = 2 the point right of the clip is sampled at x = 620.
  for (bool frameSize : {false, true}) {
    float s = frameSize ? 2.0f : 1.0f;
    ASSERT_NE(ZKUtils::captureScreen(scene(), frameSize), nullptr);
    Image* image = ZKUtils::getLastScreenShotImage();
    EXPECT_EQ(at(image, 150 * s, 150 * s), kRed) << frameSize;
    EXPECT_EQ(at(image, 90 * s, 150 * s), kClear) << frameSize;
    EXPECT_EQ(at(image, 150 * s, 210 * s), kClear) << frameSize;
    EXPECT_EQ(at(image, 310 * s, 150 * s), kClear) << frameSize;
  }
}

// --- Saving ---

TEST_F(ZKUtilsCapture, SavesPNGWithAlphaAndJPEGWithout) {
  ASSERT_TRUE(hasGL());
  engine::Sprite* grey = colourRect(Color4B(100, 100, 100, 255), 0, 0, 32, 32);
  // Half opacity makes stored and straight colours differ clearly: 100 * 128 / 255 is about 50
  // when multiplied by alpha.
  grey->setOpacity(128);
  scene()->addChild(grey);
  stepFrames(1);
  ASSERT_NE(ZKUtils::captureScreen(scene(), Rect(0, 0, 32, 32), false), nullptr);
  const Color4B held = at(ZKUtils::getLastScreenShotImage(), 5, 5);
  ASSERT_EQ(held.a, 128);
  ASSERT_LT(held.r, 60);  // drawn premultiplied

  // The first flag picks JPEG, the second divides the colours by alpha before writing. With both
  // off the PNG has to return the held pixel unchanged.
  ASSERT_TRUE(ZKUtils::saveLastScreenShot(writablePath() + "plain.png", false, false));
  auto plain = readStraight(writablePath() + "plain.png");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->hasAlpha());
  EXPECT_EQ(at(plain.get(), 5, 5), held);

  ASSERT_TRUE(ZKUtils::saveLastScreenShot(writablePath() + "photo.jpg", true, false));
  auto jpeg = readStraight(writablePath() + "photo.jpg");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
  EXPECT_FALSE(jpeg->hasAlpha());
  // JPEG is lossy, so the value may drift a little. It stays near the multiplied red, not near
  // 100.
  EXPECT_NEAR(at(jpeg.get(), 5, 5).r, held.r, 3);

  // Straightened once, however often it is saved so.
  const int straight = held.r * 255 / held.a;
  // With a held red of 50, 50 * 255 / 128 gives 99 in whole numbers. If the first save changed the
  // held picture, the second would start from 99 and write 197, hence the two rounds.
  for (const char* name : {"straight1.png", "straight2.png"}) {
    ASSERT_TRUE(ZKUtils::saveLastScreenShot(writablePath() + name, false, true));
    auto saved = readStraight(writablePath() + name);
    ASSERT_TRUE(saved);
    EXPECT_EQ(at(saved.get(), 5, 5), Color4B(straight, straight, straight, 128)) << name;
  }

  testing_support::LogCapture log;
  // A missing folder is not created along the way; the save just fails.
  EXPECT_FALSE(ZKUtils::saveLastScreenShot(writablePath() + "missing/folder/x.png", false, false));
  EXPECT_FALSE(ZKUtils::saveLastScreenShot(std::string(), false, false));
  ZKUtils::releaseLastScreenShot();
  EXPECT_FALSE(ZKUtils::saveLastScreenShot(writablePath() + "none.png", false, false));
  EXPECT_TRUE(log.contains("saveLastScreenShot: no screenshot"));
  // The refusal comes before the target is opened, so not even an empty file remains.
  EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(writablePath() + "none.png"));
}

TEST_F(ZKUtilsCapture, FileAsScreenshotIsConvertedOrCopied) {
  ASSERT_TRUE(hasGL());
  auto* files = engine::FileUtils::getInstance();
  const std::string source = writablePath() + "picture.png";
  // Works on a copy in the writable folder, because the source is later used as a save target too.
  ZKUtils::copyFile(files->fullPathForFilename("red.png"), source);
  ASSERT_TRUE(files->isFileExist(source));
  engine::Texture2D* texture = ZKUtils::captureScreenFromFile(source);
  ASSERT_NE(texture, nullptr);
  // A file screenshot keeps no picture in memory; saving goes back to the file.
  EXPECT_EQ(ZKUtils::getLastScreenShotImage(), nullptr);
  EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), texture);

  // Without the JPEG flag: the very bytes.
  ASSERT_TRUE(ZKUtils::saveLastScreenShot(writablePath() + "copy.png", false, false));
  // Equal bytes prove a plain copy: decoding and encoding again could give the same picture in a
  // different file.
  EXPECT_EQ(files->getDataFromFile(writablePath() + "copy.png"), files->getDataFromFile(source));
  // With it: a JPEG of the picture.
  ASSERT_TRUE(ZKUtils::saveLastScreenShot(writablePath() + "copy.jpg", true, false));
  auto jpeg = readStraight(writablePath() + "copy.jpg");
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
  // Bounds instead of equality, as JPEG does not keep pure red exactly.
  EXPECT_GT(at(jpeg.get(), 0, 0).r, 240);
  EXPECT_LT(at(jpeg.get(), 0, 0).g, 16);

  // Copying a file onto itself keeps it.
  const auto before = files->getDataFromFile(source);
  // Opening the target for writing first would empty the source before it was read, so equal paths
  // need their own handling and still count as success.
  EXPECT_TRUE(ZKUtils::saveLastScreenShot(source, false, false));
  EXPECT_EQ(files->getDataFromFile(source), before);

  ZKUtils::releaseLastScreenShot();
  // The texture was cached under the file's path, so that is the key a release has to clear.
  EXPECT_EQ(cache()->getTextureForKey(source), nullptr);
  EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(ZKUtilsCapture, MissingFileIsNoScreenshot) {
  testing_support::LogCapture log;
  EXPECT_EQ(ZKUtils::captureScreenFromFile("no/such/picture.png"), nullptr);
  EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), nullptr);
  // A failed load leaves nothing behind that could be saved.
  EXPECT_FALSE(ZKUtils::saveLastScreenShot(writablePath() + "x.png", false, false));
  EXPECT_TRUE(log.contains("captureScreenFromFile"));
}

TEST_F(ZKUtilsCapture, CaptureReplacesAFileScreenshotAndTheReverse) {
  ASSERT_TRUE(hasGL());
  ASSERT_NE(ZKUtils::captureScreenFromFile("red.png"), nullptr);
  // The short name is resolved before it becomes a cache key, so the lookup needs the full path.
  const std::string source = engine::FileUtils::getInstance()->fullPathForFilename("red.png");
  // The scene is empty, which is enough here: only the change of owner counts, not the pixels.
  ASSERT_NE(ZKUtils::captureScreen(scene(), Rect(0, 0, 8, 8), false), nullptr);
  EXPECT_EQ(cache()->getTextureForKey(source), nullptr);
  ASSERT_NE(ZKUtils::captureScreenFromFile("red.png"), nullptr);
  EXPECT_EQ(ZKUtils::getLastScreenShotImage(), nullptr);
  // The reverse switch has to clear the fixed capture key, or the old capture would stay in the
  // cache beside the file's texture.
  EXPECT_EQ(cache()->getTextureForKey("_K_ZK_SC"), nullptr);
}

TEST_F(ZKUtilsCapture, TemporaryFolderScreenshotNeedsARealFolder) {
  ASSERT_TRUE(hasGL());
  scene()->addChild(colourRect(kRed, 0, 0, 16, 16));
  stepFrames(1);
  ASSERT_NE(ZKUtils::captureScreen(scene(), Rect(0, 0, 16, 16), false), nullptr);

  const std::string folder = writablePath();  // ends with "/"
  const std::string noSlash = folder.substr(0, folder.size() - 1);
  // An empty expected path stands for a refusal, which is also what the save returns then.
  struct Case {
    std::string answer;
    bool jpeg;
    std::string expected;
  };
  // The last entry names a folder that does exist, so it is refused for the step upwards in its
  // path. The root is turned down although it is absolute and exists.
  const std::vector<Case> cases = {
      {folder, true, folder + "screenshot.jpg"},
      {folder, false, folder + "screenshot.png"},
      {noSlash, true, folder + "screenshot.jpg"},  // no file beside the folder
      {"", true, ""},
      {"relative/dir/", true, ""},
      {"/", true, ""},
      {folder + "missing/", true, ""},
      {folder + "../", true, ""},
  };
  testing_support::LogCapture log;
  for (const Case& c : cases) {
    // Captures the case by reference, which holds because the table outlives the loop; the hook is
    // replaced again after it.
    ZKUtilsHooks::get().getTemporaryFolderPath = [&c] { return c.answer; };
    EXPECT_EQ(ZKUtils::saveLastScreenShot(c.jpeg, false), c.expected) << "answer \"" << c.answer << "\"";
    if (!c.expected.empty()) {
      EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(c.expected));
    }
  }
  EXPECT_TRUE(log.contains("refused the host's folder \"relative/dir/\""));
  // A relative answer would land in the working folder and a bare "/" in the root, so both are
  // searched for stray files.
  EXPECT_TRUE(filesStartingWith(".", "screenshot").empty());
  EXPECT_TRUE(filesStartingWith("/", "screenshot").empty());

  ZKUtilsHooks::get().getTemporaryFolderPath = [folder] { return folder; };
  ZKUtils::releaseLastScreenShot();
  // The folder is good this time, so the empty answer comes from the released screenshot alone.
  EXPECT_EQ(ZKUtils::saveLastScreenShot(true, false), "");
}

// --- Album photos, through the host's answers ---

class ZKUtilsAlbum : public CaptureFixture {
 protected:
  void SetUp() override {
    CaptureFixture::SetUp();
    host = testing_support::RecordingHost::install();
    // The bridge's album slots, reduced to their requests.
    ZKUtilsHooks& hooks = ZKUtilsHooks::get();
    // Code 5 asks for the album folder and needs an answer, 17 reports a written file and 34
    // reports the end. The last two expect no reply.
    hooks.getAlbumFolderPath = [](const std::string& name) {
      return engine::HostChannel::getInstance()->actionReturnString(5, name);
    };
    hooks.albumFileSaved = [](const std::string& path) { engine::HostChannel::getInstance()->actionVoid(17, path); };
    hooks.albumSaveFinished = [] { engine::HostChannel::getInstance()->actionVoid(34, ""); };
  }
  void TearDown() override {
    // Ends the channel with the test, so the next one installs its recorder on a fresh channel.
    engine::HostChannel::destroyInstance();
    CaptureFixture::TearDown();
  }
  // Returns void because gtest's ASSERT macros need that in a helper.
  void captureSomething() {
    scene()->addChild(colourRect(kRed, 0, 0, 16, 16));
    stepFrames(1);
    ASSERT_NE(ZKUtils::captureScreen(scene(), Rect(0, 0, 16, 16), false), nullptr);
  }
  // Keeps the order of the calls, so one comparison checks both which requests were made and their
  // sequence.
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const auto& call : host->calls()) out.push_back(call.code);
    return out;
  }

  std::shared_ptr<testing_support::RecordingHost> host;
};

TEST_F(ZKUtilsAlbum, PhotoGoesIntoTheAlbumFolderUnderTheNameAndTime) {
  ASSERT_TRUE(hasGL());
  captureSomething();
  host->setAnswer(5, writablePath());
  // Taken on both sides of the save, as the clock may tick in between. Stamps of fixed width sort
  // as text in time order, so plain string comparison works.
  const std::string before = ZKUtils::getSystemYMDHMS();
  EXPECT_TRUE(ZKUtils::saveLastScreenShotToSystemAlbum("PoppyJamboree", true, false));
  const std::string after = ZKUtils::getSystemYMDHMS();

  // The folder is asked for first, the file reported once it is written, and the end reported
  // last.
  EXPECT_EQ(codes(), (std::vector<int>{5, 17, 34}));
  EXPECT_EQ(host->payloads(5), std::vector<std::string>{"PoppyJamboree"});
  EXPECT_EQ(host->payloads(34), std::vector<std::string>{""});
  ASSERT_EQ(host->payloads(17).size(), 1u);
  const std::string path = host->payloads(17)[0];
  std::smatch m;
  // The greedy group runs to the last slash, so it holds the folder and the name part cannot
  // contain one.
  ASSERT_TRUE(std::regex_match(path, m, std::regex("(.*/)PoppyJamboree([0-9]{14})\\.jpg"))) << path;
  EXPECT_EQ(m[1].str(), writablePath());
  EXPECT_GE(m[2].str(), before);
  EXPECT_LE(m[2].str(), after);
  auto saved = readStraight(path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->getFileType(), Image::Format::JPG);
}

TEST_F(ZKUtilsAlbum, SlashesLeaveTheNameAndAFolderGetsItsSlash) {
  ASSERT_TRUE(hasGL());
  captureSomething();
  const std::string folder = writablePath();
  host->setAnswer(5, folder.substr(0, folder.size() - 1));
  EXPECT_TRUE(ZKUtils::saveLastScreenShotToSystemAlbum("a/b", false, false));
  // The host gets the name as asked; only the file name loses its slash and becomes "ab" plus the
  // time.
  EXPECT_EQ(host->payloads(5), std::vector<std::string>{"a/b"});
  ASSERT_EQ(host->payloads(17).size(), 1u);
  EXPECT_TRUE(std::regex_match(host->payloads(17)[0], std::regex(folder + "ab[0-9]{14}\\.png")))
      << host->payloads(17)[0];
}

TEST_F(ZKUtilsAlbum, UnusableFolderOrNothingWrittenIsAFailureTheHostIsNotToldOf) {
  ASSERT_TRUE(hasGL());
  captureSomething();
  for (const std::string& answer :
       std::vector<std::string>{"", "/", "//", "relative/", "PoppyJamboree", writablePath() + "missing/"}) {
    // Without this the calls of earlier answers would pile up and the exact comparison below would
    // fail.
    host->clearCalls();
    host->setAnswer(5, answer);
    EXPECT_FALSE(ZKUtils::saveLastScreenShotToSystemAlbum("PoppyJamboree", true, false)) << answer;
    // Code 17 is missing because no file exists to report, while 34 is sent on failure too, so the
    // host can end its waiting state.
    EXPECT_EQ(codes(), (std::vector<int>{5, 34})) << answer;
  }
  EXPECT_TRUE(filesStartingWith("/", "PoppyJamboree").empty());
  EXPECT_TRUE(filesStartingWith(".", "PoppyJamboree").empty());

  // A real folder, but no screenshot to save.
  ZKUtils::releaseLastScreenShot();
  host->clearCalls();
  host->setAnswer(5, writablePath());
  EXPECT_FALSE(ZKUtils::saveLastScreenShotToSystemAlbum("PoppyJamboree", true, false));
  EXPECT_EQ(codes(), (std::vector<int>{5, 34}));
  // The folder was usable this time, so this also shows that no empty photo is left there when
  // there is nothing to save.
  EXPECT_TRUE(filesStartingWith(writablePath(), "PoppyJamboree").empty());
}

}  // namespace

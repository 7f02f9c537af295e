// The photo preview: its layout for wide and tall windows, the flash, the back key and the
// close button, buttons the scene hid, and pictures that cannot be shown. The frame picture is
// 400 x 300 units.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKButton.h"
#include "host/HostAction.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/UikitFixture.h"
#include "uikit/TQSnapshotLayer.h"

using engine::Rect;
using engine::Vec2;
using uikit_tests::UikitFixture;

namespace {

// Clicks are recorded with their tag and whether an event came along, which tells a touch from the
// back key: the latter passes a null event.
class TQSnapshotLayerTest : public UikitFixture {
 protected:
  // A plain picture of w x h pixels as a texture.
  static engine::Texture2D* picture(int w, int h) {
    // Four bytes for each pixel. The cast comes first so that the whole product is computed in
    // size_t.
    std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4, 128);
    auto* image = new engine::Image();
    image->initWithRawData(data.data(), data.size(), w, h, 8);
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(image, "test-picture");
    // Gives up the reference from new; the returned texture belongs to the cache and callers must
    // not release it.
    image->release();
    return texture;
  }
  TQSnapshotLayer* preview() {
    TQSnapshotLayer* layer = TQSnapshotLayer::create([this](engine::Node* node, ZKTouchEvent* event) {
      clicks.push_back({node->getTag(), event != nullptr});
    });
    EXPECT_NE(layer, nullptr);
    // The high order puts the preview in front of the scene's other nodes, which the touch test
    // relies on.
    scene()->addChild(layer, 100);
    return layer;
  }
  struct Click {
    int tag;
    bool withEvent;
    // Lets whole vectors of clicks be compared in one EXPECT_EQ.
    bool operator==(const Click&) const = default;
  };
  std::vector<Click> clicks;
};

void expectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.origin.x, x, 0.01f) << what;
  EXPECT_NEAR(r.origin.y, y, 0.01f) << what;
  EXPECT_NEAR(r.size.width, w, 0.01f) << what;
  EXPECT_NEAR(r.size.height, h, 0.01f) << what;
}

// The picture has the window's own size, 1363 x 768, so the expected numbers follow from the
// window alone. The button with tag 3104 is the close button and is placed on the frame; other
// buttons go into the row under the picture.
TEST_F(TQSnapshotLayerTest, WideWindowLayoutOfAScreenSizedPicture) {
  TQSnapshotLayer* layer = preview();
  ZKButton* close = layer->addButton("button/item.png", 3104, 1, 0, 0, nullptr, nullptr, 0);
  ZKButton* album = layer->addButton("button/wide.png", 1, 1, 0, 0, nullptr, nullptr, 0);
  ASSERT_TRUE(close && album);
  // The default scales stretch the 400 x 300 frame picture to the window: 768 / 300 = 2.56 and
  // 1363 / 400 = 3.4075.
  EXPECT_FLOAT_EQ(layer->getScaleToHeight(), 768.0f / 300);
  EXPECT_FLOAT_EQ(layer->getScaleToWidth(), 1363.0f / 400);

  layer->show(picture(1363, 768), false);
  // Frame: the visible height, the picture's shape less 20 units, centred.
  const float fsx = (1363.0f - 20) / 400, fsy = 768.0f / 300;
  // The frame is 768 high and 768 * 1363 / 768 - 20 = 1343 wide, so fsx is 3.3575 and its left
  // edge lies at (1363 - 1343) / 2 = 10.
  engine::Sprite* frame = layer->getFrameSprite();
  EXPECT_NEAR(frame->getScaleX(), fsx, 1e-4);
  EXPECT_NEAR(frame->getScaleY(), fsy, 1e-4);
  expectRect(frame->getBoundingBox(), 10, 0, 1343, 768, "frame");
  // Close button near the frame's upper right corner.
  EXPECT_NEAR(close->getPosition().x, 1353 - 66 * fsx, 0.01f);
  // The offsets 66 and 42 are in units of the frame picture and grow with its scale: 768 - 42 *
  // 2.56 = 660.48.
  EXPECT_NEAR(close->getPosition().y, 768 - 42 * fsy, 0.01f);
  EXPECT_EQ(close->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // Picture at 0.775 of the visible height, hanging from 40 % of the frame's spare height.
  engine::Sprite* shot = layer->getSnapshotSprite();
  ASSERT_NE(shot, nullptr);
  // In numbers: the picture is 1056.325 x 595.2, the spare height is 172.8, and 40 % of that puts
  // the top at 698.88.
  const float pw = 1363 * 0.775f, ph = 768 * 0.775f, top = 768 - (768 - ph) * 0.4f;
  expectRect(shot->getBoundingBox(), 681.5f - pw / 2, top - ph, pw, ph, "picture");
  // One button: 20 units inside the picture's right edge, halfway down to the frame's edge + 34.
  const float bottom = top - ph;
  // The button is 100 wide and anchored at its centre, hence 50 for its half and 20 for the
  // margin. Vertically it is halfway between the picture's bottom at 103.68 and the frame's edge
  // at 87.04, which is 95.36.
  EXPECT_NEAR(album->getPosition().x, 681.5f + pw / 2 - 50 - 20, 0.01f);
  EXPECT_NEAR(album->getPosition().y, bottom - (bottom - 34 * fsy) * 0.5f, 0.01f);
  // The frame's 1343 units fit into the window's 1363, so the layer is not shrunk.
  EXPECT_FLOAT_EQ(layer->getScale(), 1);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_TRUE(album->isVisible() && album->isEnabled());
  EXPECT_TRUE(close->isVisible() && close->isEnabled());
}

TEST_F(TQSnapshotLayerTest, SeveralButtonsShareTheRowEvenly) {
  TQSnapshotLayer* layer = preview();
  ZKButton* a = layer->addButton("button/wide.png", 1, 1, 0, 0, nullptr, nullptr, 0);   // 100
  ZKButton* b = layer->addButton("button/item.png", 2, 1, 0, 0, nullptr, nullptr, 0);   // 60
  ZKButton* c = layer->addButton("button/wide.png", 3, 1, 50, 60, nullptr, nullptr, 0);  // placed, then laid out
  // A position given to addButton holds only until show() lays out the row.
  EXPECT_EQ(c->getPosition(), Vec2(50, 60));
  layer->show(picture(1363, 768), false);
  // The widths add up to 100 + 60 + 100 = 260, and three buttons leave four equal gaps, outer ones
  // included: (1056.325 - 260) / 4 = about 199.08.
  const float pw = 1363 * 0.775f, gap = (pw - 260) / 4, left = 681.5f - pw / 2;
  EXPECT_NEAR(a->getPosition().x, left + gap + 50, 0.01f);
  EXPECT_NEAR(b->getPosition().x, 681.5f, 0.01f);  // symmetric row: the middle one is centred
  EXPECT_NEAR(c->getPosition().x, 681.5f + pw / 2 - gap - 50, 0.01f);
  EXPECT_FLOAT_EQ(a->getPosition().y, c->getPosition().y);
}

// The frame's width follows from its height and the picture's shape, so a larger height scale can
// push it past the window. The whole layer is then scaled down until the frame fits.
TEST_F(TQSnapshotLayerTest, FrameWiderThanTheWindowShrinksTheLayer) {
  TQSnapshotLayer* layer = preview();
  layer->setScaleToHeight(3);
  layer->show(picture(1363, 768), false);
  // 900 * 1363 / 768 - 20 is about 1577.27, which gives a layer scale of about 0.864.
  const float frameWidth = 300 * 3 * (1363.0f / 768) - 20;
  EXPECT_NEAR(layer->getScale(), 1363 / frameWidth, 1e-4);
  // Back to the default height scale, where the frame is 1343 wide; show() has to work out the
  // layer's scale afresh each time.
  layer->setScaleToHeight(768.0f / 300);
  layer->show(picture(1363, 768), false);
  EXPECT_FLOAT_EQ(layer->getScale(), 1);  // a later, smaller frame is full size again
}

class TQSnapshotLayerTall : public TQSnapshotLayerTest {
 protected:
  void SetUp() override {
    TQSnapshotLayerTest::SetUp();
    // The base set-up has to run first, since this replaces the view it made. Layers must be
    // created afterwards to be laid out for the tall window.
    recreateView(engine::Size(768, 1024));
  }
};

TEST_F(TQSnapshotLayerTall, TallWindowLayout) {
  TQSnapshotLayer* layer = preview();
  ZKButton* close = layer->addButton("button/item.png", 3104, 1, 0, 0, nullptr, nullptr, 0);
  layer->show(picture(768, 1024), false);
  // In a tall window the width leads: the frame fills all 768 units, so fsx is 1.92, and its
  // height follows from the picture's shape less 15, 1024 - 15 = 1009.
  const float fsx = 768.0f / 400, fsy = (400 * fsx * (1024.0f / 768) - 15) / 300;
  engine::Sprite* frame = layer->getFrameSprite();
  EXPECT_NEAR(frame->getScaleX(), fsx, 1e-4);
  EXPECT_NEAR(frame->getScaleY(), fsy, 1e-4);
  const float fh = 300 * fsy, fTop = 512 + fh / 2;
  // Anchored at its upper right corner, the button stays inside the frame whatever its size, 5
  // units from the right edge.
  EXPECT_EQ(close->getAnchorPoint(), Vec2(1, 1));
  EXPECT_NEAR(close->getPosition().x, 768 - 5, 0.01f);
  EXPECT_NEAR(close->getPosition().y, fTop, 0.01f);
  const float pw = 768 * 0.8f, ph = 1024 * 0.8f;
  // The picture is 614.4 wide. Taking it and 16 * 1.92 = 30.72 from 768 leaves 122.88; half of
  // that, 61.44, is the gap below the frame's top at 1016.5, so the top is at 955.06.
  const float top = fTop - (768 - 16 * fsx - pw) * 0.5f;
  expectRect(layer->getSnapshotSprite()->getBoundingBox(), 384 - pw / 2, top - ph, pw, ph, "picture");
}

TEST_F(TQSnapshotLayerTest, BackKeyHidesAndReportsTheCloseButton) {
  TQSnapshotLayer* layer = preview();
  ZKButton* close = layer->addButton("button/item.png", 3104, 1, 0, 0, nullptr, nullptr, 0);
  layer->addButton("button/wide.png", 1, 1, 0, 0, nullptr, nullptr, 0);
  stepFrames(1);
  backKey();  // hidden: nothing
  EXPECT_TRUE(clicks.empty());

  // Longer than the 800 ms that toolbars keep between back presses, so the next press cannot be
  // dropped as a repeat of the first.
  wait(1);
  layer->show(picture(1363, 768), false);
  backKey();
  EXPECT_FALSE(layer->isVisible());
  // The back key acts as a press of the close button, but with no touch behind it the callback
  // gets a null event.
  EXPECT_EQ(clicks, (std::vector<Click>{{3104, false}}));
  EXPECT_FALSE(close->isEnabled());

  layer->show(picture(1363, 768), false);
  stepFrames(1);
  tap(close->getPosition());
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(clicks, (std::vector<Click>{{3104, false}, {3104, true}}));
  tap(close->getPosition());  // hidden: the button is off
  EXPECT_EQ(clicks.size(), 2u);
}

// While visible, the layer keeps touches from whatever lies behind it, even where it has no
// button; once hidden, it lets them through again.
TEST_F(TQSnapshotLayerTest, OtherButtonsReportAndTheLayerSwallowsTouches) {
  int behind = 0;
  ZKButton* under = button("button/wide.png", Vec2(100, 700));
  under->setOnClick([&behind](engine::Node*, ZKTouchEvent*) { ++behind; });
  scene()->addChild(under);
  TQSnapshotLayer* layer = preview();
  ZKButton* share = layer->addButton("button/wide.png", 8, 1, 0, 0, nullptr, nullptr, 0);
  layer->show(picture(1363, 768), false);
  stepFrames(1);
  tap(share->getPosition());
  EXPECT_EQ(clicks, (std::vector<Click>{{8, true}}));
  EXPECT_TRUE(layer->isVisible());
  tap(Vec2(100, 700));
  EXPECT_EQ(behind, 0);
  // The argument asks for a report in the close button's name.
  layer->hide(true);  // without a close button there is nothing to report
  EXPECT_EQ(clicks.size(), 1u);
  tap(Vec2(100, 700));
  EXPECT_EQ(behind, 1);
}

// During the flash the layer itself is visible, but frame, picture and buttons are not, and the
// buttons cannot be pressed. They are still away at 0.5 s and back by 0.6 s.
TEST_F(TQSnapshotLayerTest, FlashHidesTheControlsForItsLength) {
  TQSnapshotLayer* layer = preview();
  ZKButton* close = layer->addButton("button/item.png", 3104, 1, 0, 0, nullptr, nullptr, 0);
  layer->show(picture(1363, 768), true);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_FALSE(layer->getFrameSprite()->isVisible());
  EXPECT_FALSE(close->isEnabled());
  wait(0.5f);
  EXPECT_FALSE(layer->getSnapshotSprite()->isVisible());
  wait(0.1f);
  EXPECT_TRUE(layer->getFrameSprite()->isVisible());
  EXPECT_TRUE(layer->getSnapshotSprite()->isVisible());
  EXPECT_TRUE(close->isVisible() && close->isEnabled());
}

TEST_F(TQSnapshotLayerTest, ButtonHiddenBeforeTheFirstEntryStaysHidden) {
  TQSnapshotLayer* layer = TQSnapshotLayer::create(nullptr);
  ZKButton* mail = layer->addButton("button/wide.png", 2, 1, 0, 0, nullptr, nullptr, 0);
  ZKButton* share = layer->addButton("button/wide.png", 3, 1, 0, 0, nullptr, nullptr, 0);
  // Hidden by its owner before the layer enters the scene, which the layer must tell apart from
  // the hiding it does itself in hide().
  mail->setVisible(false);
  scene()->addChild(layer);
  // Two rounds, because hide() puts all buttons away and the second show() must bring back only
  // the share button.
  for (int i = 0; i < 2; ++i) {
    layer->show(picture(1363, 768), false);
    EXPECT_FALSE(mail->isVisible());
    EXPECT_FALSE(mail->isEnabled());
    EXPECT_TRUE(share->isVisible());
    layer->hide(false);
  }
}

TEST_F(TQSnapshotLayerTest, CapturedSceneIsShown) {
  TQSnapshotLayer* layer = preview();
  layer->snapShow(scene(), false, false);
  ASSERT_NE(layer->getSnapshotSprite(), nullptr);
  EXPECT_EQ(layer->getSnapshotSprite()->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("_K_ZK_SC"));
  // The capture is as wide in pixels as the window is in units.
  EXPECT_EQ(layer->getSnapshotSprite()->getTexture()->getPixelsWide(), 1363);
  // The overload with a file name loads that picture instead, and the 400 pixels show that it
  // replaced the capture.
  layer->snapShow("panel.png", false);
  EXPECT_EQ(layer->getSnapshotSprite()->getTexture()->getPixelsWide(), 400);
}

TEST_F(TQSnapshotLayerTest, NothingToShowShowsNothing) {
  testing_support::LogCapture log;
  TQSnapshotLayer* layer = preview();
  // Three ways to have no picture: a null texture, a null node and a file that does not exist.
  // Each leaves the layer hidden, even with the flash asked for.
  layer->show(nullptr, true);
  layer->snapShow(nullptr, true, false);
  layer->snapShow("none-such.png", true);
  EXPECT_FALSE(layer->isVisible());
  EXPECT_EQ(layer->getSnapshotSprite(), nullptr);
  EXPECT_TRUE(log.contains("TQSnapshotLayer: no picture to show"));
}

TEST_F(TQSnapshotLayerTest, NoFramePictureNoLayer) {
  // Narrows the search to the root of the test assets, where the frame picture is not found;
  // create() then returns null rather than a layer without a frame.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/"});
  testing_support::LogCapture log;
  EXPECT_EQ(TQSnapshotLayer::create(nullptr), nullptr);
  EXPECT_TRUE(log.contains("no frame picture"));
}

// The photo button's path through the real bridge: folder asked, file reported, save ended.
TEST_F(TQSnapshotLayerTest, AlbumSaveThroughTheHostBridge) {
  host->setAnswer(HostAction::GetAlbumFolder, writablePath());
  // Saving works on the last capture, so one has to be taken first.
  ASSERT_NE(ZKUtils::captureScreen(scene(), Rect(0, 0, 32, 32), false), nullptr);
  EXPECT_TRUE(ZKUtils::saveLastScreenShotToSystemAlbum("PoppyJamboree", true, false));
  std::vector<int> codes;
  for (const auto& call : host->calls()) codes.push_back(call.code);
  EXPECT_EQ(codes, (std::vector<int>{5, 17, 34}));
  ASSERT_EQ(host->payloads(17).size(), 1u);
  // The payload of the file report is the path of the saved picture, which must exist by then.
  EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(host->payloads(17)[0]));

  host->clearCalls();
  host->setAnswer(HostAction::GetAlbumFolder, "");
  EXPECT_FALSE(ZKUtils::saveLastScreenShotToSystemAlbum("PoppyJamboree", true, false));
  codes.clear();
  for (const auto& call : host->calls()) codes.push_back(call.code);
  // An empty folder stops the save before any file is reported, but the end of the save is still
  // sent.
  EXPECT_EQ(codes, (std::vector<int>{5, 34}));
}

}  // namespace

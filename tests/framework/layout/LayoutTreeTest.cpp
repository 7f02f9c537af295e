// Built layouts against a recorded picture of them: every node's kind, properties and
// children, the timeline and its bindings, and where the animations have taken the registered
// nodes after some frames. Work on loading speed must leave all of it as it is. With
// PARK_WRITE_LAYOUT_TREES set the recorded pictures are rewritten instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/timeline/Frame.h"
#include "engine/timeline/Timeline.h"
#include "framework/layout/ZKActionTimeline.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKLayer.h"
#include "tests/framework/layout/LayoutFixture.h"

namespace layout_tests {
namespace {

using engine::Node;

// Draws a built layout as text and compares it with a recorded text file. Picture gathers the node
// tree, the timeline and the registered nodes in one stream. The test loads a layout into the
// running scene, draws it at rest, starts a looping play of everything and adds the registered
// nodes again at three later moments. Any change to the wording, order or precision of the text
// makes every recorded file differ, so the files must then be written anew.
std::string kindOf(const Node* node) {
  // The first cast that succeeds names the node, so the order matters for a node that fits several
  // of these types; moving a line could rename nodes in the pictures.
  if (dynamic_cast<const ZKLayerJson*>(node)) return "layout";
  if (dynamic_cast<const engine::Label*>(node)) return "label";
  // convertToZKBase takes a non-const node, hence the cast; the result is only tested for null.
  if (dynamic_cast<const engine::Sprite*>(node)) return ZKBase::convertToZKBase(const_cast<Node*>(node)) ? "zksprite" : "sprite";
  if (dynamic_cast<const ZKLayer*>(node)) return "layer";
  return "node";
}

// Each call appends to the same stream, so the order of the calls is the order of the text.
struct Picture {
  std::ostringstream out;

  // Three fixed decimals hide tiny float differences: 0.0004 is written as 0.000.
  void num(const char* key, double v) { out << ' ' << key << '=' << engine::formatString("%.3f", v); }
  void pair(const char* key, double a, double b) {
    out << ' ' << key << '=' << engine::formatString("%.3f,%.3f", a, b);
  }

  // Writes a node's line and then its children two spaces deeper, so the indentation alone shows
  // the parent.
  void node(const Node* n, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << kindOf(n) << " \"" << n->getName() << "\"";
    out << " tag=" << n->getTag() << " z=" << n->getLocalZOrder();
    pair("pos", n->getPositionX(), n->getPositionY());
    pair("anchor", n->getAnchorPoint().x, n->getAnchorPoint().y);
    out << " ignoreAnchor=" << n->isIgnoreAnchorPointForPosition();
    pair("size", n->getContentSize().width, n->getContentSize().height);
    pair("scale", n->getScaleX(), n->getScaleY());
    pair("skew", n->getRotationSkewX(), n->getRotationSkewY());
    // int() makes the stream write a number where a byte would come out as a character. The node's
    // own value stands before the slash, the displayed one after it.
    out << " visible=" << n->isVisible() << " opacity=" << int(n->getOpacity()) << '/' << int(n->getDisplayedOpacity());
    const auto c = n->getColor(), d = n->getDisplayedColor();
    out << " color=" << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << '/' << int(d.r) << ',' << int(d.g) << ','
        << int(d.b);
    out << " cascade=" << n->isCascadeColorEnabled() << n->isCascadeOpacityEnabled();
    // Nodes without this base get no such part, so losing the base shows up as well as a changed
    // value.
    if (const ZKBase* base = ZKBase::convertToZKBase(const_cast<Node*>(n)))
      out << " actionTag=" << base->getAnimationActionTag() << " click=" << base->isClickAble();
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(n)) {
      const engine::Rect& r = sprite->getTextureRect();
      // Only the presence of a texture is written, because its address would change from run to
      // run.
      out << " texture=" << (sprite->getTexture() ? "yes" : "no");
      out << engine::formatString(" rect=%.1f,%.1f,%.1f,%.1f", r.origin.x, r.origin.y, r.size.width, r.size.height);
      out << " flip=" << sprite->isFlippedX() << sprite->isFlippedY();
      out << " blend=" << sprite->getBlendFunc().src << ',' << sprite->getBlendFunc().dst;
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(n)) {
      out << " text=\"" << label->getString() << "\" lines=" << label->getStringNumLines();
      num("fontSize", label->getTTFConfig().fontSize);
      num("systemSize", label->getSystemFontSize());
    }
    out << '\n';
    for (const Node* child : n->getChildren()) node(child, depth + 1);
  }

  // Writes a shorter set than node(), as it is called again after each stretch of frames.
  void registry(const ZKLayerJson* layout) {
    out << "registry " << layout->getSubNodeCount() << '\n';
    for (int i = 0; i < layout->getSubNodeCount(); ++i) {
      const Node* n = layout->getSubNodeByIndex(i);
      out << "  " << layout->getSubKeyByIndex(i);
      // A registered key may have no node; it still gets a line, and nothing is read from it.
      if (!n) {
        out << " null\n";
        continue;
      }
      pair("pos", n->getPositionX(), n->getPositionY());
      pair("scale", n->getScaleX(), n->getScaleY());
      num("rotation", n->getRotation());
      out << " visible=" << n->isVisible() << " opacity=" << int(n->getOpacity()) << '\n';
    }
  }

  void timeline(ZKLayerJson* layout) {
    ZKActionTimeline* action = layout->getActionTimeline();
    // A layout without a timeline gets a line of its own, so a timeline that appears or vanishes
    // changes the picture.
    if (!action) {
      out << "no timeline\n";
      return;
    }
    out << "timeline duration=" << action->getDuration();
    num("speed", action->getTimeSpeed());
    out << " tag=" << action->getTag() << '\n';
    for (const auto& [name, info] : action->getAnimationInfos())
      out << "  range \"" << name << "\" " << info.startIndex << '-' << info.endIndex << '\n';
    for (const engine::Timeline* t : action->getTimelines()) {
      out << "  timeline tag=" << t->getActionTag() << " node=";
      out << (t->getNode() ? "\"" + t->getNode()->getName() + "\"" : std::string("none"));
      out << " frames=";
      // A "t" marks a tweened frame: a still frame 10 and a tweened frame 20 give "10 20t".
      for (const engine::Frame* f : t->getFrames()) out << f->getFrameIndex() << (f->isTween() ? "t" : "") << ' ';
      out << '\n';
    }
  }
};

class LayoutTreeTest : public LayoutFixture, public testing::WithParamInterface<const char*> {};

TEST_P(LayoutTreeTest, BuildsAndAnimatesAsRecorded) {
  const std::string name = GetParam();
  ZKLayerJson* layout = load("layout/" + name + ".json");
  ASSERT_TRUE(layout);
  Picture picture;
  // The tree and timeline are drawn before the play starts, so they show what loading alone
  // produced.
  picture.node(layout, 0);
  picture.timeline(layout);
  picture.registry(layout);
  layout->playAllAnimation(true, true);
  // The steps add up: the registry is drawn after 1, 21 and 66 frames.
  for (int frames : {1, 20, 45}) {
    stepFrames(frames);
    picture.out << "after " << frames << " more frames\n";
    picture.registry(layout);
  }

  const std::string recordedPath = std::string(PARK_TEST_ASSETS) + "/layout/trees/" + name + ".txt";
  const std::string actual = picture.out.str();
  // The variable only has to be set, even to nothing. The test then writes the file and returns
  // without comparing, so such a run proves nothing about the layouts.
  if (std::getenv("PARK_WRITE_LAYOUT_TREES")) {
    std::ofstream(recordedPath) << actual;
    return;
  }
  std::ifstream in(recordedPath);
  ASSERT_TRUE(in) << "no recorded picture " << recordedPath;
  std::stringstream recorded;
  recorded << in.rdbuf();
  // Equal texts end the test here; the rest only finds the first line to report.
  if (recorded.str() == actual) return;
  std::istringstream want(recorded.str()), got(actual);
  std::string wantLine, gotLine;
  for (int line = 1;; ++line) {
    // Both texts are read on every turn so that the line pairs stay in step. When one runs out
    // first, its missing line counts as the difference.
    const bool moreWanted = static_cast<bool>(std::getline(want, wantLine));
    const bool moreGot = static_cast<bool>(std::getline(got, gotLine));
    if (!moreWanted && !moreGot) break;
    if (moreWanted != moreGot || wantLine != gotLine) {
      FAIL() << name << " differs from " << recordedPath << " at line " << line << "\n recorded: " << wantLine
             << "\n now:      " << gotLine;
    }
  }
}

// Each name stands for two files: "v1_basic" needs layout/v1_basic.json and the picture
// layout/trees/v1_basic.txt, which must be recorded before the name can pass.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTreeTest,
                         testing::Values("v1_basic", "v1_nodes", "v1_buttons", "v2_basic",
                                         "v2_nodes", "v2_anim", "v2_buttons", "v2_nested", "v2_inner",
                                         "v2_texture", "v2_root_size"));

}  // namespace
}  // namespace layout_tests

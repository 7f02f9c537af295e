// Fuzz target: bitmap-font descriptions read and drawn as a label.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Declared first so that it is destroyed last: its closing frame runs on every return, after the
  // other locals are gone.
  fuzz_support::FrameAtEnd frame;
  // The bytes are read twice, here as a string and below from a file through the label.
  if (auto* config = engine::BMFontConfiguration::createWithString(std::string(fuzz_support::text(data, size)),
                                                                   FUZZ_ASSETS "/nodes2/fuzz.fnt")) {
    config->getKerning('A', 'V');
  }
  const std::string path = fuzz_support::writeInput(data, size, "font.fnt");
  // The text has the "AV" pair, a space and a line break, so kerning and line layout both have
  // work.
  engine::Label* label = engine::Label::createWithBMFont(path, "AV Hello\nworld", engine::TextHAlignment::CENTER, 40);
  if (!label) return 0;
  engine::Director::getInstance()->getRunningScene()->addChild(label);
  fuzz_support::stepFrames(1);
  // Leaves the shared scene empty for the next input.
  label->removeFromParent();
  return 0;
}

/*
 * Draws the current scene, reads the pixels back from the headless view and saves them as an
 * image.
 */
#pragma once
// Keeps a picture of the headless view under the build's test-artifacts/ (the test binary
// lives in <build>/tests/).
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"

namespace claw_test {

inline void saveScreenshot(engine::GLView* glView, const std::string& name) {
  // A null view or one of another type ends the call without a picture.
  auto* view = dynamic_cast<engine::HeadlessGLView*>(glView);
  if (!view) return;
  engine::Director::getInstance()->drawScene();
  const int w = static_cast<int>(view->getFrameSize().width), h = static_cast<int>(view->getFrameSize().height);
  std::vector<uint8_t> pixels = view->readPixels(0, 0, w, h);
  // Expects four bytes per pixel: a 100 by 50 view must give 20000.
  if (pixels.size() != static_cast<size_t>(w * h * 4)) return;
  const std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "test-artifacts" / name;
  // The name may contain folders, as in "claw_crane/popup.png", so they are created first.
  std::filesystem::create_directories(file.parent_path());
  engine::Image image;
  if (image.initWithRawData(pixels.data(), pixels.size(), w, h, 8)) image.saveToFile(file.string(), false);
}

}  // namespace claw_test

/*
 * Builds an autoreleased view that has a name and a frame size but no GL.
 */
#include "engine/platform/HeadlessView.h"

namespace engine {

HeadlessView* HeadlessView::create(const Size& frameSize, const std::string& name) {
  auto* v = new HeadlessView();
  v->setViewName(name);
  v->setFrameSize(frameSize.width, frameSize.height);
  v->autorelease();
  return v;
}

}  // namespace engine

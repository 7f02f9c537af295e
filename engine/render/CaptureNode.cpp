/*
 * Draws one node's subtree into a temporary render texture and reads it back as an image. After
 * the checks, the visit queues draw commands between the texture's begin and end, and the renderer
 * must run them before the pixels are read.
 */
#include "engine/render/CaptureNode.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace utils {

Image* captureNode(Node* node, float scale) {
  if (!node) {
    log(LogPriority::Error, "engine", "captureNode: no node");
    return nullptr;
  }
  Size size = node->getContentSize();
  // Rounding up keeps a partial last pixel: 10.5 x 4 units at scale 1 give an 11 x 4 image.
  int w = static_cast<int>(std::ceil(size.width * scale)), h = static_cast<int>(std::ceil(size.height * scale));
  if (w <= 0 || h <= 0) {
    log(LogPriority::Error, "engine", "captureNode: nothing to capture (%.1f x %.1f at scale %.2f)", size.width,
        size.height, scale);
    return nullptr;
  }
  Renderer* renderer = Director::getInstance()->getRenderer();
  // render() is called further down, so a capture must not start inside a running one.
  if (!renderer || renderer->isRendering()) {
    log(LogPriority::Error, "engine", "captureNode: no renderer to draw with");
    return nullptr;
  }
  RenderTexture* rt = RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888, RenderTexture::DEPTH24_STENCIL8);
  if (!rt) return nullptr;
  // Undo the node's own placement so its content rectangle lands on the texture.
  Mat4 parent = Mat4::scale(scale, scale, 1) * node->getNodeToParentTransform().getInversed();
  rt->beginWithClear(0, 0, 0, 0);
  node->visit(renderer, parent, Node::FLAGS_TRANSFORM_DIRTY);
  rt->end();
  renderer->render();
  Image* image = rt->newImage(true);
  if (image) image->autorelease();
  return image;
}

}  // namespace utils
}  // namespace engine

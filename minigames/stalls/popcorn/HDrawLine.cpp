/*
 * Draws lines by stamping small sprites into an off-screen texture that hangs on the node as a
 * child. create sets the visit sprite before calling init, which fails without one. drawLine then
 * reuses one growing pool of stamps, moving and visiting them between the texture's begin and end.
 */
#include "minigames/stalls/popcorn/HDrawLine.h"

#include <cmath>

#include "engine/nodes/Sprite.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"

HDrawLine* HDrawLine::create(ZKLayerJson* container, engine::Sprite* sprite) {
  auto* line = new HDrawLine();
  line->autorelease();
  line->setVisitSprite(sprite);
  line->setContainer(container);
  return line->init() ? line : nullptr;
}

HDrawLine::~HDrawLine() {
  for (engine::Sprite* stamp : stamps) stamp->release();
  if (visitSprite) visitSprite->release();
}

// Retaining the new sprite before releasing the old one makes it harmless to set the same sprite
// again. Stamps already made keep their look.
void HDrawLine::setVisitSprite(engine::Sprite* sprite) {
  if (sprite) sprite->retain();
  if (visitSprite) visitSprite->release();
  visitSprite = sprite;
}

bool HDrawLine::init() {
  if (!Node::init() || !visitSprite) return false;
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  renderTexture = engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(window.height));
  if (!renderTexture) return false;
  visitSprite->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  // A second reference, for the place in `stamps`; the destructor releases the list's and
  // visitSprite's references separately.
  visitSprite->retain();
  stamps.push_back(visitSprite);
  if (renderTexture->getTexture()) renderTexture->getTexture()->setAntiAliasTexParameters();
  renderTexture->setPosition(engine::Vec2(window.width / 2, window.height / 2));
  addChild(renderTexture, 99999);
  // Centred on the window, so the texture's pixels meet this node's points (ignoring the anchor
  // here would show the line half a window up and right of the kernels).
  renderTexture->ignoreAnchorPointForPosition(false);
  renderTexture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  return true;
}

void HDrawLine::drawLine(const engine::Vec2& a, const engine::Vec2& b) {
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  if (!renderTexture || !renderer) return;
  renderTexture->begin();
  // The distance is cut to a whole number first: 10.9 becomes 10 and gives 3 stamps, at 0, 1/3 and
  // 2/3 of the way. Point b gets no stamp, so a following segment can start there without doubling
  // it. A segment shorter than 3 draws nothing, which also keeps the division by n below from
  // meeting zero.
  const int n = static_cast<int>(a.distance(b)) / 3;
  for (int i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) >= stamps.size()) {
      engine::Sprite* stamp = engine::Sprite::createWithTexture(visitSprite->getTexture());
      if (!stamp) break;
      stamp->setColor(visitSprite->getColor());
      stamp->setRotation(visitSprite->getRotation());
      stamp->setBlendFunc(visitSprite->getBlendFunc());
      stamp->setScale(visitSprite->getScale());
      stamp->setOpacity(visitSprite->getOpacity());
      stamp->retain();
      stamps.push_back(stamp);
    }
    engine::Sprite* stamp = stamps[static_cast<size_t>(i)];
    stamp->setPosition(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
    stamp->visit();
  }
  renderTexture->end();
  renderer->render();
}

void HDrawLine::renderTextureClear() {
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  if (!renderTexture || !renderer) return;
  renderTexture->clear(0, 0, 0, 0);
  // At once, as the drawing: the line may be removed (and the texture freed) before the frame
  // renders the queued clear.
  renderer->render();
}

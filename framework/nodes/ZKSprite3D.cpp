/*
 * Wraps an engine 3D model as a framework node: it loads the model, takes the node's content size
 * from the model's box and tests touches with a ray. Hit testing and the debug cube both read
 * getTouchAABB, so the cube shows the very box a touch is tested against. The camera and the debug
 * node are retained here and given back in the destructor. Debug drawing depends on the scheduled
 * update, which clears and redraws the cube on each tick.
 */
#include "framework/nodes/ZKSprite3D.h"

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Camera.h"
#include "engine/nodes/DrawNode3D.h"
#include "engine/nodes/Mesh.h"
#include "engine/nodes/OBB.h"
#include "engine/nodes/Ray.h"
#include "engine/scene/Director.h"

using engine::AABB;
using engine::Camera;
using engine::Rect;
using engine::Vec3;

ZKSprite3D::ZKSprite3D() : ZKBase(this) {}

ZKSprite3D::~ZKSprite3D() {
  if (camera3d) camera3d->release();
  if (debugDrawNode) debugDrawNode->release();
}

ZKSprite3D* ZKSprite3D::create(const std::string& modelFile, Camera* camera) {
  auto* sprite = new ZKSprite3D();
  if (!sprite->initWithFile(modelFile, camera)) {
    delete sprite;
    return nullptr;
  }
  // Only width and height carry over: a model box of 2 x 3 x 5 gives a content size of 2 x 3.
  Vec3 size = sprite->getModelAABB().getSize();
  sprite->setContentSize(engine::Size(size.x, size.y));
  sprite->autorelease();
  return sprite;
}

ZKSprite3D* ZKSprite3D::create(const std::string& modelFile, const std::string& textureFile, Camera* camera) {
  ZKSprite3D* sprite = create(modelFile, camera);
  if (sprite == nullptr || !sprite->setTexture(textureFile)) return nullptr;  // autoreleased: nothing to free
  // Recorded only after the texture is applied; clone picks its create overload by whether this
  // name is empty.
  sprite->modelTextureFileName = textureFile;
  return sprite;
}

bool ZKSprite3D::initWithFile(const std::string& file, Camera* camera) {
  setCamera3d(camera);
  if (!engine::Sprite3D::initWithFile(file)) return false;
  modelFileName = file;
  return true;
}

void ZKSprite3D::setCamera3d(Camera* camera) {
  // Retaining first keeps the object alive when the same camera is set again and this sprite holds
  // its last reference.
  if (camera) camera->retain();
  if (camera3d) camera3d->release();
  camera3d = camera;
}

engine::Action* ZKSprite3D::playAnimation(float from, float duration, int repeat, bool stopAll) {
  return playAnimation("", "", from, duration, repeat, stopAll);
}

engine::Action* ZKSprite3D::playAnimation(const std::string& file, const std::string& animationName, float, float,
                                          int, bool) {
  const std::string& source = file.empty() ? modelFileName : file;
  engine::log(engine::LogPriority::Warn, "ZKSprite3D", "no 3D animation \"%s\" in %s", animationName.c_str(),
              source.c_str());
  return nullptr;
}

AABB ZKSprite3D::getTouchAABB() {
  if (customTouchAABBEnabled) return customTouchAABB;
  touchAABB = getModelAABB();
  return touchAABB;
}

void ZKSprite3D::setCustomizeTouchAABB(const AABB& box) {
  customTouchAABB = box;
  customTouchAABBEnabled = true;
}

bool ZKSprite3D::containsTouchLocation(engine::Touch* touch) {
  Camera* camera = camera3d ? camera3d : Camera::getDefaultCamera();
  if (camera == nullptr || touch == nullptr) return false;
  AABB box = getTouchAABB();
  if (box.isEmpty()) return false;
  // The camera's view coordinates run y down from the window's top.
  engine::Size win = engine::Director::getInstance()->getWinSize();
  engine::Vec2 p = touch->getLocation();
  // Depths 0 and 1 give the points on the near and far planes under the finger, and their
  // difference is the ray's direction. With a window 640 high, a touch at y 100 is unprojected at
  // y 540.
  Vec3 nearPoint = camera->unproject(win, Vec3(p.x, win.height - p.y, 0));
  Vec3 farPoint = camera->unproject(win, Vec3(p.x, win.height - p.y, 1));
  engine::OBB oriented(box);
  // The model's own transform, so a uniform scale reaches the box's depth as it does the model's.
  oriented.transform(getModelToWorldTransform());
  return engine::Ray(nearPoint, farPoint - nearPoint).intersects(oriented);
}

engine::Size ZKSprite3D::getContentScaleSize() {
  Vec3 size = getModelAABB().getSize();
  return engine::Size(size.x * getScaleX(), size.y * getScaleY());
}

Rect ZKSprite3D::getContentRectInWorld() {
  AABB box = getModelAABB();
  if (box.isEmpty()) return Rect();
  // The transformed box is again aligned to the axes, so for a rotated model the rectangle
  // encloses it and can be larger than its outline.
  box.transform(getModelToWorldTransform());
  return Rect(box._min.x, box._min.y, box._max.x - box._min.x, box._max.y - box._min.y);
}

Rect ZKSprite3D::getContentRectInNode() {
  return getWorldToNodeAffineTransform().applyToRect(getContentRectInWorld());
}

ZKBase* ZKSprite3D::clone(bool withCallbacks, bool clonePlainNodes) {
  // The null camera makes the copy's hit test fall back to the default camera until one is set.
  ZKSprite3D* copy = modelTextureFileName.empty() ? create(modelFileName, nullptr)
                                                  : create(modelFileName, modelTextureFileName, nullptr);
  if (copy == nullptr) return nullptr;
  ZKBase::copyProperties(this, copy, withCallbacks);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  cloneSubNodes(this, copy, withCallbacks, clonePlainNodes);
  return copy;
}

void ZKSprite3D::setDebugDrawEnabled(bool on) {
  if (on == debugDrawEnabled) return;
  debugDrawEnabled = on;
  if (on) {
    if (debugDrawNode == nullptr) {
      debugDrawNode = engine::DrawNode3D::create();
      // This reference lets the node outlive removeFromParent, so switching back on reuses it.
      debugDrawNode->retain();
    }
    addChild(debugDrawNode);
    scheduleUpdate();
  } else if (debugDrawNode) {
    debugDrawNode->removeFromParent();
  }
}

void ZKSprite3D::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  engine::Sprite3D::draw(renderer, transform, flags);
}

void ZKSprite3D::update(float dt) {
  engine::Sprite3D::update(dt);
  if (!debugDrawEnabled || debugDrawNode == nullptr) return;
  // Cleared before the empty check so that a cube from an earlier frame vanishes once the box is
  // empty.
  debugDrawNode->clear();
  AABB box = getTouchAABB();
  if (box.isEmpty()) return;
  Vec3 corners[8];
  box.getCorners(corners);
  debugDrawNode->drawCube(corners, engine::Color4F(0, 1, 0, 1));
}

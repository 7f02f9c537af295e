/*
 * Sets the projection when a camera is created and works out the view afresh on each request, from
 * the current position and the last target given. Projecting a point and unprojecting it go
 * through the same combined matrix, so with the same viewport one reverses the other.
 */
#include "engine/nodes/Camera.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
  auto* c = new Camera();
  c->init();
  c->_type = Type::PERSPECTIVE;
  c->_projection = Mat4::perspective(fieldOfView, aspectRatio, nearPlane, farPlane);
  c->autorelease();
  return c;
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane) {
  auto* c = new Camera();
  c->init();
  c->_type = Type::ORTHOGRAPHIC;
  c->_projection = Mat4::orthographic(0, width, 0, height, nearPlane, farPlane);
  c->autorelease();
  return c;
}

Camera* Camera::getDefaultCamera() {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  // Searches the scene's direct children only and returns the first match; a camera deeper in the
  // tree is not found.
  for (Node* child : scene->getChildren()) {
    auto* c = dynamic_cast<Camera*>(child);
    if (c && c->_flag == CameraFlag::DEFAULT) return c;
  }
  return nullptr;
}

void Camera::setPosition3D(const Vec3& position) {
  setPosition(Vec2(position.x, position.y));
  setPositionZ(position.z);
}

// Stores the target instead of a rotation, so a camera moved later still faces it.
void Camera::lookAt(const Vec3& target, const Vec3& up) {
  _target = target;
  _up = up;
  _hasTarget = true;
}

Mat4 Camera::getViewMatrix() const {
  Vec3 eye = getPosition3D();
  if (_hasTarget) return Mat4::lookAt(eye, _target, _up);
  // Without a target the view is a pure shift by the negated position.
  return Mat4::translation(-eye.x, -eye.y, -eye.z);
}

Vec3 Camera::unproject(const Vec3& src) const { return unproject(Director::getInstance()->getWinSize(), src); }

Vec3 Camera::unproject(const Size& viewport, const Vec3& src) const {
  if (viewport.width <= 0 || viewport.height <= 0) return Vec3();
  // Maps to the range -1 to 1 and flips y: in an 800 by 600 viewport, (400, 150, 0) becomes (0,
  // 0.5, -1).
  Vec4 ndc(2 * src.x / viewport.width - 1, 1 - 2 * src.y / viewport.height, 2 * src.z - 1, 1);
  Vec4 p = getViewProjectionMatrix().getInversed().transformVector(ndc);
  if (p.w == 0) return Vec3(p.x, p.y, p.z);
  return Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
}

Vec3 Camera::project(const Vec3& world) const { return project(Director::getInstance()->getWinSize(), world); }

Vec3 Camera::project(const Size& viewport, const Vec3& world) const {
  Vec4 clip = getViewProjectionMatrix().transformVector(Vec4(world.x, world.y, world.z, 1));
  if (clip.w == 0) return Vec3();
  Vec3 ndc(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
  return Vec3((ndc.x + 1) / 2 * viewport.width, (1 - ndc.y) / 2 * viewport.height, (ndc.z + 1) / 2);
}

}  // namespace engine

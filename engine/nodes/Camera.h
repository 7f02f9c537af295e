#pragma once
// A camera for 3D models: a projection (perspective or orthographic) and a view from its 3D
// position towards a target. It maps view coordinates (window design units, y down from the top,
// depth 0 at the near plane and 1 at the far one) back into the world, so touches can be turned
// into rays. The default camera of a scene is a camera child of the running scene with the
// DEFAULT flag. Main thread only.
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Camera : public Node {
 public:
  enum class Type { PERSPECTIVE, ORTHOGRAPHIC };
  enum class CameraFlag : unsigned short { DEFAULT = 1, USER1 = 2, USER2 = 4, USER3 = 8 };

  // Autoreleased. `fieldOfView` in degrees along y.
  static Camera* createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane);
  static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);
  // The running scene's default camera, or null. Borrowed.
  static Camera* getDefaultCamera();

  Type getType() const { return _type; }
  void setCameraFlag(CameraFlag flag) { _flag = flag; }
  CameraFlag getCameraFlag() const { return _flag; }

  // Where the camera stands (x, y are the node's position, z its position z).
  void setPosition3D(const Vec3& position);
  Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
  // Turns the camera towards `target` with `up` pointing up.
  void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

  const Mat4& getProjectionMatrix() const { return _projection; }
  Mat4 getViewMatrix() const;
  Mat4 getViewProjectionMatrix() const { return _projection * getViewMatrix(); }

  // View coordinates to the world, with the window's design size as the viewport.
  Vec3 unproject(const Vec3& src) const;
  Vec3 unproject(const Size& viewport, const Vec3& src) const;
  // The world to view coordinates (z the depth), with the window's design size as the viewport.
  Vec3 project(const Vec3& world) const;
  Vec3 project(const Size& viewport, const Vec3& world) const;

 protected:
  Camera() = default;

 private:
  Type _type = Type::PERSPECTIVE;
  CameraFlag _flag = CameraFlag::DEFAULT;
  Mat4 _projection;
  Vec3 _target{0, 0, 0};
  Vec3 _up{0, 1, 0};
  bool _hasTarget = false;
};

}  // namespace engine

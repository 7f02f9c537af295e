/*
 * Turns each bone's local pose into a world matrix and position, and converts points between the
 * two spaces. The constructor copies the setup pose into the local fields only, so the world
 * fields keep their defaults until updateWorldTransform runs. That call reads the parent's world
 * fields, which is why parents must be updated before their children.
 */
#include "engine/skeleton/Bone.h"

#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {
namespace {

struct Mat2 {
  float a, b, c, d;
  Mat2 operator*(const Mat2& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d};
  }
};

Mat2 rotation2(float radians) {
  float cs = std::cos(radians), sn = std::sin(radians);
  return {cs, -sn, sn, cs};
}

}  // namespace

Bone::Bone(const BoneData& data, const Skeleton& skeleton, Bone* parent)
    : _data(data), _skeleton(skeleton), _parent(parent) {
  setToSetupPose();
}

void Bone::setToSetupPose() {
  x = _data.x;
  y = _data.y;
  rotation = _data.rotation;
  scaleX = _data.scaleX;
  scaleY = _data.scaleY;
  shearX = _data.shearX;
  shearY = _data.shearY;
}

void Bone::updateWorldTransform() {
  // The local matrix: the x axis turned by rotation + shearX, the y axis by rotation + 90 + shearY.
  float rx = degreesToRadians(rotation + shearX);
  // The two axes turn separately, so unequal shears skew the bone. With rotation 90, no shear and
  // scaleX 2, the x axis becomes (0, 2).
  float ry = degreesToRadians(rotation + 90 + shearY);
  Mat2 local{std::cos(rx) * scaleX, std::cos(ry) * scaleY, std::sin(rx) * scaleX, std::sin(ry) * scaleY};
  float sx = _skeleton.scaleX, sy = _skeleton.scaleY;

  // A root takes the skeleton's scale and position directly; other bones receive them through
  // their parent.
  if (!_parent) {
    a = local.a * sx;
    b = local.b * sx;
    c = local.c * sy;
    d = local.d * sy;
    worldX = x * sx + _skeleton.x;
    worldY = y * sy + _skeleton.y;
    return;
  }

  const Bone& p = *_parent;
  // The position follows the parent's full matrix in every mode; the transform mode changes only
  // the axes.
  worldX = p.a * x + p.b * y + p.worldX;
  worldY = p.c * x + p.d * y + p.worldY;
  Mat2 parent{p.a, p.b, p.c, p.d};
  Mat2 m;
  auto mode = _data.transformMode;
  // A zero skeleton scale also comes here, because the other branch divides by it.
  if (mode == BoneData::TransformMode::Normal || sx == 0 || sy == 0) {
    m = parent * local;
  } else {
    // The inherited part is worked out in the skeleton's own space (the skeleton's scale and
    // flip taken out), then the skeleton's scale is put back, so a flipped skeleton stays flipped.
    Mat2 model{p.a / sx, p.b / sx, p.c / sy, p.d / sy};
    float theta = std::atan2(model.c, model.a);
    float det = model.a * model.d - model.b * model.c;
    Mat2 inherited;
    switch (mode) {
      case BoneData::TransformMode::OnlyTranslation:
        inherited = {1, 0, 0, 1};
        break;
      case BoneData::TransformMode::NoRotationOrReflection: {
        // model = R(theta) * U with U upper triangular; keep U without its reflection.
        float len = std::sqrt(model.a * model.a + model.c * model.c);
        // The y axis's component along the x axis. For axes (3, 4) and (0, 5), len is 5, shear 4
        // and yScale 15 / 5 = 3.
        float shear = len > 0 ? (model.a * model.b + model.c * model.d) / len : 0;
        // A collapsed x axis has no length to divide by, so the y axis's own length is used.
        float yScale = len > 0 ? std::fabs(det) / len : std::sqrt(model.b * model.b + model.d * model.d);
        inherited = {len, shear, 0, yScale};
        break;
      }
      case BoneData::TransformMode::NoScale:
        inherited = rotation2(theta);
        // A negative determinant means the parent mirrors; theta alone would lose that, so the y
        // axis is negated.
        if (det < 0) inherited = inherited * Mat2{1, 0, 0, -1};
        break;
      default:  // NoScaleOrReflection
        inherited = rotation2(theta);
        break;
    }
    Mat2 modelWorld = inherited * local;
    m = {modelWorld.a * sx, modelWorld.b * sx, modelWorld.c * sy, modelWorld.d * sy};
  }
  a = m.a;
  b = m.b;
  c = m.c;
  d = m.d;
}

float Bone::getWorldRotationX() const { return radiansToDegrees(std::atan2(c, a)); }
float Bone::getWorldRotationY() const { return radiansToDegrees(std::atan2(d, b)); }
float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::getWorldScaleY() const { return std::sqrt(b * b + d * d); }

Vec2 Bone::worldToLocal(const Vec2& world) const {
  float det = a * d - b * c;
  // A matrix flattened to a line or point has no inverse, so a default vector is returned.
  if (det == 0) return Vec2();
  float px = world.x - worldX, py = world.y - worldY;
  return {(d * px - b * py) / det, (a * py - c * px) / det};
}

Vec2 Bone::localToWorld(const Vec2& local) const {
  return {a * local.x + b * local.y + worldX, c * local.x + d * local.y + worldY};
}

}  // namespace engine::skeleton

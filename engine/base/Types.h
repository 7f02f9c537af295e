/*
 * Holds small plain values that own no resources, with short arithmetic inline and the longer
 * transform work only declared. Rect is built from Vec2 and Size, the two transform types move
 * points and boxes, and the colour types convert between bytes and floats. Equality compares
 * components exactly, so computed positions are better compared with Vec2::fuzzyEquals. Colour
 * conversions that can be called with one argument are explicit, as some lose alpha or precision.
 */
#pragma once
// Value types of the engine: vectors, sizes, rectangles, transforms and colours.
// All single precision, as the game computes in it.
#include <cmath>
#include <cstdint>

namespace engine {

// Rounded to float, so the sine of kPi is close to zero but not exactly zero.
constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float d) { return d * kPi / 180.0f; }
inline float radiansToDegrees(float r) { return r * 180.0f / kPi; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  // Orders vectors as length() does, without the square root; a limit must be squared to match, so
  // "within 5" becomes at most 25.
  float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
  float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // The z part of the 3D cross product: positive when `o` lies anticlockwise from this vector with
  // y up, zero when they are parallel. (1, 0) and (0, 1) give 1.
  float cross(const Vec2& o) const { return x * o.y - y * o.x; }
  // Unit vector; the zero vector stays zero.
  Vec2 getNormalized() const {
    float l = length();
    return l > 0 ? Vec2(x / l, y / l) : Vec2();
  }
  void normalize() { *this = getNormalized(); }
  // Angle of the vector in radians, atan2(y, x).
  float getAngle() const { return std::atan2(y, x); }
  // Signed angle from this vector to `o`, in radians.
  float getAngle(const Vec2& o) const { return std::atan2(cross(o), dot(o)); }
  // Rotates by `radians` about `pivot`.
  Vec2 rotateByAngle(const Vec2& pivot, float radians) const {
    Vec2 d = *this - pivot;
    float c = std::cos(radians), s = std::sin(radians);
    // Turns the offset from the pivot, then adds the pivot back: (2, 0) about (1, 0) by pi/2 has
    // offset (1, 0), which becomes (0, 1) and ends at (1, 1).
    return pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
  }
  // `t` is not clamped: from (0, 0) to (10, 20), 0.25 gives (2.5, 5) and 1.5 runs past the end to
  // (15, 30).
  Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
  // Each axis is tested by itself, so the accepted area is a square of side 2*eps, bounds
  // included, not a circle.
  bool fuzzyEquals(const Vec2& o, float eps) const { return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps; }
  static const Vec2 ZERO;
  static const Vec2 ANCHOR_MIDDLE;
};
inline Vec2 operator*(float s, const Vec2& v) { return v * s; }
using Point = Vec2;

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  // Right-handed, so order matters: x cross y is z, y cross x is -z. Mat4::lookAt depends on this
  // for its side axis.
  Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  float length() const { return std::sqrt(dot(*this)); }
  Vec3 getNormalized() const {
    float l = length();
    // Without the test a zero vector would divide into NaN, which Mat4::lookAt would spread
    // through its matrix.
    return l > 0 ? Vec3(x / l, y / l, z / l) : Vec3();
  }
};

// Homogeneous vector for Mat4::transformVector. With w = 1 translation applies, as for a point;
// with w = 0, the default, it does not, as for a direction.
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  Size operator*(float s) const { return {width * s, height * s}; }
  Size operator/(float s) const { return {width / s, height / s}; }
  Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
  Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
  bool equals(const Size& o) const { return *this == o; }
  static const Size ZERO;
};

// The origin is the corner with the lowest x and y as long as the size is not negative. Sizes are
// stored as given: a negative width puts getMaxX below getMinX, and containsPoint then finds
// nothing.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width / 2.0f; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height / 2.0f; }
  float getMaxY() const { return origin.y + size.height; }
  bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  bool equals(const Rect& o) const { return *this == o; }

  // Edges included on all four sides.
  bool containsPoint(const Vec2& p) const {
    // A point on a shared border is inside both neighbours: (10, 5) lies in (0, 0, 10, 10) and in
    // (10, 0, 10, 10).
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // True when the rectangles overlap or touch.
  bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
  }
  Rect unionWithRect(const Rect& r) const;
  static const Rect ZERO;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // Member order matters, because Mat4::toAffine fills them by position. The defaults form the
  // identity.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static const AffineTransform IDENTITY;
  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this applied after `o` (o first, then this).
  AffineTransform concat(const AffineTransform& o) const;
  AffineTransform invert() const;
  Rect applyToRect(const Rect& r) const;
};

// Column-major 4x4 matrix as GL expects it.
struct Mat4 {
  // Element (row, column) sits at m[column * 4 + row], which puts translation in m[12] to m[14].
  // Starting as the identity lets the factory functions set only the entries that differ.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static const Mat4 IDENTITY;
  Mat4 operator*(const Mat4& o) const;
  bool operator==(const Mat4& o) const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec2 transformPoint(const Vec2& p) const;
  Vec4 transformVector(const Vec4& v) const;
  Mat4 getInversed() const;
  static Mat4 translation(float x, float y, float z);
  static Mat4 scale(float x, float y, float z);
  static Mat4 rotationZ(float radians);
  static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
  // The angle is in degrees, while rotationZ takes radians. Both planes are distances in front of
  // an eye looking along -z.
  static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Mat4 lookAt(const Vec3& eye, const Vec3& center, const Vec3& up);
  static Mat4 fromAffine(const AffineTransform& t);
  AffineTransform toAffine() const;
};

// Needed because the conversions name types defined further down; Color3B's constructor from
// Color4B has its body in the source file for the same reason.
struct Color4F;
struct Color4B;

struct Color3B {
  uint8_t r = 0, g = 0, b = 0;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  explicit Color3B(const Color4B& c);
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }
  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4B {
  // Alpha starts at 0, so a default Color4B is transparent black, unlike BLACK, whose alpha is
  // 255.
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  explicit Color4B(const Color4F& c);
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const Color4B& o) const { return !(*this == o); }
  static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4F {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Color3B has no alpha, so opaque is assumed unless one is given. Dividing by 255 maps 51 to 0.2
  // and 255 to exactly 1; Color4B's rounding turns the result back into the same byte.
  explicit Color4F(const Color3B& c, float a_ = 1.0f) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(a_) {}
  explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
  bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  static const Color4F WHITE, BLACK, RED, GREEN, BLUE;
};

// GL blend factors (GLenum values).
struct BlendFunc {
  // The defaults equal ALPHA_PREMULTIPLIED, so an unset blend expects colours already multiplied
  // by their alpha.
  unsigned src = 0x0001;      // GL_ONE
  unsigned dst = 0x0303;      // GL_ONE_MINUS_SRC_ALPHA
  bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  bool operator!=(const BlendFunc& o) const { return !(*this == o); }
  static const BlendFunc DISABLE;               // ONE, ZERO
  static const BlendFunc ALPHA_PREMULTIPLIED;   // ONE, ONE_MINUS_SRC_ALPHA
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
  static const BlendFunc ADDITIVE;              // SRC_ALPHA, ONE
};

}  // namespace engine

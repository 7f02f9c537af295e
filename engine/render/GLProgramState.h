#pragma once
// A program together with values for its uniforms and, optionally, client-side vertex arrays,
// applied in one call before drawing. Texture uniforms take units 1, 2, ... in the order they are
// first set ("CC_Texture0" always takes unit 0). Uniform names the program lacks are ignored.
// Main thread only.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class GLProgram;
class Texture2D;

class GLProgramState : public Ref {
 public:
  // A fresh state of `program` (retained by the state); autoreleased. Null for a null program.
  static GLProgramState* create(GLProgram* program);
  // The program's shared state, one per program, kept until the program cache is purged. Borrowed.
  static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
  // The shared state of a cached program; null (with a log line) for an unknown name. Borrowed.
  static GLProgramState* getOrCreateWithGLProgramName(std::string_view name);
  // Tests and cache purges: forgets every shared state.
  static void clearSharedStates();

  ~GLProgramState() override;
  // A new state with the same program and values; autoreleased.
  GLProgramState* clone() const;

  GLProgram* getGLProgram() const { return _program; }
  void setGLProgram(GLProgram* program);

  // Uses the program, sets the built-ins with `modelView`, then the vertex arrays and uniforms.
  void apply(const Mat4& modelView);
  void applyGLProgram(const Mat4& modelView);
  // Enables the attributes set here (and only those) and points them at their arrays.
  void applyAttributes();
  void applyUniforms();

  void setUniformInt(const std::string& name, int value);
  void setUniformFloat(const std::string& name, float value);
  void setUniformVec2(const std::string& name, const Vec2& value);
  void setUniformVec3(const std::string& name, const Vec3& value);
  void setUniformVec4(const std::string& name, const Vec4& value);
  void setUniformMat4(const std::string& name, const Mat4& value);
  void setUniformFloatv(const std::string& name, const float* values, int count);
  void setUniformVec2v(const std::string& name, const Vec2* values, int count);
  void setUniformVec4v(const std::string& name, const Vec4* values, int count);
  // The texture is retained while set.
  void setUniformTexture(const std::string& name, Texture2D* texture);
  // A raw GL texture name (not retained).
  void setUniformTexture(const std::string& name, unsigned textureName);
  // Called at every apply with the program and the uniform's location.
  void setUniformCallback(const std::string& name, std::function<void(GLProgram*, int location)> callback);
  // The same setters by location.
  void setUniformInt(int location, int value);
  void setUniformFloat(int location, float value);
  void setUniformVec2(int location, const Vec2& value);
  void setUniformVec4(int location, const Vec4& value);
  void setUniformTexture(int location, Texture2D* texture);

  // A client-side array for attribute `name` (borrowed: it must stay valid while the state draws).
  void setVertexAttribPointer(const std::string& name, int size, unsigned type, bool normalized, int stride,
                              const void* pointer);
  // Bits of the attribute locations set here.
  uint32_t getVertexAttribsFlags() const;

  // True when values beyond the built-ins are set (such states never share a batch).
  bool hasOwnUniforms() const { return !_uniforms.empty(); }
  size_t getUniformCount() const { return _uniforms.size(); }

 private:
  GLProgramState() = default;
  struct UniformValue {
    enum class Kind { INT, FLOATS, MAT4, TEXTURE, CALLBACK };
    Kind kind = Kind::INT;
    int location = -1;
    unsigned glType = 0;  // GL_FLOAT, GL_FLOAT_VEC2, ... for float arrays
    int count = 1;
    int intValue = 0;
    std::vector<float> floats;
    Texture2D* texture = nullptr;  // retained
    unsigned textureName = 0;
    int textureUnit = 0;
    std::function<void(GLProgram*, int)> callback;
  };
  struct AttribValue {
    int location = -1;
    int size = 0;
    unsigned type = 0;
    bool normalized = false;
    int stride = 0;
    const void* pointer = nullptr;
  };
  int locationOf(const std::string& name) const;
  UniformValue& slot(int location);
  void setFloats(int location, unsigned glType, const float* values, int components, int count);
  void setTextureValue(int location, const std::string& name, Texture2D* texture, unsigned textureName);
  void releaseTextures();

  GLProgram* _program = nullptr;  // retained
  std::map<int, UniformValue> _uniforms;
  std::map<int, AttribValue> _attributes;
  int _nextTextureUnit = 1;
};

}  // namespace engine

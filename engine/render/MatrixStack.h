#pragma once
// The model-view and projection matrix stacks. Programs read the projection's top when their
// built-in uniforms are set, so a render target's projection is in force while its commands
// run. Each stack always holds at least one matrix (identity after reset). Main thread only.
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class MatrixStack {
 public:
  enum class Type { MODELVIEW, PROJECTION };

  static MatrixStack& getInstance();

  // Duplicates the top.
  void push(Type type);
  // Drops the top; popping the last matrix leaves identity.
  void pop(Type type);
  void load(Type type, const Mat4& m);
  void loadIdentity(Type type) { load(type, Mat4::IDENTITY); }
  // top = top * m.
  void multiply(Type type, const Mat4& m);
  const Mat4& get(Type type) const;
  size_t depth(Type type) const;
  // Both stacks back to one identity matrix.
  void reset();

 private:
  MatrixStack();
  std::vector<Mat4>& stack(Type type) { return type == Type::MODELVIEW ? _modelView : _projection; }
  const std::vector<Mat4>& stack(Type type) const { return type == Type::MODELVIEW ? _modelView : _projection; }
  std::vector<Mat4> _modelView;
  std::vector<Mat4> _projection;
};

}  // namespace engine

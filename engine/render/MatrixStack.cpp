/*
 * Keeps two independent stacks in vectors, where each operation picks one by type and works on its
 * last element.
 */
#include "engine/render/MatrixStack.h"

namespace engine {

MatrixStack& MatrixStack::getInstance() {
  static MatrixStack instance;
  return instance;
}

MatrixStack::MatrixStack() { reset(); }

void MatrixStack::push(Type type) {
  auto& s = stack(type);
  s.push_back(s.back());
}

void MatrixStack::pop(Type type) {
  auto& s = stack(type);
  // The last matrix is overwritten, not removed, because the other methods call back() without
  // checking for an empty stack.
  if (s.size() > 1)
    s.pop_back();
  else
    s.back() = Mat4::IDENTITY;
}

void MatrixStack::load(Type type, const Mat4& m) { stack(type).back() = m; }

void MatrixStack::multiply(Type type, const Mat4& m) {
  auto& s = stack(type);
  s.back() = s.back() * m;
}

// The reference points into the vector, and a later push may move its contents.
const Mat4& MatrixStack::get(Type type) const { return stack(type).back(); }

size_t MatrixStack::depth(Type type) const { return stack(type).size(); }

void MatrixStack::reset() {
  _modelView.assign(1, Mat4::IDENTITY);
  _projection.assign(1, Mat4::IDENTITY);
}

}  // namespace engine

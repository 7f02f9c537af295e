/*
 * Prepares GL state, matrices and culling for a frame, then runs the commands queued by the scene
 * visit. beginFrame() binds the target first, since the clear acts on the bound framebuffer;
 * endFrame() draws after the visit. The renderer and the matrix stack are shared by the whole
 * process, so their state is set anew for each frame's view.
 */
#include "engine/render/FrameRenderer.h"

#include <cmath>

#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/Renderer.h"

namespace engine {

Renderer* FrameRenderer::rendererFor(GLView* view) {
  if (!view || !view->isOpenGLReady()) return nullptr;
  // Initialised by the first call that passes the readiness check, so initGLView() runs once and
  // with a ready view.
  static Renderer* renderer = [] {
    auto* r = new Renderer();
    r->initGLView();
    return r;
  }();
  return renderer;
}

void FrameRenderer::applyViewport(GLView* view) {
  if (!view) return;
  const Rect& vp = view->getViewPortRect();
  glViewport(static_cast<GLint>(std::lround(vp.origin.x)), static_cast<GLint>(std::lround(vp.origin.y)),
             static_cast<GLsizei>(std::lround(vp.size.width)), static_cast<GLsizei>(std::lround(vp.size.height)));
}

void FrameRenderer::applyProjection(GLView* view, bool projection3D) {
  if (!view) return;
  Size win = view->getDesignResolutionSize();
  // A zero height would divide by zero in the aspect ratio below; the projection stack keeps its
  // current top.
  if (win.width <= 0 || win.height <= 0) return;
  Mat4 p;
  if (projection3D) {
    // Eye on the centre line at the distance where a 60 degree field shows the whole height.
    float zEye = win.height / 1.1566f;
    // For a height of 640 the eye is about 553 units from z = 0 and the far plane about 873 from
    // the eye, so content up to 320 units behind z = 0 stays in range.
    p = Mat4::perspective(60, win.width / win.height, 10, zEye + win.height / 2) *
        Mat4::lookAt(Vec3(win.width / 2, win.height / 2, zEye), Vec3(win.width / 2, win.height / 2, 0),
                     Vec3(0, 1, 0));
  } else {
    p = Mat4::orthographic(0, win.width, 0, win.height, -1024, 1024);
  }
  MatrixStack::getInstance().load(MatrixStack::Type::PROJECTION, p);
}

void FrameRenderer::beginFrame(Renderer* renderer, GLView* view, bool projection3D) {
  if (!renderer || !view) return;
  if (auto* headless = dynamic_cast<HeadlessGLView*>(view))
    headless->makeCurrent();
  else
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A scissor rectangle left on by earlier drawing would also restrict a GL clear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  applyViewport(view);
  MatrixStack& stack = MatrixStack::getInstance();
  stack.reset();
  applyProjection(view, projection3D);
  // Culling compares flat rectangles, which a perspective projection does not keep.
  if (projection3D)
    renderer->clearVisibleRect();
  else
    renderer->setVisibleRect(view->getVisibleRect());
  renderer->clearDrawStats();
  renderer->clear();
}

void FrameRenderer::endFrame(Renderer* renderer) {
  if (renderer) renderer->render();
}

}  // namespace engine

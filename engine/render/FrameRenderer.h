#pragma once
// How the Director draws a frame on a GL view: one process-wide Renderer; before the scene is
// visited the view's framebuffer is bound, the viewport and the projection of the design size
// are set, culling follows the visible rectangle and the frame is cleared; after it the queued
// commands are drawn. Main thread only.
namespace engine {

class GLView;
class Renderer;

class FrameRenderer {
 public:
  // The renderer for views with a GL context (made on first use, never destroyed); null otherwise.
  static Renderer* rendererFor(GLView* view);
  // Binds the view's target, sets viewport and projection (2D or 3D), clears.
  static void beginFrame(Renderer* renderer, GLView* view, bool projection3D);
  // Draws everything queued during the visit.
  static void endFrame(Renderer* renderer);
  // The view's viewport again (after code that changed the GL viewport).
  static void applyViewport(GLView* view);
  // The projection of the view's design size on the projection stack's top.
  static void applyProjection(GLView* view, bool projection3D);
};

}  // namespace engine

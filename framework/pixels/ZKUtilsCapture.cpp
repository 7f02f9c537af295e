// ZKUtils: the last screenshot (capture, file, texture, saving, album photos).
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/pixels/ZKGraphics.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"

using engine::Image;
using engine::Texture2D;

// Captured pictures share this one cache key, so releaseLastScreenShot has to clear it before the
// next picture is added.
const char* const ZKUtils::kLastScreenShotKey = "_K_ZK_SC";

namespace {

// The one last screenshot of the process. At most one source is set.
struct LastScreenShot {
  Image* image = nullptr;     // retained
  bool imageStraight = false;  // the held image has been unpremultiplied already
  std::string fromFileName;   // as given to captureScreenFromFile
};

LastScreenShot& last() {
  static LastScreenShot* state = new LastScreenShot();  // outlives every static user
  return *state;
}

constexpr engine::OperationLog logLine("ZKUtils");

engine::TextureCache* cache() { return engine::TextureCache::getInstance(); }

// Keeps `image` (caller's reference handed over) as the last screenshot.
void holdImage(Image* image) {
  LastScreenShot& s = last();
  // The old pointer is overwritten without a release, so releaseLastScreenShot must have run
  // first, as it has in both captures that call this.
  s.image = image;
  s.imageStraight = false;
}

// A folder the host answered, made "/"-terminated; false when it is empty, relative, the
// root, climbs with "..", or is not an existing folder: nothing may be written there.
bool usableHostFolder(std::string& folder, const char* operation) {
  // Trimmed in a copy, so that the log can show the folder as the host gave it. A path made of
  // slashes alone trims to nothing and is refused as the root.
  std::string trimmed = folder;
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  // The added slash lets one search also catch a trailing climb: "/a/.." is tested as "/a/../".
  // The disk is asked last, once the text of the path has passed.
  bool ok = !folder.empty() && folder.front() == '/' && !trimmed.empty() &&
            (trimmed + "/").find("/../") == std::string::npos &&
            engine::FileUtils::getInstance()->isDirectoryExist(trimmed);
  if (!ok) {
    logLine(operation, "refused the host's folder \"" + folder + "\"");
    return false;
  }
  // The caller's string changes on success alone and ends in exactly one slash: "/data/pics//"
  // becomes "/data/pics/".
  folder = trimmed + "/";
  return true;
}

bool endsWithPng(const std::string& path) {
  // The length test keeps the pointer arithmetic inside the string when the path is shorter than
  // four characters.
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".png") == 0;
}

}  // namespace

// --- Capture ---

Texture2D* ZKUtils::captureScreen(engine::Node* node, bool frameSize) {
  // The empty rectangle has width 0, which the other overload takes as a request for the whole
  // visible area.
  return captureScreen(node, engine::Rect(), frameSize);
}

// Moves the node so that the area's origin falls on (0, 0), draws it into an offscreen target,
// puts the node back and reads the pixels. If there is no node, renderer or target, the previous
// screenshot survives; if the pixels cannot be read, it is already gone.
Texture2D* ZKUtils::captureScreen(engine::Node* node, const engine::Rect& area, bool frameSize) {
  if (!node) {
    logLine("captureScreen", "no node");
    return nullptr;
  }
  engine::Director* director = engine::Director::getInstance();
  engine::Renderer* renderer = director->getRenderer();
  // The method runs a render pass of its own further down, so it refuses to start while one is in
  // progress.
  if (!renderer || renderer->isRendering()) {
    logLine("captureScreen", "no renderer to draw with");
    return nullptr;
  }
  engine::Rect rect = area;
  // The width alone decides this. An area with a width but no height keeps its size and is refused
  // below as an undrawable picture.
  if (rect.size.width == 0) {
    rect.size = director->getVisibleSize();
    rect.origin = director->getVisibleOrigin();
  }
  engine::GLView* view = director->getOpenGLView();
  const float sx = view ? view->getScaleX() : 1.0f;
  const float sy = view ? view->getScaleY() : 1.0f;

  const float scaleX = node->getScaleX(), scaleY = node->getScaleY();
  const engine::Vec2 position = node->getPosition();
  const engine::Vec2 anchor = node->getAnchorPoint();
  // Used on the failure path as well as after drawing, so the node gets its anchor, position and
  // scale back in both cases.
  auto restore = [&] {
    node->setAnchorPoint(anchor);
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
  };

  float width = rect.size.width, height = rect.size.height;
  // With the anchor at zero, the position and scale set below refer to the node's own origin
  // corner.
  node->setAnchorPoint(engine::Vec2(0, 0));
  if (frameSize) {
    // With a view scale of 2, an area of 100 x 50 at (20, 10) becomes a 200 x 100 picture and the
    // node moves to (-40, -20).
    width *= sx;
    height *= sy;
    node->setScaleX(scaleX * sx);
    node->setScaleY(scaleY * sy);
    node->setPosition(engine::Vec2(-rect.origin.x * sx, -rect.origin.y * sy));
  } else {
    node->setPosition(engine::Vec2(-rect.origin.x, -rect.origin.y));
  }

  // Fractions are dropped, so a side shorter than one pixel becomes 0 and no target is created.
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  engine::RefPtr<engine::RenderTexture> target;
  if (w > 0 && h > 0) {
    target = engine::RenderTexture::create(w, h, Texture2D::PixelFormat::RGBA8888,
                                           engine::RenderTexture::DEPTH24_STENCIL8);
  }
  if (!target) {
    restore();
    logLine("captureScreen", engine::formatString("cannot draw a %d x %d picture", w, h));
    return nullptr;
  }

  // These flags cover the drawing and the reading of the pixels. They are reset before the image
  // is tested, so a failed read does not leave them set.
  s_isCaptureScreen = true;
  s_isCaptureScreenFrameSize = frameSize;
  // This is the shifted position used for the drawing, not the node's place on screen.
  s_isCaptureScreenOffset = node->getPosition();
  // Parallax layers inside the node lay their children out as they are on screen.
  engine::ParallaxNode::setVisitOffset(-node->getPosition());
  // Depth and stencil are cleared too, so clipping and 3D parts draw as on screen.
  target->beginWithClear(0, 0, 0, 0, 1.0f, 0);
  node->visit();
  target->end();
  renderer->render();
  // The node goes back only after the render pass, since the drawing depends on the shifted
  // position.
  restore();

  // Dropped after the drawing, so that a node showing the previous screenshot can still appear in
  // the new one.
  releaseLastScreenShot();
  Image* image = target->newImage(true);
  s_isCaptureScreen = false;
  s_isCaptureScreenFrameSize = false;
  s_isCaptureScreenOffset = engine::Vec2();
  engine::ParallaxNode::setVisitOffset(engine::Vec2());
  if (!image) {
    logLine("captureScreen", "the picture could not be read");
    return nullptr;
  }
  holdImage(image);
  return cache()->addImage(image, kLastScreenShotKey);
}

Texture2D* ZKUtils::captureScreenFromRender(engine::RenderTexture* renderTexture) {
  // The release comes before the argument is tested, so a null render texture also clears the
  // previous screenshot.
  releaseLastScreenShot();
  if (!renderTexture) {
    logLine("captureScreenFromRender", "no render texture");
    return nullptr;
  }
  Image* image = renderTexture->newImage(true);
  if (!image) {
    logLine("captureScreenFromRender", "the picture could not be read");
    return nullptr;
  }
  holdImage(image);
  return cache()->addImage(image, kLastScreenShotKey);
}

Texture2D* ZKUtils::captureScreenFromFile(const std::string& path) {
  releaseLastScreenShot();
  Texture2D* texture = path.empty() ? nullptr : cache()->addImage(path);
  if (!texture) {
    logLine("captureScreenFromFile", "cannot load \"" + path + "\"");
    return nullptr;
  }
  // The name is stored only after the texture has loaded, and no pixels are held. After a failure
  // there is no last screenshot at all.
  last().fromFileName = path;
  return texture;
}

Texture2D* ZKUtils::getLastScreenShotTexture() {
  // The source that is held, an image or a file name, rebuilds the texture when the cache no
  // longer has it. Without a source the result is null.
  LastScreenShot& s = last();
  if (s.image) {
    // A cache purge may have dropped it while nothing showed it.
    Texture2D* texture = cache()->getTextureForKey(kLastScreenShotKey);
    return texture ? texture : cache()->addImage(s.image, kLastScreenShotKey);
  }
  if (!s.fromFileName.empty()) {
    Texture2D* texture = cache()->getTextureForKey(s.fromFileName);
    return texture ? texture : cache()->addImage(s.fromFileName);
  }
  return nullptr;
}

// Borrowed, and gone after the next capture or release. It is null when the screenshot came from a
// file, because only the name is kept then.
Image* ZKUtils::getLastScreenShotImage() { return last().image; }

void ZKUtils::releaseLastScreenShot() {
  LastScreenShot& s = last();
  if (s.image) {
    s.image->release();
    s.image = nullptr;
  }
  s.imageStraight = false;
  cache()->removeTextureForKey(kLastScreenShotKey);
  if (!s.fromFileName.empty()) {
    // The file's texture is removed under its resolved path, not the name as given. A name that no
    // longer resolves is still cleared, so the state ends up empty.
    std::string full = engine::FileUtils::getInstance()->fullPathForFilename(s.fromFileName);
    if (!full.empty()) cache()->removeTextureForKey(full);
    s.fromFileName.clear();
  }
}

// --- Saving ---

bool ZKUtils::saveLastScreenShot(const std::string& path, bool jpeg, bool unpremultiply) {
  LastScreenShot& s = last();
  if (path.empty()) {
    logLine("saveLastScreenShot", "no destination");
    return false;
  }
  if (s.image) {
    // The held picture is straightened in place, so a second save must not do it again.
    if (unpremultiply && !s.imageStraight) {
      ZKGraphics::unblendAlpha(s.image);
      s.imageStraight = true;
    }
    return s.image->saveToFile(path, jpeg);
  }
  if (!s.fromFileName.empty()) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string source = files->fullPathForFilename(s.fromFileName);
    if (source.empty()) {
      logLine("saveLastScreenShot", "the picture \"" + s.fromFileName + "\" is gone");
      return false;
    }
    // Only a PNG wanted as JPEG is decoded and encoded again; otherwise the bytes of the file are
    // copied as they are.
    if (jpeg && endsWithPng(s.fromFileName)) {
      // The file's own colours, not the premultiplied ones a texture load makes.
      std::vector<unsigned char> bytes = files->getDataFromFile(source);
      engine::RefPtr<Image> image(new Image());
      image->release();  // the RefPtr holds the only reference
      if (bytes.empty() || !image->initWithImageData(bytes.data(), bytes.size(), false, source)) {
        logLine("saveLastScreenShot", "cannot read \"" + source + "\"");
        return false;
      }
      return image->saveToFile(path, true);
    }
    if (source == path) return true;  // copying a file onto itself would empty it
    ZKUtils::copyFile(source, path);
    // The copy is judged by comparing sizes. The test for a negative size is needed because two
    // failed queries could return equal values.
    long size = files->getFileSize(path);
    if (size < 0 || size != files->getFileSize(source)) {
      logLine("saveLastScreenShot", "cannot copy to \"" + path + "\"");
      return false;
    }
    return true;
  }
  logLine("saveLastScreenShot", "no screenshot");
  return false;
}

std::string ZKUtils::saveLastScreenShot(bool jpeg, bool unpremultiply) {
  // Returns the path that was written, or an empty string if the folder was refused or the save
  // failed. The file name is fixed, so repeated saves of one format share a single path.
  std::string folder = getTemporaryFolderPath();
  if (!usableHostFolder(folder, "saveLastScreenShot")) return std::string();
  std::string path = folder + "screenshot" + (jpeg ? ".jpg" : ".png");
  return saveLastScreenShot(path, jpeg, unpremultiply) ? path : std::string();
}

bool ZKUtils::saveLastScreenShotToSystemAlbum(const char* name, bool jpeg, bool unpremultiply) {
  ZKUtilsHooks& hooks = ZKUtilsHooks::get();
  const std::string asked = name ? name : "";
  std::string folder;
  if (hooks.getAlbumFolderPath) {
    folder = hooks.getAlbumFolderPath(asked);
  } else {
    logLine("saveLastScreenShotToSystemAlbum", "no host installed");
  }
  bool saved = false;
  if (usableHostFolder(folder, "saveLastScreenShotToSystemAlbum")) {
    std::string path = folder;
    if (name) {
      for (char c : asked) {
        // Without its slashes the name cannot lead into another folder: "a/b" becomes "ab".
        if (c != '/') path += c;
      }
    }
    path += getSystemYMDHMS() + (jpeg ? ".jpg" : ".png");
    saved = saveLastScreenShot(path, jpeg, unpremultiply);
    // The host hears of the file only after a successful save, and before the finishing hook.
    if (saved && hooks.albumFileSaved) hooks.albumFileSaved(path);
  }
  // Runs after a refused folder or a failed save as well, so the host gets an end signal for each
  // request.
  if (hooks.albumSaveFinished) hooks.albumSaveFinished();
  return saved;
}

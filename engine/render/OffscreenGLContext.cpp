#include "engine/render/OffscreenGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"

namespace engine {
namespace {
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}
bool gWindowContext = false;

// Keeps every library loaded so far (the GL driver and what it pulled in) mapped until the process
// ends: EGL unloads its vendor driver while the process exits, and the leak checker that runs after
// would then meet the driver's thread-local storage and allocations without their library.
void pinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0] != '\0') {
          if (void* h = dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(h);
        }
        return 0;
      },
      nullptr);
}
}  // namespace

void OffscreenGLContext::pinDriverLibraries() { pinLoadedLibraries(); }

void OffscreenGLContext::setWindowContextActive(bool active) { gWindowContext = active; }

bool OffscreenGLContext::ensureCurrent() {
  if (gWindowContext) return true;
  OffscreenGLContext* c = shared();
  return c && c->makeCurrent();
}

OffscreenGLContext* OffscreenGLContext::shared() {
  // Never destroyed: textures and programs of process-wide caches stay valid until exit.
  static OffscreenGLContext* instance = [] {
    auto* c = new OffscreenGLContext();
    if (!c->create()) {
      delete c;
      return static_cast<OffscreenGLContext*>(nullptr);
    }
    return c;
  }();
  return instance;
}

bool OffscreenGLContext::create() {
  // Exact pixel reads need the software rasteriser whatever GPU the machine has.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  // The driver's on-disk shader cache runs a thread that exits racing the leak checker at process
  // end, and headless runs gain nothing from it.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);

  EGLDisplay display = EGL_NO_DISPLAY;
  const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  bool surfaceless = hasExtension(clientExt, "EGL_MESA_platform_surfaceless");
  if (surfaceless) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  if (display == EGL_NO_DISPLAY) {
    surfaceless = false;
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  }
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    log(LogPriority::Error, "engine", "OffscreenGLContext: no EGL display (0x%x)", eglGetError());
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    log(LogPriority::Error, "engine", "OffscreenGLContext: GL ES API not available (0x%x)", eglGetError());
    return false;
  }
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
    log(LogPriority::Error, "engine", "OffscreenGLContext: no GL ES 2 configuration (0x%x)", eglGetError());
    return false;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    log(LogPriority::Error, "engine", "OffscreenGLContext: context creation failed (0x%x)", eglGetError());
    return false;
  }
  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless && !hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
  }
  _display = display;
  _context = context;
  _surface = surface;
  if (!makeCurrent()) {
    log(LogPriority::Error, "engine", "OffscreenGLContext: cannot make the context current (0x%x)", eglGetError());
    return false;
  }
  pinLoadedLibraries();
  return true;
}

bool OffscreenGLContext::makeCurrent() {
  if (eglGetCurrentContext() == static_cast<EGLContext>(_context)) return true;
  return eglMakeCurrent(static_cast<EGLDisplay>(_display), static_cast<EGLSurface>(_surface),
                        static_cast<EGLSurface>(_surface), static_cast<EGLContext>(_context)) == EGL_TRUE;
}

void OffscreenGLContext::finish() { glFinish(); }

}  // namespace engine

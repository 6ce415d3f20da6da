#include "host/desktop/renderer_choice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <string>

namespace host {

namespace {

bool Truthy(const char* value) {
  if (value == nullptr || *value == '\0') return false;
  const std::string_view text(value);
  return text != "0" && text != "false" && text != "FALSE";
}

bool AnyEntryStartsWith(const char* folder, std::string_view prefix) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

bool HasGpuDevice() {
  // Mesa's and the open drivers' render nodes, or NVIDIA's own devices.
  return AnyEntryStartsWith("/dev/dri", "renderD") || AnyEntryStartsWith("/dev/dri", "card") ||
         std::filesystem::exists("/dev/nvidia0");
}

// An X server without DRI (Xvfb, a remote display) leaves OpenGL clients
// to draw on the CPU; NVIDIA's server reaches its GPU without DRI.
bool XServerRendersDirectly(::Display* display) {
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
  }
  return false;
}

using GetString = const unsigned char* (*)(unsigned);
constexpr unsigned kGlRenderer = 0x1F01;

// The OpenGL renderer's name of an SDL renderer drawn with OpenGL; empty otherwise.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "";
  const std::string_view name(info.name);
  if (!name.starts_with("opengl")) return "";
  // SDL leaves the renderer's context current once it is made.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return "";
  const unsigned char* text = getString(kGlRenderer);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

SDL_Renderer* CreateSoftware(SDL_Window* window) {
  // The window's own surface, not a texture of another (OpenGL) renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool CluesSaySoftware(const GraphicsClues& clues) {
  if (Truthy(clues.libglAlwaysSoftware)) return true;
  if (clues.galliumDriver != nullptr && SoftwareRasteriserName(clues.galliumDriver)) return true;
  return !clues.gpuDevice || !clues.directRendering;
}

bool SoftwareRasteriserName(std::string_view glRenderer) {
  std::string lower;
  for (char c : glRenderer) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

GraphicsClues ReadGraphicsClues(SDL_Window* window) {
  GraphicsClues clues;
  clues.libglAlwaysSoftware = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
  clues.galliumDriver = SDL_getenv("GALLIUM_DRIVER");
  clues.gpuDevice = HasGpuDevice();
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    clues.directRendering = XServerRendersDirectly(wm.info.x11.display);
  }
  return clues;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window, RendererChoice choice) {
  if (choice == RendererChoice::Software) return CreateSoftware(window);
  if (choice == RendererChoice::Auto && CluesSaySoftware(ReadGraphicsClues(window))) {
    return CreateSoftware(window);
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (choice == RendererChoice::Gpu) return renderer;
  if (renderer == nullptr) return CreateSoftware(window);
  if (SoftwareRasteriserName(GlRendererName(renderer))) {
    SDL_DestroyRenderer(renderer);
    return CreateSoftware(window);
  }
  return renderer;
}

}  // namespace host

#pragma once
// The desktop window that shows rendered frames: a streaming texture drawn
// at a whole scale or filling the window, resizable, full screen on request.

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "host/desktop/layout.h"
#include "host/options.h"
#include "host/render/renderer.h"

namespace host {

class WindowScreen {
 public:
  // Opens the window at the options' whole scale, or the largest that fits
  // the desktop, with their aspect, renderer and full screen. Throws
  // std::runtime_error when it cannot, or when the scale asked for makes a
  // window larger than the display.
  WindowScreen(FrameSize frame, const Options& options);

  // Shows a frame of the frame size, pixels as bytes R, G, B, A.
  void Show(std::span<const std::uint32_t> pixels);
  // Shows the last frame again, after the window was uncovered or resized.
  void Redraw();
  void ToggleFullScreen();
  void SetTitle(const char* title);

  std::uint32_t WindowId() const;
  // Where the frame is, in window coordinates.
  Placement Shown() const;
  // The display's refresh period: no use showing frames more often.
  std::chrono::microseconds RefreshPeriod() const { return refreshPeriod_; }
  // The renderer lost its textures; the next frame is drawn anew.
  void RecreateTextures();
  // The name of the renderer SDL draws with ("software", "opengl" ...).
  const char* RendererName() const;

 private:
  struct Destroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };

  Placement PlaceInOutput() const;
  Placement Place(FrameSize output) const;
  SDL_Texture* LineTexture(int width, int height);
  void Draw();

  FrameSize frame_;
  Aspect aspect_;
  bool fit_;
  // --scale=N: full screen too keeps that whole scale.
  bool wholeScaleNamed_;
  std::chrono::microseconds refreshPeriod_{16'667};
  std::unique_ptr<SDL_Window, Destroy> window_;
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  std::unique_ptr<SDL_Texture, Destroy> frameTexture_;
  // The frame with its columns and lines repeated a whole number of times,
  // smoothed from there to the size shown.
  std::unique_ptr<SDL_Texture, Destroy> lineTexture_;
  FrameSize lineTextureSize_;
};

}  // namespace host

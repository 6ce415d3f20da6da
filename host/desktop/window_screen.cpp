#include "host/desktop/window_screen.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/desktop/renderer_choice.h"
#include "host/render/png.h"

namespace host {

namespace {

constexpr const char* kTitle = "picture-test";
// Room left for the desktop's panels and the window's own frame.
constexpr int kDesktopShare = 90;

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// A whole scale asked for must leave the window on the display: a larger one
// is refused rather than made (and paid for in memory).
void CheckScaleFits(FrameSize frame, Aspect aspect, int scale) {
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(0, &display) != 0) return;
  const auto fits = [&](int whole) {
    const FrameSize size = ShownSize(frame, aspect, whole);
    return size.width <= display.w && size.height <= display.h;
  };
  if (fits(scale)) return;
  const FrameSize size = ShownSize(frame, aspect, scale);
  const int largest = FittingScale(frame, aspect, {display.w, display.h});
  throw std::runtime_error("--scale=" + std::to_string(scale) + " makes a window of " +
                           std::to_string(size.width) + "x" + std::to_string(size.height) +
                           ", larger than the display (" + std::to_string(display.w) + "x" +
                           std::to_string(display.h) + "); " +
                           (fits(largest) ? "--scale=" + std::to_string(largest) + " fits, " : "") +
                           "--scale=fit fills it");
}

int StartScale(FrameSize frame, Aspect aspect, std::optional<int> scale) {
  if (scale) {
    CheckScaleFits(frame, aspect, *scale);
    return *scale;
  }
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return FittingScale(frame, aspect,
                      {usable.w * kDesktopShare / 100, usable.h * kDesktopShare / 100});
}

// The program's icon on the window itself, for desktops that find no icon
// by the window's class: the one drawn at build time, beside this module in
// a build, or where the installation keeps icons. Without it the desktop's
// own shows.
void SetIcon(SDL_Window* window) {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&SetIcon), &self) == 0 || self.dli_fname == nullptr) return;
  const std::filesystem::path folder = std::filesystem::path(self.dli_fname).parent_path();
  for (const std::filesystem::path& place :
       {folder / "packaging/icon/picture-test.png", folder / PT_ICON_FROM_MODULE}) {
    const auto icon = ReadPngFile(place.lexically_normal().string());
    if (!icon) continue;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon->pixels.data()), icon->width, icon->height, 32,
        icon->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return;
  }
}

}  // namespace

WindowScreen::WindowScreen(FrameSize frame, const Options& options)
    : frame_(frame),
      aspect_(options.aspect),
      fit_(options.scaleToFit),
      wholeScaleNamed_(options.scale.has_value()) {
  const FrameSize size = ShownSize(frame, aspect_, StartScale(frame, aspect_, options.scale));
  // Hidden until the first frame is there to show.
  std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, flags));
  if (!window_) Fail("cannot open a window");
  SetIcon(window_.get());
  SDL_SetWindowMinimumSize(window_.get(), frame.width / 4, frame.height / 4);
  renderer_.reset(CreateWindowRenderer(window_.get(), options.renderer));
  if (!renderer_) Fail("cannot draw in the window");
  RecreateTextures();
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) {
    refreshPeriod_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
  }
}

void WindowScreen::RecreateTextures() {
  lineTexture_.reset();
  lineTextureSize_ = {};
  frameTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                        SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height));
  if (!frameTexture_) Fail("cannot make a texture for the screen");
}

const char* WindowScreen::RendererName() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_.get(), &info) == 0 ? info.name : "unknown";
}

void WindowScreen::Show(std::span<const std::uint32_t> pixels) {
  SDL_UpdateTexture(frameTexture_.get(), nullptr, pixels.data(),
                    frame_.width * static_cast<int>(sizeof(std::uint32_t)));
  // Shown before the first drawing: an unmapped window keeps none of what is
  // drawn in it, and would stay black until the next frame.
  if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_HIDDEN) != 0) SDL_ShowWindow(window_.get());
  Draw();
}

void WindowScreen::Redraw() {
  Draw();
}

void WindowScreen::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowScreen::SetTitle(const char* title) {
  SDL_SetWindowTitle(window_.get(), title);
}

std::uint32_t WindowScreen::WindowId() const {
  return SDL_GetWindowID(window_.get());
}

Placement WindowScreen::Place(FrameSize output) const {
  // Full screen fills the screen, keeping the shape, unless a whole scale
  // was asked for by name.
  const bool fullScreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  const bool fill = fit_ || (fullScreen && !wholeScaleNamed_);
  return fill ? FitFrame(frame_, aspect_, output) : PlaceFrame(frame_, aspect_, output);
}

Placement WindowScreen::PlaceInOutput() const {
  FrameSize output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  return Place(output);
}

Placement WindowScreen::Shown() const {
  // The output may have more pixels than the window has coordinates.
  FrameSize output, window;
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  SDL_GetWindowSize(window_.get(), &window.width, &window.height);
  const Placement placed = Place(output);
  if (output.width <= 0 || output.height <= 0) return placed;
  return {placed.x * window.width / output.width, placed.y * window.height / output.height,
          placed.width * window.width / output.width,
          placed.height * window.height / output.height};
}

SDL_Texture* WindowScreen::LineTexture(int width, int height) {
  if (lineTextureSize_.width != width || lineTextureSize_.height != height) {
    lineTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, width, height));
    lineTextureSize_ = {width, height};
    if (lineTexture_) SDL_SetTextureScaleMode(lineTexture_.get(), SDL_ScaleModeLinear);
  }
  return lineTexture_.get();
}

void WindowScreen::Draw() {
  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* frame = frameTexture_.get();
  const Placement shown = PlaceInOutput();
  const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);

  // Each pixel is first repeated a whole number of times (sharp), and only
  // the step from there to the size shown is smoothed: a non-whole scale
  // blurs one pixel's edge at most instead of doubling some pixels and not
  // others.
  const int columns = LineRepeat(frame_.width, shown.width);
  const int lines = LineRepeat(frame_.height, shown.height);
  const bool whole = shown.width == frame_.width * columns && shown.height == frame_.height * lines;
  const bool repeated = columns > 1 || lines > 1;
  // Shrunk below scale 1, only smoothing keeps the picture readable.
  SDL_SetTextureScaleMode(frame, whole || repeated ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_Texture* prescaled = nullptr;
  if (!whole && repeated) prescaled = LineTexture(frame_.width * columns, frame_.height * lines);
  if (prescaled != nullptr && SDL_SetRenderTarget(renderer, prescaled) == 0) {
    SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, prescaled, nullptr, &target);
  } else {
    SDL_RenderCopy(renderer, frame, nullptr, &target);
  }
  SDL_RenderPresent(renderer);
}

}  // namespace host

#pragma once
// Which of SDL's renderers draws the window. Showing one texture needs no
// GPU; a software OpenGL (Mesa's llvmpipe, softpipe or swrast) standing in
// for a missing one only costs memory, threads and start-up time, so SDL's
// own software renderer takes its place.

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <string_view>

#include "host/options.h"

namespace host {

// What is known of the machine before any OpenGL is loaded.
struct GraphicsClues {
  const char* libglAlwaysSoftware = nullptr;  // the variables Mesa reads
  const char* galliumDriver = nullptr;
  bool gpuDevice = true;        // a device node of a GPU is there
  bool directRendering = true;  // the display lets a client reach that GPU
};

// True when the clues alone say the accelerated renderer would be software.
bool CluesSaySoftware(const GraphicsClues& clues);

// True for the renderer names of OpenGL rasterisers that run on the CPU.
bool SoftwareRasteriserName(std::string_view glRenderer);

// The clues of this machine, for the window's display.
GraphicsClues ReadGraphicsClues(SDL_Window* window);

// Makes the renderer the choice asks for; auto takes the GPU's unless it
// turns out to be a software rasteriser. Null when none can be made.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window, RendererChoice choice);

}  // namespace host

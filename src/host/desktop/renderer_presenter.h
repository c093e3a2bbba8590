#pragma once
// Frames through SDL's renderer: the picture is a streaming texture, scaled
// nearest-neighbour into the letterbox of the drawable (in pixels, so sharp
// on high-DPI displays), presented in step with the display's refresh where
// the driver offers it.

#include <memory>
#include <string>

#include "host/desktop/presenter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host::desktop {

class RendererPresenter final : public Presenter {
 public:
  // A presenter over an existing renderer; nullptr when its texture cannot
  // be made.
  static std::unique_ptr<RendererPresenter> over(SDL_Renderer* renderer);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void present(const Picture& picture, RowRange changed, bool whole) override;

 private:
  RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture)
      : renderer_(renderer), texture_(texture) {}

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
};

// The renderer SDL offers for the window (in step with the refresh if it
// can), or nullptr.
SDL_Renderer* createRenderer(SDL_Window* window);

// Where SDL's renderer for a window of the display in use would draw.
enum class RendererKind {
  Gpu,      // on a GPU
  Cpu,      // on the CPU: SDL's software renderer or a software rasterizer
  Nothing,  // no renderer could be made
};

// Tries SDL's renderer in a child process of its own, before SDL starts in
// this one, so that a software rasterizer tried there (Mesa's llvmpipe
// keeps its threads and memory to the end of the process that loads it)
// never stays in the game's process; SDL's video driver hints must already
// be set. Cpu when the child cannot be started or does not answer in time.
RendererKind probeRenderer();

// A renderer in words for the pace report: SDL's name for it, and the
// OpenGL driver's name where it is OpenGL.
std::string describeRenderer(SDL_Renderer* renderer);

// Whether a renderer does its drawing on the CPU: SDL's software renderer,
// or an OpenGL one whose driver is a software rasterizer (a machine with no
// GPU, a virtual X server).
bool drawsOnCpu(SDL_Renderer* renderer);

}  // namespace host::desktop

#pragma once
// Frames through SDL's renderer: the picture is a streaming texture,
// repeated by whole factors into a texture of its own (nearest-neighbour),
// and that interpolated linearly into the picture's place in the drawable
// (in pixels, so sharp on high-DPI displays); presented in step with the
// display's refresh where the driver offers it.

#include <memory>
#include <string>

#include "host/desktop/presenter.h"
#include "host/desktop/scaling.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host::desktop {

class RendererPresenter final : public Presenter {
 public:
  // A presenter over an existing renderer; nullptr when its texture cannot
  // be made.
  static std::unique_ptr<RendererPresenter> over(SDL_Renderer* renderer, Scaling scaling);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void present(const Picture& picture, RowRange changed, bool whole) override;

 private:
  RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture, Scaling scaling)
      : renderer_(renderer), texture_(texture), scaling_(scaling) {}
  // The texture of the picture repeated by whole factors, width x height;
  // false where the renderer cannot draw into a texture.
  bool makeEnlarged(int width, int height);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  Scaling scaling_;
  SDL_Texture* enlarged_ = nullptr;
  int enlargedWidth_ = 0;
  int enlargedHeight_ = 0;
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

// What the probe found: where the renderer draws, and the signal that
// ended the child if SDL's video system crashed there as it started (0
// when it did not).
struct RendererProbe {
  RendererKind kind = RendererKind::Cpu;
  int crashSignal = 0;
};

// What the probe's child does: starts SDL's video system in a hidden window
// of its own and tries its renderer; the answer is its exit status.
int tryRendererInChild();

// Tries SDL's renderer in a child process of its own, before SDL starts in
// this one, so that a software rasterizer tried there (Mesa's llvmpipe
// keeps its threads and memory to the end of the process that loads it)
// never stays in the game's process, and a video system that crashes as it
// starts (a broken Wayland backend) takes only the child with it; SDL's
// video driver hints must already be set. Cpu when the child cannot be
// started or does not answer in time. `inChild` is what the child does
// (tests hand it one that crashes).
RendererProbe probeRenderer(int (*inChild)() = tryRendererInChild);

// A renderer in words for the pace report: SDL's name for it, and the
// OpenGL driver's name where it is OpenGL.
std::string describeRenderer(SDL_Renderer* renderer);

// Whether a renderer does its drawing on the CPU: SDL's software renderer,
// or an OpenGL one whose driver is a software rasterizer (a machine with no
// GPU, a virtual X server).
bool drawsOnCpu(SDL_Renderer* renderer);

}  // namespace host::desktop

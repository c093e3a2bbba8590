#include "host/desktop/renderer_presenter.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "host/desktop/real_clock.h"
#include "host/desktop/scaling.h"

namespace host::desktop {
namespace {

constexpr int pictureWidth = platform::Screen::width;
constexpr int pictureHeight = platform::Screen::height;

// The OpenGL driver's name, empty when the renderer is not OpenGL.
std::string_view glRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::string_view(info.name).substr(0, 6) != "opengl")
    return {};
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int glRenderer = 0x1F01;
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return {};
  const unsigned char* name = getString(glRenderer);
  return name == nullptr ? std::string_view{}
                         : std::string_view(reinterpret_cast<const char*>(name));
}

// How long the child trying the renderer may take: a GPU driver starts in
// well under a second.
constexpr Nanoseconds probeTimeLimit = 5'000'000'000;
constexpr Nanoseconds probeWaitStep = 2'000'000;

// The child's exit status for each answer.
constexpr int probeGpu = 0;
constexpr int probeCpu = 1;
constexpr int probeNothing = 2;

}  // namespace

int tryRendererInChild() {
  // The window has a name of its own, so that nothing looking for the
  // game's window by its name takes this one, which goes at once.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return probeNothing;
  SDL_Window* window = SDL_CreateWindow("Kiemura renderer check", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window != nullptr ? createRenderer(window) : nullptr;
  if (renderer == nullptr) return probeNothing;
  return drawsOnCpu(renderer) ? probeCpu : probeGpu;
}

RendererProbe probeRenderer(int (*inChild)()) {
  const pid_t child = fork();
  // Nothing of the game's process is finished in the child: no buffers
  // flushed, no handlers run, SDL's windows go with the process.
  if (child == 0) _exit(inChild());
  if (child < 0) return {};
  const Nanoseconds deadline = monotonicNow() + probeTimeLimit;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && monotonicNow() < deadline)
    sleepUntil(monotonicNow() + probeWaitStep);
  if (done != child) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return {};
  }
  if (WIFSIGNALED(status)) return {RendererKind::Nothing, WTERMSIG(status)};
  if (!WIFEXITED(status)) return {};
  switch (WEXITSTATUS(status)) {
    case probeGpu:
      return {RendererKind::Gpu};
    case probeNothing:
      return {RendererKind::Nothing};
    default:
      return {};
  }
}

std::string describeRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "SDL's renderer";
  std::string words = std::string("SDL's ") + info.name + " renderer";
  const std::string_view driver = glRendererName(renderer);
  if (!driver.empty()) words += " on " + std::string(driver);
  return words;
}

SDL_Renderer* createRenderer(SDL_Window* window) {
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  return renderer;
}

bool drawsOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0)
    return true;
  const std::string_view name = glRendererName(renderer);
  constexpr std::array softwareRasterizers{"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};
  for (const std::string_view rasterizer : softwareRasterizers) {
    if (name.find(rasterizer) != std::string_view::npos) return true;
  }
  return false;
}

std::unique_ptr<RendererPresenter> RendererPresenter::over(SDL_Renderer* renderer,
                                                           Scaling scaling) {
  SDL_Texture* texture = SDL_CreateTexture(
      renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pictureWidth, pictureHeight);
  if (texture == nullptr) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return std::unique_ptr<RendererPresenter>(new RendererPresenter(renderer, texture, scaling));
}

RendererPresenter::~RendererPresenter() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

void RendererPresenter::present(const Picture& picture, RowRange changed, bool /*whole*/) {
  if (!changed.empty()) {
    const SDL_Rect band{0, changed.first, pictureWidth, changed.last - changed.first};
    const std::uint32_t* first =
        picture.pixels().data() + static_cast<std::size_t>(changed.first) * pictureWidth;
    SDL_UpdateTexture(texture_, &band, first,
                      pictureWidth * static_cast<int>(sizeof(std::uint32_t)));
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureLayout layout = layOut(width, height, picture.height(), scaling_);
  const Rect& box = layout.box;
  const SDL_Rect source{0, 0, pictureWidth, picture.height()};
  const SDL_Rect target{box.x, box.y, box.w, box.h};
  const int enlargedWidth = layout.wholeX * pictureWidth;
  const int enlargedHeight = layout.wholeY * picture.height();
  // The picture repeated by the whole factors on the GPU first, then
  // interpolated the rest of the way into the box; a box of whole factors
  // takes the picture itself.
  SDL_Texture* shown = texture_;
  SDL_Rect shownPart = source;
  const bool wholeFactors = enlargedWidth == box.w && enlargedHeight == box.h;
  const bool unenlarged = layout.wholeX == 1 && layout.wholeY == 1;
  if (!wholeFactors && !unenlarged && makeEnlarged(enlargedWidth, enlargedHeight)) {
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_, enlarged_);
    SDL_RenderCopy(renderer_, texture_, &source, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = enlarged_;
    shownPart = {0, 0, enlargedWidth, enlargedHeight};
  } else {
    // Without a texture to draw into, the whole way is interpolated:
    // softer, but still with every pixel the same size.
    SDL_SetTextureScaleMode(texture_, wholeFactors ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  // The renderer's back buffer holds nothing after a present: every frame
  // is drawn whole.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, &shownPart, &target);
  SDL_RenderPresent(renderer_);
}

bool RendererPresenter::makeEnlarged(int width, int height) {
  if (enlarged_ != nullptr && enlargedWidth_ == width && enlargedHeight_ == height) return true;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
  if (enlarged_ == nullptr) return false;
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  enlargedWidth_ = width;
  enlargedHeight_ = height;
  return true;
}

}  // namespace host::desktop

#include "host/desktop/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/desktop/display_connection.h"
#include "host/desktop/icon_pixels.h"
#include "host/desktop/renderer_presenter.h"
#include "host/desktop/surface_presenter.h"
#include "host/desktop/window_manager.h"
#include "run/quoted_text.h"

namespace host::desktop {
namespace {

constexpr int pictureWidth = platform::Screen::width;
constexpr int pictureHeight = platform::Screen::height;

// The largest whole multiple of 640 x 480 that leaves a margin of the
// desktop's usable area free, at least 1.
int comfortableScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int byWidth = usable.w * 9 / 10 / pictureWidth;
  const int byHeight = usable.h * 9 / 10 / pictureHeight;
  return std::max(1, std::min(byWidth, byHeight));
}

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

// A display's name from the environment, as a message shows it.
std::string shown(const char* name) { return run::escapedText(name, run::shownNameCharacters); }

// Where the window is sought, in words, and what the player can do when it
// cannot open there.
struct DisplayChoice {
  std::string tried;
  std::string advice;
};

// Picks SDL's video driver for the display the environment names, so that
// SDL never falls back to drawing nowhere; SDL_VIDEODRIVER, when set, is
// the user's own choice. Nothing (and the reason in `error`) when no display
// is named.
std::optional<DisplayChoice> chooseDisplay(std::string& error) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (isSet(chosen)) {
    return DisplayChoice{"SDL's video driver " + shown(chosen) + " (SDL_VIDEODRIVER)",
                         "unset SDL_VIDEODRIVER to let kiemura choose X11 or Wayland"};
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A Wayland display named by a relative name lies in XDG_RUNTIME_DIR;
  // without it Wayland cannot be reached (and its library would say so on
  // standard error of its own).
  const bool waylandReachable =
      isSet(wayland) && (*wayland == '/' || isSet(std::getenv("XDG_RUNTIME_DIR")));
  if (!isSet(x11) && !isSet(wayland)) {
    error =
        "no display to open the window on: neither X11's DISPLAY nor Wayland's WAYLAND_DISPLAY "
        "is set; start kiemura from a desktop session, or set DISPLAY or WAYLAND_DISPLAY";
    return std::nullopt;
  }
  if (!isSet(x11) && !waylandReachable) {
    error = "cannot open a window: tried Wayland on " + shown(wayland) +
            " (XDG_RUNTIME_DIR is not set); start kiemura from the desktop session, or set "
            "XDG_RUNTIME_DIR";
    return std::nullopt;
  }
  if (!waylandReachable) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return DisplayChoice{"X11 on display " + shown(x11),
                         "check that its X server is running, or set DISPLAY to one that is"};
  }
  if (!isSet(x11)) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    return DisplayChoice{
        "Wayland on " + shown(wayland),
        "check that its compositor is running, or set WAYLAND_DISPLAY to one that is"};
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  return DisplayChoice{"X11 on display " + shown(x11) + " and Wayland on " + shown(wayland),
                       "check that the desktop session is running, or set DISPLAY or "
                       "WAYLAND_DISPLAY to one that is"};
}

// A signal by its name ("SIGSEGV"), or its number where it has none.
std::string signalName(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation != nullptr ? std::string("SIG") + abbreviation
                                 : "signal " + std::to_string(signal);
}

// Events the game has no use for: they would only wake the host. The
// mouse's motion shows its pointer.
void ignoreUnusedEvents() {
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_TEXTINPUT,
                            SDL_TEXTEDITING, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  SDL_StopTextInput();
}

// The game's own icon on the window, where the desktop shows one.
void setIcon(SDL_Window* window) {
  // SDL copies the pixels; it never writes to them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(iconPixels.data()), iconSize, iconSize, 32,
      iconSize * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error,
                                     int (*probeChild)()) {
  // The host handles SIGINT, SIGTERM and SIGHUP itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  const std::optional<DisplayChoice> where = chooseDisplay(error);
  if (!where) return nullptr;
  const auto cannotOpen = [&where] {
    return "cannot open a window: tried " + where->tried + " (" + SDL_GetError() + "); " +
           where->advice;
  };
  // SDL's video system and renderer are tried before SDL starts here.
  // SDL_RENDER_DRIVER names the user's own choice of renderer: it is used
  // as it is.
  const RendererProbe probe = probeRenderer(probeChild);
  if (probe.crashSignal != 0) {
    error = "cannot open a window: SDL's video system crashed as it started (tried " +
            where->tried + ", " + signalName(probe.crashSignal) +
            "); start kiemura with SDL_VIDEODRIVER=x11 where Xwayland runs, or in another "
            "desktop session or compositor";
    return nullptr;
  }
  const bool rendererChosen = isSet(std::getenv("SDL_RENDER_DRIVER"));
  const RendererKind kind = rendererChosen ? RendererKind::Gpu : probe.kind;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = cannotOpen();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window);
  const int scale = options.scale > 0 ? options.scale : comfortableScale();
  // Hidden until it has its size: full screen is carried out in a way that
  // depends on the window's display.
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow("Kiemura", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                scale * pictureWidth, scale * pictureHeight, flags);
  if (w->window_ == nullptr) {
    error = cannotOpen();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, pictureWidth / 2, pictureHeight / 2);
  setIcon(w->window_);
  // Before the window takes its place and size: a GPU renderer may make the
  // window anew, where it was opened.
  if (!w->choosePresenter(kind, options.scaling)) {
    error = "cannot draw in the window: tried " + where->tried +
            " with a GPU renderer, the window's own surface and SDL's software renderer (" +
            SDL_GetError() +
            "); install the system's OpenGL drivers (Mesa), or start kiemura in an X11 "
            "session or with SDL_VIDEODRIVER=x11 where Xwayland runs";
    return nullptr;
  }
  if (options.fullScreen) w->setFullScreen(true);
  SDL_ShowWindow(w->window_);
  w->showPointer(!options.fullScreen);
  ignoreUnusedEvents();
  return w;
}

bool Window::choosePresenter(RendererKind kind, Scaling scaling) {
  if (kind == RendererKind::Gpu && useRenderer(createRenderer(window_), scaling)) return true;
  // Drawing on the CPU: the window's own surface, row by row, costs far
  // less than a software rasterizer redrawing the whole window.
  presenter_ = SurfacePresenter::over(window_, scaling);
  if (presenter_ != nullptr) {
    presenterName_ = "the window's own surface";
    return true;
  }
  // A window with no surface of its own (Wayland's) is drawn by any
  // renderer that works, a software rasterizer too, then SDL's own.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  if (kind != RendererKind::Nothing && useRenderer(createRenderer(window_), scaling)) return true;
  return useRenderer(SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE), scaling);
}

bool Window::useRenderer(SDL_Renderer* renderer, Scaling scaling) {
  if (renderer == nullptr) return false;
  const std::string name = describeRenderer(renderer);
  presenter_ = RendererPresenter::over(renderer, scaling);
  if (presenter_ == nullptr) return false;
  presenterName_ = name;
  return true;
}

Window::~Window() {
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::toggleFullScreen() { setFullScreen(!fullScreen()); }

void Window::setFullScreen(bool on) {
  invalidate();
  if (borderless_ && !on) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    borderless_ = false;
    return;
  }
  if (!on || hasWindowManager(window_)) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // With no window manager to carry out full screen, the window itself
  // covers the display, without a border, and comes back to where it was.
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
  borderless_ = true;
}

void Window::refitFullScreen() {
  if (!fullScreen() || borderless_ != hasWindowManager(window_)) return;
  setFullScreen(false);
  setFullScreen(true);
}

bool Window::fullScreen() const {
  return borderless_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::showPointer(bool shown) {
  if (shown == pointerShown_) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  pointerShown_ = shown;
}

bool Window::show(const platform::Screen& screen, bool untouched) {
  if (untouched && !invalid_) return false;
  const RowRange changed = picture_.update(screen);
  if (changed.empty() && !invalid_) return false;
  presenter_->present(picture_, changed, invalid_);
  invalid_ = false;
  return true;
}

int Window::displayConnection() const { return host::desktop::displayConnection(window_); }

int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace host::desktop

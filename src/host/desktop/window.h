#pragma once
// The game's window: the emulated screen scaled into it as one 4:3 picture,
// letterboxed, every pixel the same size (the sharp look, or whole factors
// only). It starts
// full-screen on the desktop (no video-mode change) unless asked for a
// window; F11 toggles between the two. Where no window manager runs, full
// screen is the window itself, borderless, over the display's bounds.

#include <memory>
#include <string>

#include "host/desktop/picture.h"
#include "host/desktop/presenter.h"
#include "host/desktop/renderer_presenter.h"
#include "host/desktop/scaling.h"
#include "platform/screen.h"

struct SDL_Window;
struct SDL_Renderer;

namespace host::desktop {

struct WindowOptions {
  bool fullScreen = true;
  // The window's size as a multiple of 640 x 480; 0 picks the largest that
  // fits the desktop comfortably.
  int scale = 0;
  // How the picture is enlarged into the window.
  Scaling scaling = Scaling::Sharp;
};

class Window {
 public:
  // Starts the video system and opens the window; nullptr and a one-line
  // reason in `error` when there is no display to open it on, or the video
  // system crashes as it starts (tried first in a child process, which
  // does `probeChild`: tests hand it one that crashes).
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error,
                                      int (*probeChild)() = tryRendererInChild);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The window's title bar: "Kiemura", or "Kiemura: " and a warning.
  void setTitle(const std::string& title);
  // Full-screen to window or back.
  void toggleFullScreen();
  // Full screen on the desktop, or the window as it was before.
  void setFullScreen(bool on);
  bool fullScreen() const;
  // Full screen carried out again if a window manager came or went since
  // it was: by the window manager where one runs, as a borderless window
  // over the display where none does.
  void refitFullScreen();
  // Shows or hides the mouse pointer over the window.
  void showPointer(bool shown);
  // The window must be drawn again even if the screen has not changed
  // (exposed, resized).
  void invalidate() { invalid_ = true; }
  bool needsDrawing() const { return invalid_; }

  // Shows the screen as it stands if it changed since the last frame (or
  // the window needs drawing); says whether a frame was presented.
  // `untouched` says that the machine has not run since the last frame, so
  // that the screen cannot have changed.
  bool show(const platform::Screen& screen, bool untouched = false);

  // The descriptor of the display server's connection, -1 when not known
  // (display_connection.h).
  int displayConnection() const;
  // The display's refresh rate in hertz, 0 when it does not say.
  int refreshRate() const;
  // How frames reach the display, in words: the window's own surface, or
  // the SDL renderer drawing them (and its OpenGL driver).
  const std::string& presenterName() const { return presenterName_; }

 private:
  Window() = default;
  // Picks how frames reach the display, given where SDL's renderer would
  // draw; false when no way works.
  bool choosePresenter(RendererKind kind, Scaling scaling);
  // Frames through `renderer` (nullptr when none could be made); whether
  // they can.
  bool useRenderer(SDL_Renderer* renderer, Scaling scaling);

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::string presenterName_;
  Picture picture_;
  bool invalid_ = true;
  bool pointerShown_ = true;
  // Full screen as a borderless window over the display, where no window
  // manager carries out SDL's own; the window's place and size before it.
  bool borderless_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;
};

}  // namespace host::desktop

// A video system that crashes as it starts (SDL_Init under a broken
// Wayland backend) takes only the probe's child with it: the game says in
// one line what failed and what to try, and opens no window.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "host/desktop/renderer_presenter.h"
#include "host/desktop/window.h"

namespace {

// The probe's child, crashing where SDL's video system would.
int crashAsVideoStarts() {
  std::signal(SIGSEGV, SIG_DFL);  // as a bare crash, past any handler
  std::raise(SIGSEGV);
  return 0;
}

int answerGpu() { return 0; }

TEST(VideoStart, AChildThatCrashesIsToldApartFromOneThatAnswers) {
  const host::desktop::RendererProbe crashed = host::desktop::probeRenderer(crashAsVideoStarts);
  EXPECT_EQ(crashed.crashSignal, SIGSEGV);
  const host::desktop::RendererProbe answered = host::desktop::probeRenderer(answerGpu);
  EXPECT_EQ(answered.crashSignal, 0);
  EXPECT_EQ(answered.kind, host::desktop::RendererKind::Gpu);
}

TEST(VideoStart, ACrashAsTheVideoSystemStartsIsOneLineAndNoWindow) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  const auto window =
      host::desktop::Window::open({.fullScreen = false, .scale = 1}, error, crashAsVideoStarts);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(error,
            "cannot open a window: SDL's video system crashed as it started (tried SDL's video "
            "driver dummy (SDL_VIDEODRIVER), SIGSEGV); start kiemura with "
            "SDL_VIDEODRIVER=x11 where Xwayland runs, or in another desktop session or "
            "compositor");
}

}  // namespace

#pragma once
// The scan codes the settings loop acts on, and the actions of a pass.

namespace settings {

// Press codes of scan-code set 1, as the keyboard port reports them.
namespace code {
inline constexpr float esc = 1;
inline constexpr float enter = 28;
inline constexpr float up = 72;
inline constexpr float left = 75;
inline constexpr float right = 77;
inline constexpr float down = 80;
}  // namespace code

// Values of SU! and SUU!: what a pass did.
namespace action {
inline constexpr float none = 0;
inline constexpr float up = 1;
inline constexpr float down = 2;
inline constexpr float left = 3;
inline constexpr float right = 4;
}  // namespace action

// FO! on entering the screen, after a pass without action, and its growth on
// every pass that repeats the previous pass's action.
inline constexpr float firstStep = 0.001F;
inline constexpr float restartStep = 0.00001F;
inline constexpr float stepGrowth = 0.000001F;

}  // namespace settings

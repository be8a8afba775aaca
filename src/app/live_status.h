// What the controller shows beside its "Live" box: nothing while the preview follows the
// parameters, "updating…" while it lags behind them for a moment, and, for a tree whose runs
// are slow, that a slider being dragged is followed once it is let go.
#pragma once

namespace grove::desktop {

enum class LiveStatus { Current, Updating, FollowsOnRelease };

inline constexpr const char* LiveUpdatingText = "updating\u2026";
inline constexpr const char* LiveOnReleaseText = "updates on release";

}  // namespace grove::desktop

// The tracking tick ("Скор. авто"): the period of the loop's step in
// milliseconds, its value at start and its limits. The window's box, its
// tooltip and the --tick option all read them here.
#pragma once

inline constexpr int TRACKING_TICK_DEFAULT_MS = 1000;
inline constexpr int TRACKING_TICK_SHORTEST_MS = 1;
inline constexpr int TRACKING_TICK_LONGEST_MS = 999999;

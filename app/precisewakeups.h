// Timer wake-ups as precise as the system allows.
//
// Linux lets a process's sleeps end up to 50 microseconds late by default
// (the timer slack), so that the kernel can batch wake-ups. A 1 ms timer
// that wakes late at every tick drifts out of its period: measured here, a
// bare 1 ms Qt timer ticked about 890 times a second with the default slack
// and about 930 times with the least. The window's line monitor and drift
// display ask for 1 ms.
#pragma once

// Asks for the least timer slack for the calling thread; does nothing
// where the system has no such setting.
void RequestPreciseWakeups();

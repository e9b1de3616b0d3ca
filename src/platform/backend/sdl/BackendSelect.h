// The choice of backend at start-up, made once by the program's main before anything else
// touches the platform layer. Includes nothing of SDL.
#pragma once

// Installs the real backend, unless the environment variable VLS_BACKEND is "headless", which
// keeps the headless one. False (with the reason on standard error) when the display cannot
// be opened.
bool SelectBackend();

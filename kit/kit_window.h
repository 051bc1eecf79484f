// Window, frame pacing and the on-screen debug text.
#pragma once

// The draw target that means "the back buffer" for KitSelectTarget.
constexpr int kKitBackBuffer = -2;

// Settings made before KitStartUp are recorded and applied when it runs.
int KitSetWindowed(int windowed);  // non-zero: a window; 0: full screen
int KitAllowWindowResize(int resizable,
                         int fit);          // sizing border; picture scaled keeping its aspect
int KitSetWindowScale(double x, double y);  // y <= 0 takes the x factor
int KitSetWindowCaption(const char* text);  // UTF-8 caption
int KitSetWindowIcon(int resourceId);       // 103 is the game's icon, owned by the kit
int KitSetLogOutput(int enabled);           // 0: no log (the kit writes none anyway)

int KitStartUp();       // window, timer, sound, input, graphics; 0 or -1 (reason on stderr)
int KitShutDown();      // ends everything KitStartUp started; releases every handle
int KitPumpMessages();  // 0 while the window lives, -1 once closed; blocks while inactive
int KitPresentFrame();  // shows the back buffer and the debug text; paces at 60 frames a second

int KitSetScreenMode(int width, int height, int colourBits,
                     int refreshRate);  // -1 unless 8/16/32 bits
int KitSelectTarget(int target);        // kKitBackBuffer
int KitSetClearColour(int red, int green, int blue);
int KitClearTarget(const void* area);  // nullptr: the whole target in the clear colour

// printf-style text shown over the next presented frame, then dropped.
int KitDebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

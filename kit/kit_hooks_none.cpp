// The shipped side of the kit's test seam (kit/kit_hooks.h): every hook does nothing.
#include "kit/kit_hooks.h"

bool KitHookHeadless() { return false; }
bool KitHookFixedSeed(std::uint32_t* /*seed*/) { return false; }
void KitHookStartedUp() {}
void KitHookShuttingDown() {}
void KitHookFramePresented() {}
bool KitHookPumped() { return false; }
bool KitHookKeyDown(int /*keyCode*/) { return false; }
int KitHookPadWord() { return 0; }
const char* KitHookRendererProbe() { return nullptr; }
int KitHookMessageBoxAnswer(const char* /*text*/) { return 0; }
void KitHookSoundCall(Kit_Sound_Call /*call*/, int /*handle*/, int /*arg*/, int /*fromStart*/,
                      const char* /*path*/) {}

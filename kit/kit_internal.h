// What the kit's source files share among themselves. Private to kit/: the
// game never includes this, and nothing here crosses kit.h.
#pragma once

#include <SDL.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kit/kit_hooks.h"

// The picture the game draws into, whatever the window's size.
constexpr int kKitScreenWidth = 640;
constexpr int kKitScreenHeight = 480;

// The state of the running kit: null and empty before KitStartUp and after KitShutDown.
struct Kit_Core {
  bool started = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;  // the 640 x 480 RGB888 back buffer
};
extern Kit_Core KitCore;

// Blend mode and tint as KitSetBlend and KitSetTint left them.
struct Kit_Draw_State {
  int mode = 0;         // kKitBlendOpaque, kKitBlendAlpha or kKitBlendAdd
  int parameter = 255;  // 0..255 after the clamp
  Uint8 tint[3] = {255, 255, 255};
};
extern Kit_Draw_State KitDrawState;

// True where the software renderer on the native framebuffer beats OpenGL: headless, or
// where OpenGL is only a software rasteriser (kit_renderer_choice.cpp). Before SDL_Init;
// collects the answer of the probe that KitStartRendererProbe started, if one is needed.
bool KitWantsSoftwareRenderer();
// Starts the renderer probe, where one is needed, so that it runs while the start-up
// question is read. Before SDL_Init; once until KitWantsSoftwareRenderer collects it.
void KitStartRendererProbe();

// Helper processes (kit_process.cpp): the game's own program started afresh in a role,
// its stdout read through `output`. A helper dies with the game.
struct Kit_Helper {
  int pid = -1;
  int output = -1;
};
constexpr const char* kKitRendererProbeRole = "renderer-probe";
constexpr const char* kKitBoxRole = "box";
// `program` in place of the game's own for a test's stand-in (nullptr: the game's own).
bool KitStartHelper(const char* program, const char* role,
                    const std::vector<std::string>& arguments, Kit_Helper* helper);
// Waits for the helper to end, killing it first when `stop`; its wait status, or -1.
int KitEndHelper(Kit_Helper* helper, bool stop);
// In a helper whose library forks again (SDL's X11 box does): the child dies with it too.
void KitBindForksToThisProcess();
// The roles' work, in the helper process: the exit status of the helper.
int KitRunRendererProbe(int count, char** arguments);
int KitRunBox(int count, char** arguments);

// Per-concern start-up and shut-down, called by KitStartUp / KitShutDown in kit_window.cpp.
void KitStartDrawing();
void KitStopDrawing();
void KitStartText();
void KitStopText();
void KitStartAudio();
void KitStopAudio();
void KitStartWaitingSounds();  // each pump: copies played before their sound was decoded
void KitStartInput();
void KitStopInput();
void KitStopFiles();
void KitSeedRandomAtStartUp();

// Signals: SIGTERM, SIGINT and SIGHUP end the game at once, with any box it shows
// (kit_signal.cpp). Watching starts at the first box or at start-up, not when headless. A
// box is shown between KitBoxOpening and KitBoxClosed.
void KitWatchSignals();
void KitBoxOpening();
void KitBoxClosed();
// Ends the process now with the status, its helper processes first; from any thread.
[[noreturn]] void KitEndAtOnce(int status);

// The X display (kit_display.cpp): an X error closes the window and the display lost ends
// the game at once (set before SDL starts); the window destroyed from outside closes it
// (watched once it is made).
void KitCatchDisplayErrors();
void KitWatchWindowDestroyed();
bool KitDisplayFailed();  // an X error was met: the window is to close

// At start-up: one line on stderr when the working folder has neither graph/ nor sound/,
// so that the load failures that follow have their cause named.
void KitCheckDataFolder();

// A data file (picture, sound, font) opened for reading as an SDL stream that closes the
// file with itself. Only a regular file is opened, never waiting on it: a FIFO, a device, a
// socket or a folder under the name is refused at once. nullptr with the reason in SDL's
// error ("not a regular file (a FIFO)", or the system's text for a failed open).
SDL_RWops* KitOpenDataStream(const char* path);
// One line on stderr for a file the kit could not load: its kind ("image", "sound", "font",
// "text file"), its path and SDL's error as the reason.
void KitReportLoadFailure(const char* kind, const char* path);
// Device, inode, size and modification time of a file; "" when it cannot be examined.
// Loads of an unchanged file share their decoded data.
std::string KitFileIdentity(const char* path);

// Reseeds the generator now (the test backend's fixed seed).
void KitSeedRandom(std::uint32_t seed);

// What the test backend reads, kept beside what it looks into.
std::string KitSoundPath(int handle);
int KitSoundMixerVolume(int volume);
int KitSoundChannelCount();
int KitSoundCopiesPlaying(int handle);
bool KitSoundDecoded(int handle);
std::vector<std::int16_t> KitSoundSamples(int handle);
std::size_t KitCachedTextCount();

// Input: one pump's worth of events and the snapshot they leave.
void KitHandleInputEvent(const SDL_Event& event);
void KitTakeKeyboardSnapshot();

// The frame's pacing and debug text, in kit_frame.cpp.
void KitRestartPacing();     // after the game stood still: the next frame starts afresh
void KitResetFrame();        // at shut-down
void KitRepresentPicture();  // the window lost its picture: the next present shows it again
void KitShowLostPicture();   // while standing still: the last picture, if the window lost it
void KitOpenPresentLog();    // at start-up, when the benchmark asks for present times
void KitWatchFirstSound();   // at start-up once the mixer is open, for the same log

// printf-style formatting into a string; false when the format fails.
bool KitFormatText(std::string* text, const char* format, va_list arguments)
    __attribute__((format(printf, 2, 0)));

// Window state for the test hooks.
const std::string& KitPendingDebugText();
const std::string& KitShownDebugText();
bool KitWindowIsFullscreen();
const std::string& KitWindowCaption();

// Text: the debug print drawn over the presented picture, in window pixels.
void KitDrawDebugText(const std::string& text, const SDL_Rect& picture);

// One drawing operation of a frame with every setting it is drawn with. The frame's calls
// are held back until the present (kit_draw_list.cpp), which draws only what changed.
//
// Two calls are the same when all their bytes are: whatever field is added is compared
// without being named. So the record has no padding (the assertion below ties its fields to
// its size) and every byte is set by the field initialisers. (An angle of -0 differs from 0
// by its bytes: that costs a redraw, never a wrong picture.)
struct Kit_Draw_Call {
  // Each kind is described once, in kit_draw_list.cpp: how it draws and what it covers.
  enum Kind : Uint8 { kClear, kFill, kOutline, kCopy, kCopyTurned, kKinds };
  SDL_Texture* texture = nullptr;
  double angle = 0;  // degrees clockwise, kCopyTurned only
  SDL_Rect place = {0, 0, 0, 0};
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Colour colour = {0, 0, 0, 255};  // the draw colour, or the texture's colour and alpha
  Kind kind = kClear;
  Uint8 unused[3] = {0, 0, 0};  // fills the record out to its alignment
};
static_assert(sizeof(Kit_Draw_Call) ==
                  sizeof(Kit_Draw_Call::texture) + sizeof(Kit_Draw_Call::angle) +
                      sizeof(Kit_Draw_Call::place) + sizeof(Kit_Draw_Call::blend) +
                      sizeof(Kit_Draw_Call::flip) + sizeof(Kit_Draw_Call::colour) +
                      sizeof(Kit_Draw_Call::kind) + sizeof(Kit_Draw_Call::unused),
              "Kit_Draw_Call has padding, or a field missing from this sum: every byte of the "
              "record must belong to a field, since calls are compared byte for byte");
inline bool operator==(const Kit_Draw_Call& a, const Kit_Draw_Call& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
void KitQueueDrawCall(const Kit_Draw_Call& call);
void KitFlushDrawCalls();  // draws what is queued now, before a texture it names is freed
void KitForgetTexture(SDL_Texture* texture);  // before destroying a texture calls may name
bool KitDrawFrameCalls();   // at the present; false when the picture is the last frame's
void KitStopDrawCalls();    // at shut-down
void KitForgetLastFrame();  // the next frame is drawn in full, whatever the last one was

// For the test hooks. The target holds the last presented picture until a call of the next
// frame reaches it early (before a texture it names is freed).
bool KitTargetHoldsPresentedPicture();
// Draws, on a copy of the target, the calls of this frame that have not reached it yet: the
// picture the frame so far would present. The list and the target stay as they were.
void KitDrawFrameSoFarOnto(SDL_Texture* copy);
// From now on every call is also drawn on `reference` (a copy of the target to begin with),
// in full and as it comes; nullptr stops.
void KitDrawAlsoOnto(SDL_Texture* reference);

// A copy of the texture with the current blend mode and alpha, tinted by (red, green, blue).
Kit_Draw_Call KitTextureCall(SDL_Texture* texture, bool honourAlpha, Uint8 red, Uint8 green,
                             Uint8 blue);

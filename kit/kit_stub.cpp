// STUB: placeholder kit so the tree builds; replaced by the SDL2 kit.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"

// Each window, log and start-up setting is accepted and ignored, and the call answers 0.
int KitSetWindowed(int) { return 0; }
int KitAllowWindowResize(int, int) { return 0; }
int KitSetWindowScale(double, double) { return 0; }
int KitSetWindowCaption(const char*) { return 0; }
int KitSetWindowIcon(int) { return 0; }
int KitSetLogOutput(int) { return 0; }
int KitStartUp() { return 0; }
int KitShutDown() { return 0; }
// Every pump answers -1, where the start-up and setting calls above answer 0.
int KitPumpMessages() { return -1; }
int KitPresentFrame() { return 0; }
int KitSetScreenMode(int, int, int, int) { return -1; }
int KitSelectTarget(int) { return 0; }
int KitSetClearColour(int, int, int) { return 0; }
int KitClearTarget(const void*) { return 0; }
int KitDebugPrint(const char*, ...) { return 0; }
// This is the only call here that computes. Red goes in bits 16..23, green in 8..15 and blue in
// 0..7. Each is shifted in unmasked, so only 0..255 stays in its own byte; (18, 52, 86) packs to
// 0x123456.
KitColour KitPackColour(int r, int g, int b) { return (r << 16) | (g << 8) | b; }
int KitSetColourKey(int, int, int) { return 0; }
// Loads, image and text draws, font creation and every sound call answer -1. Fills, blends and
// tints answer 0.
int KitLoadImage(const char*, int) { return -1; }
int KitLoadImageTiles(const char*, int, int, int, int, int, int*, int) { return -1; }
int KitDrawImage(int, int, int, int) { return -1; }
int KitDrawImageStretched(int, int, int, int, int, int) { return -1; }
int KitDrawImageScaled(int, int, double, double, int, int, int) { return -1; }
int KitFillBox(int, int, int, int, KitColour, int) { return 0; }
int KitFillCircle(int, int, int, KitColour, int, int) { return 0; }
int KitSetBlend(int, int) { return 0; }
int KitSetTint(int, int, int) { return 0; }
int KitCreateFont(const char*, int, int, int, int, int, int, int) { return -1; }
int KitDrawTextFormatted(int, int, KitColour, int, const char*, ...) { return -1; }
int KitIsKeyDown(int) { return 0; }
int KitReadKeyboard(unsigned char*) { return 0; }
int KitReadPad(int) { return 0; }
int KitLoadSound(const char*, int, int) { return -1; }
int KitPlaySound(int, int, int) { return -1; }
int KitStopSound(int) { return -1; }
int KitSetSoundVolume(int, int) { return -1; }
// Opening answers 0, yet KitAtEndOfFile and KitReadLine both answer -1 for any handle.
int KitOpenFile(const char*, int) { return 0; }
int KitAtEndOfFile(int) { return -1; }
// A buffer of size 1 or more is still left holding an empty string, so a caller that prints it
// after the -1 shows no stale text.
int KitReadLine(char* buffer, int size, int) { if (size > 0) buffer[0] = 0; return -1; }
int KitCloseFile(int) { return 0; }
int KitRandom(int) { return 0; }
// Every box answers kKitIdNo, and no text is logged.
int KitMessageBox(const char*, const char*, int) { return kKitIdNo; }

namespace {
// Nothing fills these. The log getters hand out references to them, so every log reads empty and
// each reference stays valid.
std::vector<std::string> messageLog;
std::vector<KitTestSoundEvent> soundLog;
}  // namespace
// Each test hook drops its input, and each query answers zero, false or an empty string.
void KitTestEnableHeadless(bool) {}
void KitTestSetRandomSeed(std::uint32_t) {}
void KitTestSetKey(int, bool) {}
void KitTestReleaseAllKeys() {}
void KitTestSetPadWord(int) {}
void KitTestScriptKey(int, int, bool) {}
void KitTestScriptPad(int, int) {}
void KitTestScriptClose(int) {}
int KitTestPresentedFrames() { return 0; }
void KitTestSetMessageBoxAnswer(int) {}
const std::vector<std::string>& KitTestMessageBoxLog() { return messageLog; }
void KitTestClearMessageBoxLog() {}
const std::vector<KitTestSoundEvent>& KitTestSoundLog() { return soundLog; }
void KitTestClearSoundLog() {}
std::string KitTestSoundPath(int) { return ""; }
std::string KitTestPendingDebugText() { return ""; }
std::string KitTestShownDebugText() { return ""; }
// 0 is the black that kit_test.h gives off the picture and before start-up.
std::uint32_t KitTestReadPixel(int, int) { return 0; }
bool KitTestSaveFramePng(const char*) { return false; }
bool KitTestIsFullscreen() { return false; }
std::string KitTestWindowCaption() { return ""; }

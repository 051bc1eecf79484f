// Message boxes: a question with Yes and No, or a notice with OK, through SDL's own box.
// Headless (tests) no box is shown: the text is recorded and goes to stderr, and the
// answer is the one the test set. Where no box can be shown the text goes to stderr and
// the answer is No (OK for a notice), the careful choice for the start-up question. SDL
// shows a box in a child process; kit_signal.cpp ends it with the game on SIGTERM or SIGINT.
#include "kit/kit_message.h"

#include <cstdio>

#include "kit/kit_internal.h"

namespace {

constexpr int kYesNoButtons = 0xF;  // the low bits of the style choose the buttons

int AnswerWithoutBox(const char* text, const char* caption, bool question, int answer) {
  std::fprintf(stderr, "%s%s%s\n", caption, caption[0] != '\0' ? ": " : "", text);
  if (!question) return kKitIdOk;
  return answer == kKitIdYes ? kKitIdYes : kKitIdNo;
}

int ShowQuestion(const char* text, const char* caption) {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kKitIdYes, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kKitIdNo, "いいえ"},
  };
  SDL_MessageBoxData box = {};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = KitCore.window;
  box.title = caption;
  box.message = text;
  box.numbuttons = 2;
  box.buttons = buttons;
  int pressed = kKitIdNo;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
  return pressed == kKitIdYes ? kKitIdYes : kKitIdNo;  // closing the box answers No
}

}  // namespace

int KitMessageBox(const char* text, const char* caption, int style) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "";
  const bool question = (style & kYesNoButtons) == kKitMbYesNo;
  if (KitHookHeadless()) {
    return AnswerWithoutBox(text, caption, question, KitHookMessageBoxAnswer(text));
  }
  KitWatchSignals();  // a signal must not leave the box behind, nor wait for its answer
  if (!KitCore.started) KitStartRendererProbe();  // the start-up question hides its time
  KitBoxOpening();
  int answer = -1;
  if (question) {
    answer = ShowQuestion(text, caption);
  } else if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, KitCore.window) ==
             0) {
    answer = kKitIdOk;
  }
  KitBoxClosed();
  if (answer >= 0) return answer;
  std::fprintf(stderr, "kit: no message box could be shown: %s\n", SDL_GetError());
  return AnswerWithoutBox(text, caption, question, kKitIdNo);
}

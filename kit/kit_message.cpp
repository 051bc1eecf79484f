// Message boxes: a question with Yes and No, or a notice with OK, through SDL's own box.
// Headless (tests) no box is shown: the text is recorded and goes to stderr, and the
// answer is the one the test set. Where no box can be shown the text goes to stderr and
// the answer is No (OK for a notice), the careful choice for the start-up question.
//
// A box is shown by a helper process (kit_process.cpp), a fresh image of the game's own
// program, and the game waits for its answer. SDL's X11 box forks yet another process to
// show itself; bound to the helper, it goes with the helper, which goes with the game. A
// box has no owner window: the game's window belongs to another process.
#include "kit/kit_message.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "kit/kit_internal.h"

namespace {

constexpr int kYesNoButtons = 0xF;  // the low bits of the style choose the buttons
constexpr int kBoxNotShown = 2;     // the helper's status when SDL could show no box
constexpr const char* kQuestion = "question";
constexpr const char* kNotice = "notice";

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
  box.title = caption;
  box.message = text;
  box.numbuttons = 2;
  box.buttons = buttons;
  int pressed = kKitIdNo;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
  return pressed == kKitIdYes ? kKitIdYes : kKitIdNo;  // closing the box answers No
}

int ShowBox(const char* text, const char* caption, bool question) {
  if (question) return ShowQuestion(text, caption);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr) != 0) return -1;
  return kKitIdOk;
}

bool IsAnswer(int code) { return code == kKitIdOk || code == kKitIdYes || code == kKitIdNo; }

// The box's answer from its helper, or -1 with the reason when no box was shown.
int ShowBoxInHelper(const char* text, const char* caption, bool question, std::string* reason) {
  Kit_Helper helper;
  if (!KitStartHelper(nullptr, kKitBoxRole, {question ? kQuestion : kNotice, caption, text},
                      &helper)) {
    *reason = "its process could not start";
    return -1;
  }
  // Its output, the reason for a box it could not show, ends when it does.
  char buffer[256];
  ssize_t got;
  while ((got = read(helper.output, buffer, sizeof buffer)) != 0) {
    if (got > 0) reason->append(buffer, static_cast<size_t>(got));
    if (got < 0 && errno != EINTR) break;
  }
  const int status = KitEndHelper(&helper, false);
  if (WIFEXITED(status) && IsAnswer(WEXITSTATUS(status))) return WEXITSTATUS(status);
  if (reason->empty()) *reason = "its process ended with status " + std::to_string(status);
  return -1;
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
  std::string reason;
  const int answer = ShowBoxInHelper(text, caption, question, &reason);
  KitBoxClosed();
  if (answer >= 0) return answer;
  std::fprintf(stderr, "kit: no message box could be shown: %s\n", reason.c_str());
  return AnswerWithoutBox(text, caption, question, kKitIdNo);
}

int KitRunBox(int count, char** arguments) {
  if (count != 3) return kBoxNotShown;
  KitBindForksToThisProcess();  // SDL's X11 box shows itself from a child process
  const bool question = std::strcmp(arguments[0], kQuestion) == 0;
  const int answer = ShowBox(arguments[2], arguments[1], question);
  if (answer >= 0) return answer;
  std::fputs(SDL_GetError(), stdout);  // the game's reason for its fallback
  return kBoxNotShown;
}

// Message boxes in place of the system's: a question or a notice, modal.
#pragma once

constexpr int kKitMbOk = 0x0;
constexpr int kKitMbYesNo = 0x4;
constexpr int kKitMbIconQuestion = 0x20;

constexpr int kKitIdOk = 1;
constexpr int kKitIdYes = 6;
constexpr int kKitIdNo = 7;

// UTF-8 text and caption. Without a display the text goes to stderr and the answer is No (or OK).
int KitMessageBox(const char* text, const char* caption, int style);

// Sounds decoded whole into memory, each with several playable copies.
#pragma once

constexpr int kKitPlayWait = 0;        // played to the end before returning (not used by the game)
constexpr int kKitPlayBackground = 1;  // once, in the background
constexpr int kKitPlayLoop = 3;        // looped
constexpr int kKitFromStart = 1;       // KitPlaySound's last argument: restart the copy

int KitLoadSound(const char* path, int copies, int group);  // WAV, Ogg Vorbis, MP3; handle or -1
int KitPlaySound(int handle, int type, int fromStart);
int KitStopSound(int handle);                   // stops every copy
int KitSetSoundVolume(int volume, int handle);  // 0..255, logarithmic; 255 is full

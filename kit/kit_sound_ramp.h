// Quiet starts and halts of the mixer's channels. Private to kit/ (kit_sound.cpp uses it).
//
// A copy halted mid-wave (stopped, or played again from its start while it plays) would
// drop from its sample to silence in one step, a tick; so would a sound that opens
// mid-wave, as a loop whose tail is folded onto its start. So a halted play goes on for a
// few milliseconds as a fading tail, mixed after the channels, while its channel is free
// at once: it counts as stopped and may play again in the same frame. And a sound that
// opens with a step larger than the steps of the wave after it rises over those same few
// milliseconds. Any halt of a play started here leaves its tail: Mix_HaltChannel, or
// another play on the channel.
#pragma once

struct Mix_Chunk;

void KitStartSoundRamps();  // once the mixer is open
void KitStopSoundRamps();   // once every channel is halted, before the chunks are freed
// Mix_PlayChannel with the ramps (loops 0 once, -1 for ever); the same result.
int KitPlayChannelRamped(int channel, Mix_Chunk* chunk, int loops);

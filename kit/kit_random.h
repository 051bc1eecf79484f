// Random numbers from one MT19937 generator, seeded from the clock at start-up.
#pragma once

int KitRandom(int n);  // 0 to n inclusive: an MT19937 output scaled by (n + 1) / 2^32

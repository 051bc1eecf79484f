/*
 * Routes every loader's failure report through one message box.
 */
#include "game/load_failure.h"

#include "kit/kit.h"

void ShowLoadFailure(const char* message) { KitMessageBox(message, "", kKitMbOk); }

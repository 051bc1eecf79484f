#!/usr/bin/env bash
# The shipped game carries no test code: none of the kit's test hooks is linked into it, nor
# the read-only accessors that only the hooks call (the linker drops them).
# Usage: no_test_code.sh <built zolmekia>
set -uo pipefail
symbols=$(nm -C "$1") || { echo "nm could not read $1"; exit 1; }
# A stripped or unreadable binary would pass the checks below without proving anything.
grep -q 'KitStartUp' <<<"$symbols" || { echo "no kit symbols found in $1"; exit 1; }
if grep 'KitTest' <<<"$symbols"; then
  echo "the shipped game links the kit's test hooks (symbols above)"
  exit 1
fi
# What kit/kit_internal.h declares for the test backend alone.
readonly kTestOnlyAccessors='Kit(SoundPath|SoundMixerVolume|SoundChannelCount|SoundCopiesPlaying|SoundDecoded|SoundSamples|CachedTextCount|PendingDebugText|ShownDebugText|WindowIsFullscreen|WindowCaption|TargetHoldsPresentedPicture|DrawFrameSoFarOnto|DrawAlsoOnto)\('
if grep -E "$kTestOnlyAccessors" <<<"$symbols"; then
  echo "the shipped game carries accessors that only the test hooks use (symbols above)"
  exit 1
fi
exit 0

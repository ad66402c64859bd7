// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace kesto::decoder {

// Scales `samples` samples of every channel by percent/100 in place, clipping to the format's range
// (integers to their limits, floating point to -1..1) so that a loud result never wraps around.
void applyVolume(uint8_t* const* planes, AVSampleFormat format, int channels, int samples, int percent);

}  // namespace kesto::decoder

// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/volume.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kesto::decoder {
namespace {

// Scales PCM audio in place by a percentage, for interleaved and planar buffers alike. The sample
// format picks the element type, then each plane is walked and its samples are rescaled one by
// one, with results held to the type's range. The 128-bit integer is there because a 64-bit sample
// times the percentage can overflow 64 bits.
__extension__ using Wide = __int128;

template <typename Sample>
Sample scaled(Sample value, int percent)
{
    if constexpr (std::is_floating_point_v<Sample>) {
        return std::clamp(value * static_cast<Sample>(percent) / static_cast<Sample>(100), Sample(-1), Sample(1));
    } else if constexpr (std::is_same_v<Sample, uint8_t>) {
        // Unsigned 8-bit silence is 128, so gain applies to the distance from it: 200 at 150%
        // gives 72 * 150 = 10800, rounded to 108, stored as 236.
        const int centred = (value - 128) * percent;
        const int rounded = (centred >= 0 ? centred + 50 : centred - 50) / 100;
        return static_cast<uint8_t>(std::clamp(rounded + 128, 0, 255));
    } else {
        const Wide product = static_cast<Wide>(value) * percent;
        // Division truncates toward zero, so the half added takes the product's sign: 3 at 50%
        // becomes 2, and -3 becomes -2.
        const Wide rounded = (product >= 0 ? product + 50 : product - 50) / 100;
        return static_cast<Sample>(std::clamp<Wide>(rounded, std::numeric_limits<Sample>::min(),
                                                    std::numeric_limits<Sample>::max()));
    }
}

template <typename Sample>
void scaleRun(uint8_t* data, size_t count, int percent)
{
    // Samples may sit at any byte offset of the frame's buffer; copy through memcpy to stay aligned.
    for (size_t index = 0; index < count; ++index) {
        Sample value;
        std::memcpy(&value, data + index * sizeof(Sample), sizeof(Sample));
        value = scaled(value, percent);
        std::memcpy(data + index * sizeof(Sample), &value, sizeof(Sample));
    }
}

template <typename Sample>
void scale(uint8_t* const* planes, bool planar, int channels, int samples, int percent)
{
    // Interleaved audio has all channels in plane 0: 1024 stereo samples make one run of 2048
    // values, planar audio two runs of 1024.
    const auto perPlane = static_cast<size_t>(samples) * static_cast<size_t>(planar ? 1 : channels);
    const int planeCount = planar ? channels : 1;
    for (int plane = 0; plane < planeCount; ++plane) {
        scaleRun<Sample>(planes[plane], perPlane, percent);
    }
}

}  // namespace

void applyVolume(uint8_t* const* planes, AVSampleFormat format, int channels, int samples, int percent)
{
    // At 100% even floating-point samples beyond ±1 stay as they are, since the clamp is never
    // reached.
    if (percent == 100 || samples <= 0) {
        return;
    }
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
        scale<uint8_t>(planes, planar, channels, samples, percent);
        break;
    case AV_SAMPLE_FMT_S16:
        scale<int16_t>(planes, planar, channels, samples, percent);
        break;
    case AV_SAMPLE_FMT_S32:
        scale<int32_t>(planes, planar, channels, samples, percent);
        break;
    case AV_SAMPLE_FMT_S64:
        scale<int64_t>(planes, planar, channels, samples, percent);
        break;
    case AV_SAMPLE_FMT_FLT:
        scale<float>(planes, planar, channels, samples, percent);
        break;
    case AV_SAMPLE_FMT_DBL:
        scale<double>(planes, planar, channels, samples, percent);
        break;
    // Any other format keeps its samples unscaled, and the caller gets no sign of it.
    default:
        break;
    }
}

}  // namespace kesto::decoder

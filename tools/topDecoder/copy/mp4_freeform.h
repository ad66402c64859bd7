// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "failure.h"

#include <string>
#include <utility>
#include <vector>

namespace kesto::decoder {

// Adds iTunes-style freeform items ("----" with mean "com.apple.iTunes", a name and a UTF-8 value)
// to the moov/udta/meta/ilst of a finished MP4 file, making the boxes that are missing and fixing
// the sizes of those around them. FFmpeg's MP4 muxer writes no such items. When the moov comes
// before the media data, the data moves by what the moov grows, and every chunk offset with it.
Status addFreeformItems(const std::string& path, const std::vector<std::pair<std::string, std::string>>& items);

}  // namespace kesto::decoder

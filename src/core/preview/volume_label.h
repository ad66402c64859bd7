// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kesto::preview {

// Left edge of the effect dialog's floating value, in the volume group box's coordinates, for the
// slider position 0..400: it follows the thumb and moves to the thumb's left side towards the end.
constexpr int volumeLabelLeft(int position)
{
    if (position <= 207)
        return position + 12;
    if (position <= 347)
        return position - 5;
    return position - 11;
}

}  // namespace kesto::preview

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace kesto::decoder {

// Why a conversion stopped. Printed as "Error: Unable to <what>: <reason>"; never holds a path.
struct Failure {
    std::string what;
    std::string reason;
    // Set for an encoder name the libraries do not know; printed as "Error: Unknown encoder '<name>'".
    std::optional<std::string> unknownEncoder;
};

// The outcome of one pipeline step: nothing when it worked.
using Status = std::optional<Failure>;

inline Status fail(std::string what, std::string reason)
{
    return Failure{std::move(what), std::move(reason), std::nullopt};
}

}  // namespace kesto::decoder

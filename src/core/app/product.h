// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ so that the tools, which link no Qt, share the same words.
namespace kesto::app {

inline constexpr const char* kProductName = "KESTO FLV to MP3 Converter";
// The build gives the version: the project's version is written in one place only.
#ifndef KESTO_VERSION
#error "KESTO_VERSION is not defined: build with the project's CMake files"
#endif
inline constexpr const char* kVersion = KESTO_VERSION;
inline constexpr const char* kExecutableName = "kesto-converter";

// First argument of every command line of topDecoder and preview; both refuse to run without it.
inline constexpr const char* kToolMarker = "kesto-tool";
inline constexpr const char* kDecoderTool = "topDecoder";
inline constexpr const char* kPlayerTool = "preview";

}  // namespace kesto::app

# SPDX-License-Identifier: GPL-3.0-or-later
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# Every target of ours links this: language level, warnings, sanitizers. Warnings stop the build
# only where KESTO_WERROR is on (scripts/build.sh, CI): a packager's compiler or flags may warn of
# things ours does not, and that must not fail their build.
add_library(kesto_options INTERFACE)
target_compile_options(kesto_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wformat=2)
if(KESTO_WERROR)
  target_compile_options(kesto_options INTERFACE -Werror)
endif()
target_compile_definitions(kesto_options INTERFACE
  QT_NO_KEYWORDS KESTO_VERSION="${PROJECT_VERSION}")
if(KESTO_SANITIZE)
  target_compile_options(kesto_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(kesto_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(kesto_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()

# The same flags for C sources (the libFuzzer-free fuzz driver and the tools' C helpers).
set(CMAKE_C_STANDARD 11)

# Compiler settings shared by the Windows build and the native, sanitized build.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

if(MSVC)
  add_compile_options(/W4 /utf-8)
  add_compile_definitions(_CRT_SECURE_NO_WARNINGS)
else()
  add_compile_options(-Wall -Wextra -Wpedantic)
endif()

if(WIN32)
  # Windows 7 is the floor: the headers offer nothing newer, so nothing newer is imported by accident.
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)
  if(MINGW)
    add_link_options(-Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1
                     -Wl,--major-os-version,6 -Wl,--minor-os-version,1)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
      add_compile_options(-Os -ffunction-sections -fdata-sections)
      add_link_options(-s -Wl,--gc-sections)
    endif()
  endif()
endif()

option(DOVRA_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(DOVRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# The Windows tests of a cross build run under Wine. A machine without it still configures and
# builds everything; each Windows test then fails saying that it needs Wine.
if(CMAKE_CROSSCOMPILING AND WIN32)
  find_program(WINE_PROGRAM wine)
  if(WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
  else()
    message(STATUS "Wine not found: the Windows programs build, but their tests need Wine to run")
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/needs_wine.cmake)
  endif()
endif()

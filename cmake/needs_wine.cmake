# Stands in for Wine when a cross build found none: the Windows test it was to run cannot run.
#   usage: cmake -P needs_wine.cmake PROGRAM [ARG...]
message(FATAL_ERROR "${CMAKE_ARGV3} is a Windows program: its test needs Wine. Install wine and configure this build again.")

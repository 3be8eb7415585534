# Unpacks the release zip into a fresh folder, as a user would, and checks that it holds exactly
# the files a user needs.
#   usage: cmake -DZIP=file.zip -DDIR=folder "-DFILES=a|b|c" -P unpack.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${DIR}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}: ${status}")
endif()

string(REPLACE "|" ";" expected "${FILES}")
list(SORT expected)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${ZIP} holds [${found}], expected [${expected}]")
endif()

# Notepad before Windows 10 shows a text with bare LF line ends as one long line.
foreach(name IN LISTS expected)
  if(name MATCHES "\\.txt$")
    # Read as bytes: file(READ) drops the carriage returns of a text.
    file(READ "${DIR}/${name}" hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    string(REGEX MATCHALL "0a " line_feeds "${bytes}")
    string(REGEX MATCHALL "0d 0a " line_ends "${bytes}")
    list(LENGTH line_feeds line_feed_count)
    list(LENGTH line_ends line_end_count)
    if(line_feed_count EQUAL 0 OR NOT line_feed_count EQUAL line_end_count)
      message(FATAL_ERROR "${name} has a line not ended by CR LF")
    endif()
  endif()
endforeach()

# Makes the release zip with every build: the programs, stripped, beside a README for Windows
# users and the licence, both with CR LF line ends so that Notepad on Windows 7 shows them.
set(DOVRA_RELEASE_ZIP ${CMAKE_BINARY_DIR}/Dovra-${PROJECT_VERSION}-win32.zip)
set(DOVRA_RELEASE_PROGRAMS Dovra hotsync-signal)

set(release_stage ${CMAKE_BINARY_DIR}/release-stage)
set(release_texts ${CMAKE_BINARY_DIR}/release-texts)
configure_file(packaging/README-Windows.txt.in ${release_texts}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(LICENSE ${release_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
set(DOVRA_RELEASE_FILES README.txt LICENSE.txt)

set(release_programs)
set(release_strip_files)
foreach(program IN LISTS DOVRA_RELEASE_PROGRAMS)
  list(APPEND release_programs $<TARGET_FILE:${program}>)
  list(APPEND release_strip_files ${release_stage}/$<TARGET_FILE_NAME:${program}>)
  list(APPEND DOVRA_RELEASE_FILES $<TARGET_FILE_NAME:${program}>)
endforeach()

# A Debug build links with symbols; what ships never carries them.
set(release_strip)
if(MINGW AND CMAKE_STRIP)
  set(release_strip COMMAND ${CMAKE_STRIP} --strip-all ${release_strip_files})
endif()

add_custom_command(
  OUTPUT ${DOVRA_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${release_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${release_stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${release_programs} ${release_texts}/README.txt ${release_texts}/LICENSE.txt
          ${release_stage}
  ${release_strip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${DOVRA_RELEASE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E chdir ${release_stage}
          ${CMAKE_COMMAND} -E tar cf ${DOVRA_RELEASE_ZIP} --format=zip -- ${DOVRA_RELEASE_FILES}
  DEPENDS ${DOVRA_RELEASE_PROGRAMS} ${release_texts}/README.txt ${release_texts}/LICENSE.txt
  COMMENT "Packing ${DOVRA_RELEASE_ZIP}"
  VERBATIM)
add_custom_target(release_zip ALL DEPENDS ${DOVRA_RELEASE_ZIP})

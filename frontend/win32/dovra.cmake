# The Dovra program: the main window, its message loop and its resources.
math(EXPR dovra_version_major "${PROJECT_VERSION_MAJOR}")
math(EXPR dovra_version_minor "${PROJECT_VERSION_MINOR}")
configure_file(dovra_version.h.in ${CMAKE_CURRENT_BINARY_DIR}/dovra_version.h @ONLY)

# The manifest names the same version. Link dovra_manifest to have a resource script find it: the
# benchmark's themed floor carries it too.
set(dovra_manifest ${CMAKE_CURRENT_BINARY_DIR}/manifest/dovra.manifest)
configure_file(dovra.manifest.in ${dovra_manifest} @ONLY)
add_library(dovra_manifest INTERFACE)
target_include_directories(dovra_manifest INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/manifest)
set_property(TARGET dovra_manifest PROPERTY DOVRA_MANIFEST_FILE ${dovra_manifest})

# The icon file is checked in beside its pictures (scripts/make-icon.sh draws it), so that a build
# needs no drawing tool, for the build machine or any other.
set_source_files_properties(dovra.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/icon/dovra.ico;${dovra_manifest}")

# The window apart from the program, so that tests can make one in their own process.
add_library(dovra_window STATIC
  main_window_win32.cpp
  log_window_win32.cpp
  form_fields_win32.cpp
  msg_box_win32.cpp
  dpi.cpp
  dropped_files.cpp
  path_completion.cpp
  com_library.cpp
  choosers_win32.cpp
  folder_dialog_win32.cpp
  database_chooser_win32.cpp
  accessible_name.cpp
)
target_include_directories(dovra_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# uuid holds only the interface ids of the autocomplete: no DLL is imported for them.
target_link_libraries(dovra_window PUBLIC dovra_win32 user32 gdi32 uuid)

add_executable(Dovra WIN32
  main.cpp
  terminate_handler.cpp
  dovra.rc
)
target_include_directories(Dovra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(Dovra PRIVATE dovra_window dovra_manifest)
set_target_properties(Dovra PROPERTIES OUTPUT_NAME Dovra RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
if(MSVC)
  # The manifest comes from the resource script; the linker's own would be a second one.
  target_link_options(Dovra PRIVATE /MANIFEST:NO)
endif()

# Dovra again for the tests, with a path that a healthy system never takes compiled in (the
# definition names it): the released program holds no switch of the tests.
function(dovra_test_build name definition)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  get_target_property(window_sources dovra_window SOURCES)
  list(TRANSFORM window_sources PREPEND ${dir}/)
  get_target_property(generated Dovra BINARY_DIR)
  add_executable(${name} WIN32 ${dir}/main.cpp ${dir}/terminate_handler.cpp ${dir}/dovra.rc ${window_sources})
  target_include_directories(${name} PRIVATE ${dir} ${generated})
  target_link_libraries(${name} PRIVATE dovra_win32 dovra_manifest user32 gdi32)
  target_compile_definitions(${name} PRIVATE ${definition})
  if(MSVC)
    target_link_options(${name} PRIVATE /MANIFEST:NO)
  endif()
endfunction()

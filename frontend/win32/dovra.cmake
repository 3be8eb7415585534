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

# The window apart from the program, so that tests can make one in their own process. The DPI
# lookups and the folder dialog are compiled with it, so that a test build can take the newer ones
# away.
add_library(dovra_window STATIC
  windows/dialog_window.cpp
  windows/main_window_win32.cpp
  windows/log_window_win32.cpp
  windows/backup_folder_win32.cpp
  windows/crash_report_win32.cpp
  windows/dropped_files.cpp
  windows/path_completion.cpp
  windows/choosers_win32.cpp
  windows/database_chooser_win32.cpp
  windows/accessible_name.cpp
  layers/folder_dialog_win32.cpp
  base/dpi.cpp
)
# The program's resource ids (resources.h) are for its windows and resources only.
target_include_directories(dovra_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/windows ${CMAKE_CURRENT_SOURCE_DIR})
# uuid holds only the interface ids of the autocomplete and the taskbar: no DLL is imported for
# them.
target_link_libraries(dovra_window PUBLIC dovra_win32 user32 gdi32 uuid)

# Where the version header is made, for each program built from main.cpp.
set_property(GLOBAL PROPERTY dovra_generated_dir ${CMAKE_CURRENT_BINARY_DIR})

# Dovra, or with TEST_DEFINITION Dovra again for the tests, its window's sources compiled once more
# with a path that a healthy system never takes (the definition names it): the released program
# holds no switch of the tests.
function(dovra_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_DEFINITION" "")
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  get_property(generated GLOBAL PROPERTY dovra_generated_dir)
  add_executable(${name} WIN32 ${dir}/main.cpp ${dir}/terminate_handler.cpp ${dir}/dovra.rc)
  target_include_directories(${name} PRIVATE ${dir} ${generated})
  target_link_libraries(${name} PRIVATE dovra_manifest)
  if(arg_TEST_DEFINITION)
    get_target_property(window_sources dovra_window SOURCES)
    list(TRANSFORM window_sources PREPEND ${dir}/)
    target_sources(${name} PRIVATE ${window_sources})
    get_target_property(window_libraries dovra_window LINK_LIBRARIES)
    target_link_libraries(${name} PRIVATE ${window_libraries})
    get_target_property(window_includes dovra_window INCLUDE_DIRECTORIES)
    target_include_directories(${name} PRIVATE ${window_includes})
    target_compile_definitions(${name} PRIVATE ${arg_TEST_DEFINITION})
  else()
    target_link_libraries(${name} PRIVATE dovra_window)
  endif()
  if(MSVC)
    # The manifest comes from the resource script; the linker's own would be a second one.
    target_link_options(${name} PRIVATE /MANIFEST:NO)
  endif()
endfunction()

dovra_program(Dovra)
set_target_properties(Dovra PROPERTIES OUTPUT_NAME Dovra RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The program's folders are floors: each is a static library that sees only its own folders and the
# floors below it. Its include root is a folder of links to exactly those folders, so an include that
# runs up a floor fails to compile instead of quietly tying a lower floor to a higher one.
#
#   quotarium_floor_library(NAME
#     FOLDERS  folders under src/ that the library holds (its own code)
#     SEES     folders under src/ of the floors below it
#     SOURCES  its source files
#     LINKS    the libraries it links (the floors below it and outside libraries))
function(quotarium_floor_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SEES;SOURCES;LINKS" ${ARGN})
  set(root "${CMAKE_BINARY_DIR}/floors/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(folder IN LISTS ARG_FOLDERS ARG_SEES)
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/src/${folder}" "${root}/${folder}" SYMBOLIC)
  endforeach()
  list(TRANSFORM ARG_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${root}")
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  # A probe that includes one header (PROBE_HEADER) with this library's include root; it is built
  # only by scripts/check-floors.sh, which expects every header of a higher floor to be out of reach.
  add_library(${name}_probe OBJECT EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/cmake/FloorProbe.cpp")
  target_include_directories(${name}_probe PRIVATE "${CMAKE_BINARY_DIR}/floor-probe")
  target_link_libraries(${name}_probe PRIVATE ${name})
endfunction()

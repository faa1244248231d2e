# A room is one folder of src/ built as one static library. Its headers are reachable only from
# rooms that link it: each room gets an include root of its own in the build tree holding a single
# link, to its folder, and target_link_libraries carries that root to the rooms above. An include
# against the layers (core including a physics header, progress including a page) then fails to
# compile with "No such file", which is how the layering is kept.
#
#   aerolith_room(aerolith_core platform/core
#     SOURCES Component.cpp ...
#     DEPS aerolith_diagnostics glm::glm          # public: rooms above see these too
#     PRIVATE_DEPS spdlog::spdlog)                # only this room's sources see these
function(aerolith_room target folder)
  cmake_parse_arguments(ROOM "" "UNITY_BATCH" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/rooms/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} STATIC ${ROOM_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC aerolith_options ${ROOM_DEPS} PRIVATE ${ROOM_PRIVATE_DEPS})
  aerolith_unity(${target} ${ROOM_UNITY_BATCH})
endfunction()

# A room compiles its sources a few at a time as one unit: the standard library and GLM headers,
# most of what each source costs, are then read once per unit instead of once per source. Names
# in a source's anonymous namespace must therefore differ from those of the other sources of its
# room. g++ warns, in such a unit, of classes holding types of an anonymous namespace, as it
# would in a header; the sources are not headers, so that warning is off.
set(AEROLITH_UNITY_BATCH 8 CACHE STRING "Sources compiled together as one unit (0 or 1: one by one)")
# A room whose sources are edited one at a time, all day (the pages), may ask for smaller units,
# so that an edit recompiles little beside it.
function(aerolith_unity target)
  set(batch ${AEROLITH_UNITY_BATCH})
  if(ARGC GREATER 1 AND ARGV1 AND batch GREATER ARGV1)
    set(batch ${ARGV1})
  endif()
  if(batch GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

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
  cmake_parse_arguments(ROOM "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/rooms/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} STATIC ${ROOM_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC aerolith_options ${ROOM_DEPS} PRIVATE ${ROOM_PRIVATE_DEPS})
endfunction()

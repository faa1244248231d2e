#pragma once
// The renderer's GLSL programs (GLSL 3.30 core), and building them.
#include <string>

namespace platform::shaders {

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kScreenVertex;
extern const char* const kCloudBakeFragment;
extern const char* const kRectVertex;
extern const char* const kPresentFragment;
extern const char* const kSmoothPresentFragment;
extern const char* const kDotVertex;
extern const char* const kDotFragment;
extern const char* const kPuffVertex;
extern const char* const kPuffFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

// The program's name, or 0 with the compiler's or linker's message in `error`. `defines` (lines
// of "#define NAME VALUE") go right after the #version line, which a fragment source given with
// defines must leave out; a vertex source without a #version line takes the defines too.
unsigned build(const char* vertex, const char* fragment, std::string& error, const std::string& defines = {});

}  // namespace platform::shaders

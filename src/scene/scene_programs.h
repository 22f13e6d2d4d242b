#pragma once
// The GLSL texts of the scene nodes (scene_programs.cpp).

namespace zf {

extern const char* const normalMapperVertexProgram;
extern const char* const normalMapperFragmentProgram;
extern const char* const dustVertexProgram;
extern const char* const wireDeformVertexProgram;
extern const char* const wireDeformFragmentProgram;

} // namespace zf

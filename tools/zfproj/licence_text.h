#pragma once
// The project's licence (LICENSE, built in), which every release carries.

namespace zf::zfproj {

const char* licenceText();

} // namespace zf::zfproj

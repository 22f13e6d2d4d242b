#pragma once
// A release carries the fonts its text is drawn with, in share/zentrofalk/fonts beside the
// program's bin/ (where an installed program keeps its music, too), so that a machine without
// them, or without fontconfig's set-up, draws the same letters.

#include <string>

namespace zf {

// The fonts folder of the program at `executable`, or "" when it has none.
std::string bundledFontFolder(const std::string& executable);

// Draws text with the running program's bundled fonts when it has them, else with the
// system's. Called before anything is drawn.
void useBundledFonts();

} // namespace zf

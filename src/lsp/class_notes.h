#pragma once
// What the editor shows about operator classes and their fields, from the classes themselves
// (their purpose where they are registered, their fields from their layouts), as `zfproj
// describe` does.

#include <string>
#include <vector>

#include "project/text_format/class_layouts.h"

namespace zf::lsp {

// The classes a node may have in this build, in type id order.
const std::vector<int>& nodeClasses();
// The class's layout, or nullptr.
const ClassLayout* layoutOf(int typeId);
// One line: what the class is for.
std::string classPurpose(int typeId);
// The class in Markdown: its purpose, family and inputs, then its fields.
std::string classMarkdown(int typeId);
// A field in Markdown: kind, meaning, default and words.
std::string fieldMarkdown(const LayoutField& field);
// The field's default as a source writes it, or "" for one without.
std::string fieldDefault(const LayoutField& field);

} // namespace zf::lsp

#pragma once
// A subtree copied as source text, to be pasted into this project, another one or a text
// editor: the node's lines as the author wrote them, at the left margin, under comment lines
// `# outside LABEL = VALUE` that name each node outside the copy a field links to (or names in
// an expression) with the value it had, so that a paste where no node has that label can put
// the value in its place.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_format/project_document.h"

namespace zf {

// "# outside LABEL = VALUE", or "# outside LABEL" when the value is not known.
std::string outsideValueLine(const std::string& label, const std::optional<std::string>& value);

// The constant of the labelled node's `value` field as a source writes it, when it holds one.
std::optional<std::string> constantOf(const doc::Section& section, const std::string& label);

struct PastedNodes {
    std::vector<std::string> lines; // at the left margin, the outside comments taken out
    int roots = 0;                  // lines at the left margin that start a node
    std::vector<std::string> notes; // labels changed, links that became values
};

// The text made ready for a paste. Steps: the `# outside` lines are read and taken out; the
// rest is moved to the left margin; each label the project already has (`inProject`) or the
// text gives twice gets `freeName`'s label, and the text's own uses of it follow (linked
// fields and expressions); a link or an expression naming a label that neither the text nor
// the project has gets the value its `# outside` line gave (a linked field without one is
// left out, taking its default), and each such change is noted.
PastedNodes preparePaste(std::string_view text, const std::function<bool(const std::string&)>& inProject,
                         const std::function<std::string(const std::string&)>& freeName);

} // namespace zf

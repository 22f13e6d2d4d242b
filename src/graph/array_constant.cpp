/*
 * Fills an array from two parameters, and only when dirty.
 */
#include "graph/array_constant.h"

#include <algorithm>

namespace zf {

ArrayConstant::ArrayConstant()
    : ArrayOperator(512), size_(addParameter<IntOperator>("size", "elements; the spectrum array takes 2048 samples")),
      value_(addParameter<FloatOperator>("value", "every element's value"))
{
}

void ArrayConstant::execute()
{
    if (!isDirty())
        return;
    // Resized before the fill, so that elements added by a growing size get the value too.
    resizeTo(size_->getValue());
    std::fill(array_.begin(), array_.end(), value_->getValue());
    clearDirty();
}

} // namespace zf

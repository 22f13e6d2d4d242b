// spline: sampled points of a spline node, as CSV.

#include "spline/spline_export.h"
#include "spline/spline_operator.h"
#include "verbs.h"

namespace zf::zfproj {

int runSpline(const Arguments& args, Io& io)
{
    // The parser refuses unknown options and options without a value, but does not know which ones
    // a verb cannot do without, so that is checked here, before the project is loaded.
    if (!args.has("--from") || !args.has("--to") || !args.has("--samples"))
        throw UsageError("spline needs --from A --to B --samples N");
    const float from = parseNumber("--from", args.value("--from"));
    const float to = parseNumber("--to", args.value("--to"));
    const int samples = parseInteger("--samples", args.value("--samples"));
    // Zero passes this check and goes on to the writer.
    if (samples < 0)
        throw UsageError("--samples must not be negative");

    // The spline pointer is taken from a node of running, so running has to outlive the writing
    // below.
    const RunningProject running = runProjectAtTime(args);
    SplineOperator* spline = asSpline(running.node);
    if (!spline)
        throw ToolError("'" + args.positional[1] + "' names a node of class " +
                        findType(running.node->getTypeId())->name + ", which is no spline");
    writeSplineSamplesCsv(*spline, from, to, samples, io.out);
    return 0;
}

} // namespace zf::zfproj

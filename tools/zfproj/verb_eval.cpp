// eval: the value of one float node over time, as the program would compute it.


#include "graph/float_operator.h"
#include "math/float_text.h"
#include "verbs.h"

namespace zf::zfproj {

int runEval(const Arguments& args, Io& io)
{
    std::vector<double> times;
    for (const std::string& text : args.values("--time"))
        times.push_back(parseSeconds("--time", text));
    if (times.empty())
        throw UsageError("give at least one --time");

    RunningProject running = runProject(args.positional[0], args.positional[1], &args, &io);
    FloatOperator* node = running.node->asFloat();
    if (!node)
        throw ToolError("'" + args.positional[1] + "' names a node of class " +
                        findType(running.node->getTypeId())->name + ", which gives no float value");
    for (const double t : times) {
        // As the program's frame at that time: the samples of the last callback before it.
        running.run->setTimeAt(t);
        writeFloat(io.out, node->getValue());
        io.out << "\n";
    }
    return 0;
}

} // namespace zf::zfproj

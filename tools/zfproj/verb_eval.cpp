// eval: the value of one float node over time, as the program would compute it.

#include <cstdio>

#include "graph/float_operator.h"
#include "playback/frame_clock.h"
#include "verbs.h"

namespace zf::zfproj {

int runEval(const Arguments& args, Io& io)
{
    std::vector<float> times;
    for (const std::string& text : args.values("--time"))
        times.push_back(parseNumber("--time", text));
    if (times.empty())
        throw UsageError("give at least one --time");

    RunningProject running = runProject(args.positional[0], args.positional[1]);
    FloatOperator* node = running.node->asFloat();
    if (!node)
        throw ToolError("'" + args.positional[1] + "' names a node of class " +
                        findType(running.node->getTypeId())->name + ", which gives no float value");
    std::unique_ptr<AudioStream> music = openMusic(args, io);
    if (music)
        running.playback->attachMusic(*music);
    double previous = 0;
    for (float t : times) {
        if (music) {
            // The music's callbacks run once, going forward: to go back, start it afresh.
            if (t < previous) {
                music = openMusic(args, io);
                running.playback->attachMusic(*music);
            }
            previous = t;
            // As the program's frame at that time: the samples of the last callback before it.
            music->play();
            music->setPosition(music->secondsToBytes(t));
            running.playback->applyMusic();
            running.project->context->setTime(frameTime(frameMilliseconds(music->bytesToSeconds(music->position()))));
        } else {
            running.project->context->setTime(t);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(node->getValue()));
        io.out << text << "\n";
    }
    return 0;
}

} // namespace zf::zfproj

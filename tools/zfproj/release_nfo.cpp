#include "release_nfo.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "licence_text.h"
#include "release_libraries.h"

namespace zf::zfproj {

namespace {

// The ways to start a release, with what each does.
struct RunExample {
    const char* command;
    const char* what;
};
const RunExample runExamples[] = {
    {"./run", "the setup dialog, then full screen (Escape ends it)"},
    {"./run --no-dialog --windowed --size 1280x720", "at once, in a window"},
    {"./run --screenshot 10 shot.png", "the frame at 10 s as a picture, no window"},
    {"./run --timedemo", "how fast it draws here, section by section"},
    {"./run --help", "every option"},
};

std::string padded(const std::string& text, std::size_t width)
{
    // At least one space follows the text: at width 9, "0:12.5" gets three, and a text of nine
    // characters or more gets one.
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string underlined(const std::string& title, char line)
{
    return title + "\n" + std::string(title.size(), line) + "\n";
}

void writeAbout(std::ostringstream& out, const ReleaseFacts& facts)
{
    out << underlined(facts.name, '=') << "\n"
        << "A real-time demo: every picture is computed as it plays, in step with its music, by\n"
        << "zentrofalk " << facts.version << ".\n\n";
    // Milliseconds here, beside the tenths that minutesAndSeconds rounds to.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", facts.lengthSeconds);
    out << "Length    " << minutesAndSeconds(facts.lengthSeconds) << " (" << seconds << " s, to where the "
        << (facts.endsWithMusic ? "music" : "project") << " ends)\n"
        << "Music     " << facts.musicFile << "\n";
    // A project without sections gets no empty heading.
    if (!facts.sections.empty()) {
        out << "Sections\n";
        for (const ReleaseFacts::Section& s : facts.sections)
            out << "  " << padded(minutesAndSeconds(s.startSeconds), 9) << s.name << "\n";
    }
    out << "\n";
}

void writeHowToRun(std::ostringstream& out, const ReleaseFacts& facts)
{
    out << underlined("How to run it", '-') << "\n";
    for (const RunExample& e : runExamples)
        out << "  " << e.command << "\n      " << e.what << "\n";
    out << "\nIt needs Linux on x86-64 with the GNU C library " << facts.minimumGlibc << " or newer (Debian 12\n"
        << "or later), the C++ runtime of GCC 12 or newer and an OpenGL 2.0 driver (Mesa's\n"
        << "software renderer is enough). Everything else it uses is in this folder: the\n"
        << "player finds the libraries in lib/ by itself, nothing needs to be installed.\n\n";
}

void writeCarried(std::ostringstream& out, const ReleaseFacts& facts)
{
    out << underlined("What this folder carries", '-') << "\n";
    for (const ReleaseFacts::Carried& c : facts.carried)
        out << "  " << c.file << "\n      from Debian's " << c.package << ", " << c.why << "\n";
    out << "\nNot carried, as every desktop has its own (and must use it):\n";
    // The same table decides what librariesToCarry leaves out, so this list follows any change to
    // it.
    for (const BaseGroup& group : baseLibraries())
        out << "  " << group.what << "\n";
    out << "\n";
}

void writeLicences(std::ostringstream& out, const ReleaseFacts& facts)
{
    out << underlined("Licence", '-') << "\n" << facts.name << " and zentrofalk are released under the MIT licence:\n\n"
        << licenceText() << "\n";
    out << underlined("Licences of what this folder carries", '-') << "\n";
    for (const PackageLicence& l : facts.licences) {
        out << l.package << ": ";
        for (std::size_t i = 0; i < l.names.size(); ++i)
            out << (i ? "; " : "") << l.names[i];
        out << (l.names.empty() ? "see below" : "") << "\n";
    }
    for (const PackageLicence& l : facts.licences)
        out << "\n" << underlined(l.copyrightFile + " (Debian's " + l.package + ")", '~') << "\n" << l.text;
}

} // namespace

std::string minutesAndSeconds(double seconds)
{
    // Rounding to whole tenths comes first so that it carries into the minutes: 59.96 becomes 600
    // tenths and prints 1:00.0, not 0:60.0. 161.4 becomes 1614, which splits into 2, 41 and 4 for
    // 2:41.4.
    const long tenths = std::lround(seconds * 10.0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

std::string releaseNfo(const ReleaseFacts& facts)
{
    std::ostringstream out;
    writeAbout(out, facts);
    writeHowToRun(out, facts);
    writeCarried(out, facts);
    writeLicences(out, facts);
    return out.str();
}

} // namespace zf::zfproj

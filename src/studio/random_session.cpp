/*
 * Writes a random but repeatable input script from a seed. randomSession adds a fixed opening and
 * ending around the steps, and each step draws its kind and its numbers from the one generator.
 */
#include "studio/random_session.h"

#include <array>
#include <random>
#include <sstream>

namespace zf {

namespace {

// Keys the studio gives a meaning to, and some it does not.
constexpr std::array<const char*, 22> keys = {
    "space", "left", "right", "shift+left", "shift+right", "pageup", "pagedown", "home", "l",
    "-", "=", "f1", "delete", "tab", "return", "backspace", "ctrl+z", "ctrl+shift+z",
    "ctrl+s", "up", "down", "x"};

constexpr std::array<const char*, 6> words = {"path", "cam", "0.5", "Torus", "zz", "-3"};

class Generator {
public:
    Generator(std::uint32_t seed, int width, int height) : random_(seed), width_(width), height_(height) {}

    std::string point()
    {
        return "@" + std::to_string(below(width_)) + "," + std::to_string(below(height_));
    }
    // Gives 0 to n - 1; n must be above 0, as it divides.
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    // Both ends are included: signedBelow(3) draws 0 to 6 and gives -3 to 3.
    int signedBelow(int n) { return below(2 * n + 1) - n; }

    // One step, chosen with weights that keep most of the session on the panels' pointer work.
    void step(std::ostream& out)
    {
        // The limits below add up, so each branch's chance is the gap to the one before: 25%
        // clicks, 20% drags, 7% right clicks. The ctrl-click branch writes its release too, so no
        // key stays down for later steps.
        const int pick = below(100);
        if (pick < 25)
            out << "click " << point() << "\n";
        else if (pick < 45)
            out << "drag " << point() << " " << signedBelow(200) << " " << signedBelow(120) << " " << 1 + below(8) << "\n";
        else if (pick < 52)
            out << "rclick " << point() << "\n";
        else if (pick < 60)
            out << "move " << point() << "\nwheel " << signedBelow(3) << "\n";
        else if (pick < 80)
            out << "key " << keys[static_cast<std::size_t>(below(keys.size()))] << "\n";
        else if (pick < 85)
            out << "text " << words[static_cast<std::size_t>(below(words.size()))] << "\n";
        else if (pick < 90)
            out << "down lctrl\nclick " << point() << "\nup lctrl\n";
        else
            out << "wait " << 1 + below(10) << "\n";
    }

private:
    // Every choice advances this one state, so adding or reordering a draw changes the session
    // that a seed gives.
    std::mt19937 random_;
    int width_, height_;
};

} // namespace

std::string randomSession(std::uint32_t seed, int steps, int width, int height)
{
    Generator g(seed, width, height);
    std::ostringstream out;
    out << "# random session, seed " << seed << "\nwait 10\n";
    for (int i = 0; i < steps; ++i)
        g.step(out);
    // Each session saves after its random steps and leaves five frames before it quits. With no
    // steps, only the opening and this ending remain.
    out << "key ctrl+s\nwait 5\nquit\n";
    return out.str();
}

} // namespace zf

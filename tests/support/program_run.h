#pragma once
// Running the program (or a tool) in a folder the way the session tests do: without sound or a
// message box, within five minutes, its output kept in out.txt and err.txt there.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace zf::test {

inline std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ProgramOutput {
    int status = -1;
    std::string out, err;
};

inline ProgramOutput runIn(const std::filesystem::path& dir, const std::string& command)
{
    const std::string line = "cd " + dir.string() + " && SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 timeout 300 " + command +
                             " > out.txt 2> err.txt";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir / "out.txt"), readText(dir / "err.txt")};
}

} // namespace zf::test

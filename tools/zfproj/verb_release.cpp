// release: a project as a folder in an archive that plays with one command on another Linux
// machine: NAME/run, the player with the libraries it needs, the fonts, the blob, the music
// and NAME.nfo.

#include <gnu/libc-version.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "bitmap/font_files.h"
#include "elf_needed.h"
#include "project/project_loader.h"
#include "project/text_format/tempo_map.h"
#include "release_archive.h"
#include "release_libraries.h"
#include "release_nfo.h"
#include "verbs.h"
#include "zf_version.h"

namespace zf::zfproj {

namespace {

namespace fs = std::filesystem;

constexpr const char* playerName = "zentrofalk-player";
// Where the player looks for libraries first: lib/ beside its bin/, which a release fills.
constexpr const char* playerRunPath = "$ORIGIN/../lib";

// The name of the folder and its files: letters, digits and . _ + -, not starting with a dot
// or a minus, so that it is one word wherever it is typed.
std::string releaseName(const Arguments& args, const std::string& out)
{
    const std::string suffix = ".tar.gz";
    const std::string file = fs::path(out).filename().string();
    if (file.size() <= suffix.size() || !file.ends_with(suffix))
        throw UsageError("the release is a .tar.gz file: -o NAME.tar.gz, not '" + out + "'");
    const std::string name = args.has("--name") ? args.value("--name") : file.substr(0, file.size() - suffix.size());
    static const std::regex word("[A-Za-z0-9][A-Za-z0-9._+-]{0,99}");
    if (!std::regex_match(name, word))
        throw UsageError("a release's name is letters, digits and . _ + - (starting with a letter or digit), not '" +
                         name + "'");
    return name;
}

// The player installed or built beside this zfproj.
std::string playerBesideUs()
{
    std::error_code error;
    const fs::path us = fs::read_symlink("/proc/self/exe", error);
    const fs::path player = us.parent_path() / playerName;
    if (error || !fs::is_regular_file(player, error))
        throw ToolError(std::string(playerName) + " is not beside zfproj (" + player.string() +
                        "): a release carries it");
    if (readElfDynamic(player.string()).runPath != playerRunPath)
        throw ToolError(player.string() + ": does not look for libraries in " + playerRunPath +
                        ", so a release could not find the ones it carries");
    return player.string();
}

// A scratch folder, removed with everything in it however the release ends.
struct ScratchFolder {
    fs::path path;
    ScratchFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "zfproj-release-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw ToolError("cannot make a scratch folder in " + fs::temp_directory_path().string());
        path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// The font families the project's text is drawn with: every string of its nodes that names a
// family this machine has (the text operators' fontName).
std::map<std::string, std::vector<std::string>> fontsOf(const doc::Document& document)
{
    std::set<std::string> strings;
    const auto visit = [&](const doc::Node& node, int) {
        for (const doc::Field& field : node.fields)
            if (!field.text.empty())
                strings.insert(field.text);
    };
    doc::forEachNode(document.graph, visit);
    if (document.loadingScreen)
        doc::forEachNode(*document.loadingScreen, visit);
    return fontFilesOfFamilies(strings);
}

// The run: to where the project ends, or the music when it is shorter; the sections of the
// music's clock that start within it.
void measureRun(const OpenedProject& opened, const std::string& musicPath, ReleaseFacts& facts)
{
    ProjectLoader loader(opened.blob, DemoSettings{});
    loader.read();
    const double projectEnd = loader.project().context->endMilliseconds() / 1000.0;
    double musicEnd = 0;
    try {
        const std::unique_ptr<AudioStream> music = AudioStream::open(musicPath, AudioStream::Clock::Virtual);
        musicEnd = music->bytesToSeconds(music->length());
    } catch (const AudioError& e) {
        throw ToolError(e.what());
    }
    facts.endsWithMusic = musicEnd < projectEnd;
    facts.lengthSeconds = std::min(projectEnd, musicEnd);
    const TempoMap& tempo = builtinTempoMap();
    for (const TempoMap::Section& s : tempo.sections)
        if (tempo.barStart(s.startBar) < facts.lengthSeconds)
            facts.sections.push_back({s.name, tempo.barStart(s.startBar)});
}

// The music keeps its file name when that is one plain word.
std::string musicNameIn(const std::string& musicPath)
{
    static const std::regex word("[A-Za-z0-9][A-Za-z0-9._+-]{0,99}\\.mp3");
    const std::string name = fs::path(musicPath).filename().string();
    return std::regex_match(name, word) ? name : "music.mp3";
}

std::string launcher(const std::string& name, const std::string& music)
{
    return "#!/bin/sh\n"
           "# Plays " + name + ": ./run [OPTIONS]; ./run --help lists them. Options given here come\n"
           "# after these, so --project and --music given here win.\n"
           "here=$(dirname \"$(readlink -f \"$0\")\")\n"
           "exec \"$here/bin/" + playerName + "\" --project \"$here/" + name + ".blob\" --music \"$here/" + music +
           "\" \"$@\"\n";
}

void copyInto(const std::string& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        throw ToolError(from + ": cannot copy into the release: " + error.message());
}

// Each carried file's package, its licence read once per package.
void addCarried(ReleaseFacts& facts, const std::string& file, const std::string& from, const std::string& why)
{
    const std::string package = debianPackageOf(from);
    facts.carried.push_back({file, package, why});
    const auto known = std::find_if(facts.licences.begin(), facts.licences.end(),
                                    [&](const PackageLicence& l) { return l.package == package; });
    if (known == facts.licences.end())
        facts.licences.push_back(licenceOfPackage(package));
}

// -o NAME.tar.gz, into a folder that exists.
std::string outputArchive(const Arguments& args)
{
    const std::string out = args.value("-o");
    if (out.empty())
        throw UsageError("give the archive with -o NAME.tar.gz");
    const fs::path folder = fs::absolute(out).parent_path();
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw ToolError(out + ": cannot write: there is no folder " + folder.string());
    return out;
}

// --music FILE, else the program's own.
std::string releaseMusic(const Arguments& args)
{
    const std::string music = musicPath(args.value("--music"));
    std::error_code error;
    if (!fs::is_regular_file(music, error))
        throw ToolError(music + ": no such music file" + (args.has("--music") ? "" : " (give --music FILE)"));
    return music;
}

// bin/ the player, lib/ the libraries it needs beyond the base.
void carryPlayer(const std::string& player, const fs::path& folder, ReleaseFacts& facts)
{
    copyInto(player, folder / "bin" / playerName);
    for (const CarriedLibrary& library : librariesToCarry(player)) {
        copyInto(library.path, folder / "lib" / library.soname);
        addCarried(facts, "lib/" + library.soname, library.path, "needed by " + library.neededBy);
    }
}

// share/zentrofalk/fonts/ every face of the families the project's text uses.
void carryFonts(const doc::Document& document, const fs::path& folder, ReleaseFacts& facts)
{
    for (const auto& [family, files] : fontsOf(document))
        for (const std::string& file : files) {
            const std::string name = fs::path(file).filename().string();
            copyInto(file, folder / "share" / "zentrofalk" / "fonts" / name);
            addCarried(facts, "share/zentrofalk/fonts/" + name, file, "the text's font " + family);
        }
}

// The blob, the music and the launcher that plays them.
void writePlayable(const OpenedProject& opened, const std::string& music, const fs::path& folder, ReleaseFacts& facts)
{
    facts.musicFile = musicNameIn(music);
    writeFile((folder / (facts.name + ".blob")).string(), opened.blob);
    copyInto(music, folder / facts.musicFile);
    writeFile((folder / "run").string(), launcher(facts.name, facts.musicFile));
    fs::permissions(folder / "run", fs::perms::owner_exec, fs::perm_options::add);
}

} // namespace

int runRelease(const Arguments& args, Io& io)
{
    const std::string out = outputArchive(args);
    ReleaseFacts facts;
    facts.name = releaseName(args, out);
    facts.version = ZF_VERSION;
    facts.minimumGlibc = gnu_get_libc_version();
    const OpenedProject opened = openProject(args.positional[0]);
    const std::string music = releaseMusic(args);
    measureRun(opened, music, facts);
    const std::string player = playerBesideUs();

    ScratchFolder scratch;
    const fs::path folder = scratch.path / facts.name;
    carryPlayer(player, folder, facts);
    carryFonts(opened.document, folder, facts);
    writePlayable(opened, music, folder, facts);
    writeFile((folder / (facts.name + ".nfo")).string(), releaseNfo(facts));
    writeReproducibleArchive(folder.string(), out);

    io.out << out << ": " << facts.name << "/, " << minutesAndSeconds(facts.lengthSeconds) << ", " << facts.carried.size()
           << " files carried from " << facts.licences.size() << " Debian packages, " << fs::file_size(out) << " bytes\n";
    return 0;
}

} // namespace zf::zfproj

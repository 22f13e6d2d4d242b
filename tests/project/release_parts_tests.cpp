// The parts of zfproj release that decide what a release holds: which libraries are base,
// what the player links, the licences read from copyright files, the NFO. (The whole release,
// unpacked and run, is tests/scripts/release_test.sh.)

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "debian_licences.h"
#include "elf_needed.h"
#include "release_libraries.h"
#include "release_nfo.h"
#include "tool_support.h"

namespace zf::zfproj {
namespace {

bool holds(const std::vector<std::string>& names, const std::string& prefix)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(prefix); });
}

TEST(ReleaseParts, TheBaseIsWhatEveryDesktopHasAndNothingElse)
{
    // A base library belongs to a group, so baseGroupOf gives a non-null pointer for it; null
    // means it is not base. The neighbours matter most: libEGL and libGLX_mesa are base, while
    // libGLU and libepoxy are not.
    const struct {
        const char* soname;
        bool base;
    } cases[] = {
        {"libc.so.6", true},        {"libm.so.6", true},          {"ld-linux-x86-64.so.2", true},
        {"libstdc++.so.6", true},   {"libgcc_s.so.1", true},      {"libGLX_mesa.so.0", true},
        {"libGLdispatch.so.0", true}, {"libEGL.so.1", true},      {"libX11.so.6", true},
        {"libxcb.so.1", true},      {"libwayland-client.so.0", true}, {"libdrm.so.2", true},
        {"libgbm.so.1", true},      {"libasound.so.2", true},     {"libpulse.so.0", true},
        {"libSDL2-2.0.so.0", false}, {"libGLU.so.1", false},      {"libepoxy.so.0", false},
        {"libfontconfig.so.1", false}, {"libexpat.so.1", false},  {"libmpg123.so.0", false},
        {"libtbb.so.12", false},    {"libz.so.1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(baseGroupOf(c.soname) != nullptr, c.base) << c.soname;
}

// The point of the player: it plays without FFmpeg, and finds what a release carries in
// lib/ beside its bin/, for the carried libraries' own needs too (an RPATH, not a RUNPATH).
TEST(ReleaseParts, ThePlayerLinksNoFFmpegAndLooksBesideItself)
{
    const ElfDynamic player = readElfDynamic(ZF_PLAYER);
    EXPECT_TRUE(holds(player.needed, "libSDL2"));
    EXPECT_FALSE(holds(player.needed, "libavcodec") || holds(player.needed, "libavformat") ||
                 holds(player.needed, "libswscale") || holds(player.needed, "libavutil"));
    // The loader replaces $ORIGIN with the directory of the running program, so from bin/ this
    // leads to the lib/ beside it wherever the release is unpacked.
    EXPECT_EQ(player.runPath, "$ORIGIN/../lib");
    const ElfDynamic full = readElfDynamic(ZF_PROGRAM);
    // The full program is the control: its list does hold libavcodec, so the prefix is the right
    // one to look for and its absence from the player means something.
    EXPECT_TRUE(holds(full.needed, "libavcodec"));
    EXPECT_EQ(full.runPath, "");

    // What is carried and what is base must not overlap, or a release would bring its own copy of
    // a library the desktop provides. The path has to name a real file, since a soname alone gives
    // nothing to put in lib/.
    for (const CarriedLibrary& library : librariesToCarry(ZF_PLAYER)) {
        EXPECT_EQ(baseGroupOf(library.soname), nullptr) << library.soname;
        EXPECT_FALSE(library.soname.starts_with("libav")) << library.soname;
        EXPECT_TRUE(std::filesystem::is_regular_file(library.path)) << library.path;
    }
}

// Nor is the sync editor's client, or any socket, in it: the names in the symbol table say
// which code was linked (checked against a name that must be there, and the full program).
TEST(ReleaseParts, ThePlayerCarriesNoNetworkCode)
{
    // A plain byte search through the whole file is enough, because C++ name mangling keeps an
    // identifier spelled out inside its symbol.
    const auto holdsName = [](const char* program, const std::string& name) {
        const std::vector<std::uint8_t> bytes = readFile(program);
        return std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) != bytes.end();
    };
    // A program stripped of its symbols would hold none of these names and pass the two absence
    // checks for the wrong reason; this check fails in that case.
    EXPECT_TRUE(holdsName(ZF_PLAYER, "takeScreenshot"));
    EXPECT_FALSE(holdsName(ZF_PLAYER, "TcpConnection"));
    EXPECT_FALSE(holdsName(ZF_PLAYER, "SyncClient"));
    EXPECT_TRUE(holdsName(ZF_PROGRAM, "TcpConnection"));
}

TEST(ReleaseParts, AFileThatIsNotElfIsRefusedByName)
{
    const std::string dir = testing::TempDir();
    // Four ways of not being a 64-bit ELF file: no magic number, no bytes at all, an
    // identification cut at 7 of its 16 bytes, and a class byte of 1, which means 32-bit. The
    // literals are split after the first byte because the E of ELF would otherwise be read as one
    // more hex digit.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.so", "just text"},
        {"empty.so", ""},
        {"cut.so", std::string("\x7f" "ELF\x02\x01\x01", 7)},
        {"elf32.so", std::string("\x7f" "ELF\x01\x01\x01", 7) + std::string(60, '\0')},
    };
    for (const auto& c : cases) {
        const std::string path = dir + c.name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read back.
        std::ofstream(path, std::ios::binary) << c.bytes;
        try {
            readElfDynamic(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const ToolError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(ReleaseParts, LicenceNamesAreTheCopyrightFilesFieldsEachOnce)
{
    // Four License fields but two names: the repeated zlib/libpng is listed once, at its first
    // place, the spaces after GPL-3 are cut off, and a choice joined by "or" stays one entry.
    const std::string copyright = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n"
                                  "Files: *\nCopyright: 1997 Someone\nLicense: zlib/libpng\n\n"
                                  "Files: src/hid/*\nLicense: BSD-3-clause or GPL-3  \n\n"
                                  "Files: debian/*\nLicense: zlib/libpng\n\n"
                                  "License: zlib/libpng\n This software is provided 'as-is'\n";
    EXPECT_EQ(licenceNames(copyright), (std::vector<std::string>{"zlib/libpng", "BSD-3-clause or GPL-3"}));
    // Free text without a License field gives an empty list, not an error.
    EXPECT_TRUE(licenceNames("Copyright 1990 Someone. Anything goes.\n").empty());
}

TEST(ReleaseParts, AFileNoPackageInstalledHasNoLicenceToShow)
{
    const std::string path = testing::TempDir() + "mine.so";
    std::ofstream(path) << "ours";
    EXPECT_THROW(debianPackageOf(path), ToolError);
    // This holds on a Debian system with that font package installed, so the test depends on the
    // machine it runs on.
    EXPECT_EQ(debianPackageOf("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"), "fonts-liberation2");
}

TEST(ReleaseParts, TheNfoSaysWhatTheReleaseIsAndHolds)
{
    ReleaseFacts facts;
    facts.name = "mydemo";
    facts.version = "1.0.0";
    // 161.4 s is 2 minutes and 41.4 s, shown as 2:41.4; the drop at 92.16 s is rounded to tenths
    // and reads 1:32.2.
    facts.lengthSeconds = 161.4;
    facts.musicFile = "zu_lamo.mp3";
    facts.sections = {{"intro", 0.0}, {"drop", 92.16}};
    facts.minimumGlibc = "2.36";
    facts.carried = {{"  lib/libSDL2-2.0.so.0\n      from Debian's libsdl2-2.0-0, needed by zentrofalk-player\n", "libsdl2-2.0-0", "needed by zentrofalk-player"}};
    facts.licences = {{"libsdl2-2.0-0", "/usr/share/doc/libsdl2-2.0-0/copyright", "SDL'S OWN WORDS\n", {"zlib/libpng"}}};
    const std::string nfo = releaseNfo(facts);
    for (const char* line : {"mydemo\n======\n", "Length    2:41.4 (161.400 s, to where the project ends)\n",
                             "  0:00.0   intro\n", "  1:32.2   drop\n", "  ./run --screenshot 10 shot.png\n      the frame at 10 s",
                             "GNU C library 2.36 or newer", "  lib/libSDL2-2.0.so.0\n      from Debian's libsdl2-2.0-0, needed by zentrofalk-player\n", "libsdl2-2.0-0: zlib/libpng\n",
                             "SDL'S OWN WORDS\n", "Permission is hereby granted, free of charge"})
        EXPECT_NE(nfo.find(line), std::string::npos) << line;
}

TEST(ReleaseParts, LengthsReadAsMinutesSecondsAndTenths)
{
    // Rounding to tenths has to come before the split into minutes: 59.96 s becomes 60.0 and so
    // 1:00.0, where splitting first would give 0:60.0. Minutes do not run over into hours, so
    // 3600.04 s reads 60:00.0.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0:00.0"}, {161.4, "2:41.4"}, {59.96, "1:00.0"}, {3600.04, "60:00.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(minutesAndSeconds(c.seconds), c.text) << c.seconds;
}

} // namespace
} // namespace zf::zfproj

#pragma once
// NAME.nfo: the plain text a release carries beside its launcher: what it is, how long it
// runs and its sections, how to run it, what it needs, its licence and the licences of
// everything it carries.

#include <string>
#include <vector>

#include "debian_licences.h"

namespace zf::zfproj {

struct ReleaseFacts {
    std::string name;
    std::string version;     // zentrofalk's
    double lengthSeconds = 0;
    bool endsWithMusic = false; // the music ends before the project does
    std::string musicFile;   // its name in the release
    struct Section {
        std::string name;
        double startSeconds = 0;
    };
    std::vector<Section> sections; // those starting within the run
    std::string minimumGlibc;
    struct Carried {
        std::string file;     // as the release holds it: lib/libSDL2-2.0.so.0
        std::string package;  // the Debian package it came from
        std::string why;      // "needed by zentrofalk-player"
    };
    std::vector<Carried> carried;
    std::vector<PackageLicence> licences; // one per package of the carried files
};

// The NFO's text, lines of at most 80 columns apart from the quoted copyright files.
std::string releaseNfo(const ReleaseFacts& facts);

// "2:41.4"
std::string minutesAndSeconds(double seconds);

} // namespace zf::zfproj

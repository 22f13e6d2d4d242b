#pragma once
// A folder as a reproducible .tar.gz: the same files give the same bytes, whoever makes it
// and whenever. Names sorted, every time zero, owner and group 0 by number, modes 0755 for
// folders and programs and 0644 for the rest; gzip without a file name or time.

#include <string>

namespace zf::zfproj {

// Archives `folder` (its last name becomes the archive's top folder) into `out`, written
// beside it first and renamed over it, so `out` is whole or untouched.
void writeReproducibleArchive(const std::string& folder, const std::string& out);

} // namespace zf::zfproj

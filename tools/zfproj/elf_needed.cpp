/*
 * Reads an ELF file whole into memory and walks from its header to the program headers, then to
 * the dynamic entries and finally to the strings those entries name. Structures are read through
 * readAt and names through stringAt, which check the offset against the file's size, so a bad
 * offset ends in a ToolError rather than a read past the buffer.
 */
#include "elf_needed.h"

#include <elf.h>

#include <cstring>

#include "tool_support.h"

namespace zf::zfproj {

namespace {

template <typename T>
T readAt(const std::vector<std::uint8_t>& bytes, std::uint64_t offset, const std::string& path)
{
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        throw ToolError(path + ": a truncated ELF file");
    T value;
    // Copied out because the offset need not be aligned for T.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The file offset of a virtual address, through the loadable segment that maps it.
std::uint64_t fileOffset(const std::vector<Elf64_Phdr>& segments, std::uint64_t address, const std::string& path)
{
    // A segment at address 0x2000 stored from offset 0x1000 puts address 0x2010 at 0x1010. Only
    // the bytes present in the file count, hence p_filesz.
    for (const Elf64_Phdr& s : segments)
        if (s.p_type == PT_LOAD && address >= s.p_vaddr && address - s.p_vaddr < s.p_filesz)
            return s.p_offset + (address - s.p_vaddr);
    throw ToolError(path + ": the dynamic section points outside the file");
}

std::string stringAt(const std::vector<std::uint8_t>& bytes, std::uint64_t offset, const std::string& path)
{
    if (offset >= bytes.size())
        throw ToolError(path + ": a name outside the file");
    const auto* start = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(start, strnlen(start, bytes.size() - offset));
}

} // namespace

ElfDynamic readElfDynamic(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = readFile(path);
    const auto header = readAt<Elf64_Ehdr>(bytes, 0, path);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB)
        throw ToolError(path + ": not a 64-bit little-endian ELF file");
    std::vector<Elf64_Phdr> segments;
    for (std::uint64_t i = 0; i < header.e_phnum; ++i)
        segments.push_back(readAt<Elf64_Phdr>(bytes, header.e_phoff + i * header.e_phentsize, path));

    std::vector<Elf64_Dyn> entries;
    for (const Elf64_Phdr& s : segments)
        if (s.p_type == PT_DYNAMIC)
            for (std::uint64_t at = s.p_offset; at + sizeof(Elf64_Dyn) <= s.p_offset + s.p_filesz; at += sizeof(Elf64_Dyn)) {
                entries.push_back(readAt<Elf64_Dyn>(bytes, at, path));
                if (entries.back().d_tag == DT_NULL)
                    break;
            }
    // DT_STRTAB holds a virtual address, whereas the name entries hold offsets into that table. It
    // gets a pass of its own because it may come after them.
    std::uint64_t strings = 0;
    for (const Elf64_Dyn& e : entries)
        if (e.d_tag == DT_STRTAB)
            strings = fileOffset(segments, e.d_un.d_ptr, path);

    ElfDynamic dynamic;
    std::string runPath;
    for (const Elf64_Dyn& e : entries) {
        if (e.d_tag == DT_NEEDED)
            dynamic.needed.push_back(stringAt(bytes, strings + e.d_un.d_val, path));
        else if (e.d_tag == DT_RPATH)
            dynamic.runPath = stringAt(bytes, strings + e.d_un.d_val, path);
        else if (e.d_tag == DT_RUNPATH)
            runPath = stringAt(bytes, strings + e.d_un.d_val, path);
    }
    // DT_RUNPATH serves only when no DT_RPATH text was found, whichever entry came first.
    if (dynamic.runPath.empty())
        dynamic.runPath = runPath;
    return dynamic;
}

} // namespace zf::zfproj

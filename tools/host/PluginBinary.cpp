/*
 * Decides from a file's first bytes and header tables whether this build can load it as a plug-in,
 * and writes a readable reason when it cannot. checkPluginBinary comes first: it rules out missing
 * paths and folders, reads the first 64 bytes and hands ELF and MZ files to checkElf or checkPe,
 * while other kinds only get a message. Those two first compare kind and processor with kPlatform,
 * then work out in needed the furthest byte the headers refer to and compare it with the file
 * size. Each failing path sets error and returns false; on success error is left alone.
 */
#include "tools/host/PluginBinary.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace gorak::host {

namespace {

/// The kind of file a platform loads, and the processor this build runs on.
struct Platform {
    const char* system;  // "Linux" or "Windows"
    // Picks the kind that passes: when true, checkPe turns down DLLs, and when false, checkElf
    // turns down ELF files, both before any processor is compared.
    bool loadsElf;
    // Zero means the processor of this build is not in the lists below, and then the processor
    // comparison is skipped instead of failing for every file.
    unsigned elfMachine;
    unsigned peMachine;
    // Pointer width of this build, 64 or 32. checkElf compares it with the class of the file;
    // checkPe only uses it in its message.
    int bits;
    const char* processor;
    const char* libraryEnding;
};

// Machine numbers as the ELF header stores them. ARM and RISC-V have no build branch below; they
// are here so that a message can name the processor of a foreign file.
constexpr unsigned kElfX86 = 3, kElfArm = 40, kElfX86_64 = 62, kElfAarch64 = 183, kElfRiscV = 243;
constexpr unsigned kPeX86 = 0x14C, kPeArm = 0x1C4, kPeX86_64 = 0x8664, kPeArm64 = 0xAA64;

#if defined(__x86_64__) || defined(_M_X64)
constexpr unsigned kThisElfMachine = kElfX86_64, kThisPeMachine = kPeX86_64;
constexpr const char* kThisProcessor = "x86-64";
#elif defined(__i386__) || defined(_M_IX86)
constexpr unsigned kThisElfMachine = kElfX86, kThisPeMachine = kPeX86;
constexpr const char* kThisProcessor = "x86";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr unsigned kThisElfMachine = kElfAarch64, kThisPeMachine = kPeArm64;
constexpr const char* kThisProcessor = "ARM64";
#else
constexpr unsigned kThisElfMachine = 0, kThisPeMachine = 0;  // not checked
constexpr const char* kThisProcessor = "this processor";
#endif

#if defined(_WIN32)
constexpr Platform kPlatform = {"Windows", false, kThisElfMachine, kThisPeMachine,
                                static_cast<int>(sizeof(void*) * 8), kThisProcessor, ".dll"};
#else
constexpr Platform kPlatform = {"Linux", true, kThisElfMachine, kThisPeMachine,
                                static_cast<int>(sizeof(void*) * 8), kThisProcessor, ".so"};
#endif

// Null for a machine number that is not listed, which the caller must replace before building a
// string from it.
const char* elfProcessor(unsigned machine)
{
    switch (machine) {
    case kElfX86: return "x86";
    case kElfArm: return "ARM";
    case kElfX86_64: return "x86-64";
    case kElfAarch64: return "ARM64";
    case kElfRiscV: return "RISC-V";
    default: return nullptr;
    }
}

const char* peProcessor(unsigned machine)
{
    switch (machine) {
    case kPeX86: return "x86";
    case kPeArm: return "ARM";
    case kPeX86_64: return "x86-64";
    case kPeArm64: return "ARM64";
    default: return nullptr;
    }
}

/// The file's name without its folder and ending, with the ending this platform loads.
std::string nativeName(const std::string& path)
{
    // Both separators are searched on every platform, so a Windows path given on Linux is cut
    // correctly too: "plugs\Foo.dll" becomes "Foo.so".
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot in first place is part of the name, not an ending, so ".dll" becomes ".dll.so" here
    // instead of a bare ending.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name + kPlatform.libraryEnding;
}

/// A file opened for reading at any offset, with its size.
class BinaryFile {
public:
    // The open may fail without an exception, so isOpen() must be asked before read(), which uses
    // the handle unchecked.
    explicit BinaryFile(const std::string& path) : file(std::fopen(path.c_str(), "rb")) {}
    ~BinaryFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }
    // The object owns the handle; a copy would close the same FILE twice.
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool isOpen() const { return file != nullptr; }

    /// count bytes from offset; the part past the end of the file reads as missing (false).
    bool read(uint64_t offset, size_t count, std::vector<uint8_t>& bytes)
    {
        // The vector has count bytes even when the read fails, with zeros where nothing was read,
        // so indexing below count stays valid after a false.
        bytes.assign(count, 0);
#if defined(_WIN32)
        if (_fseeki64(file, static_cast<long long>(offset), SEEK_SET) != 0)
            return false;
#else
        if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
            return false;
#endif
        return std::fread(bytes.data(), 1, count, file) == count;
    }

private:
    std::FILE* file;
};

// Builds the number from its last byte down, so the result does not depend on the byte order of
// this machine. The bytes 4C 01 give 0x01, then 0x014C. The caller must make sure that offset +
// count lies inside the vector.
uint64_t little(const std::vector<uint8_t>& bytes, size_t offset, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<size_t>(i)];
    return value;
}

std::string truncated(const std::string& path, const char* kind, uint64_t needed, uint64_t size)
{
    return path + ": a truncated " + kind + " file: its headers point at " + std::to_string(needed)
           + " bytes, the file holds " + std::to_string(size) + " (a copy or a download cut short?)";
}

// Needs start to be 64 bytes long, padded with zeros for a shorter file, because the fields are
// read before size is compared with the header length.
bool checkElf(const std::string& path, BinaryFile& file, uint64_t size, const std::vector<uint8_t>& start,
              std::string& error)
{
    // Byte 4 is the ELF class, 1 for 32-bit and 2 for 64-bit; other values give 0, which is
    // refused below.
    const int bits = start[4] == 2 ? 64 : start[4] == 1 ? 32 : 0;
    const bool littleEndian = start[5] == 1;
    const unsigned type = static_cast<unsigned>(little(start, 16, 2));
    const unsigned machine = static_cast<unsigned>(little(start, 18, 2));
    // In a big-endian file the two machine bytes are swapped and little() would give a wrong
    // number, so no name is looked up for it.
    const char* processor = littleEndian ? elfProcessor(machine) : nullptr;
    const std::string what = std::string(processor != nullptr ? processor : "another processor");
    if (!kPlatform.loadsElf) {
        error = path + ": a Linux shared library (ELF, " + what + "), which " + kPlatform.system + " cannot load; on "
                + kPlatform.system + " load " + nativeName(path);
        return false;
    }
    // An unknown class or big-endian order is refused even on a build whose own processor is
    // unknown; only the comparison of machine and width depends on elfMachine.
    if (bits == 0 || !littleEndian || (kPlatform.elfMachine != 0 && (machine != kPlatform.elfMachine || bits != kPlatform.bits))) {
        error = path + ": an ELF file for " + (bits != 0 ? std::to_string(bits) + "-bit " : std::string()) + what
                + "; this gorak-host runs on " + std::to_string(kPlatform.bits) + "-bit " + kPlatform.processor
                + " and loads plug-ins built for it";
        return false;
    }
    // ELF type 1 is a relocatable object and type 2 a program linked to a fixed address; a shared
    // library has type 3.
    if (type == 1 || type == 2) {
        error = path + (type == 1 ? ": an ELF object file, not a linked shared library"
                                  : ": an ELF program, not a shared library (a plug-in is a .so)");
        return false;
    }
    // From here on the class decides the layout: 64-bit files have 8-byte offsets and therefore
    // other field positions than 32-bit files.
    const bool wide = bits == 64;
    const uint64_t headerSize = wide ? 64 : 52;
    if (size < headerSize) {
        error = truncated(path, "ELF", headerSize, size);
        return false;
    }
    const uint64_t programOffset = little(start, wide ? 32 : 28, wide ? 8 : 4);
    const uint64_t sectionOffset = little(start, wide ? 40 : 32, wide ? 8 : 4);
    const uint64_t programEntrySize = little(start, wide ? 54 : 42, 2);
    const uint64_t programCount = little(start, wide ? 56 : 44, 2);
    const uint64_t sectionEntrySize = little(start, wide ? 58 : 46, 2);
    const uint64_t sectionCount = little(start, wide ? 60 : 48, 2);
    // Grows to the largest end offset found. With 30 section entries of 64 bytes at offset 10000
    // it becomes 11920, so a file of 8000 bytes is reported as truncated.
    uint64_t needed = headerSize;
    needed = std::max(needed, programOffset + programCount * programEntrySize);
    if (sectionOffset != 0)
        needed = std::max(needed, sectionOffset + sectionCount * sectionEntrySize);
    std::vector<uint8_t> table;
    // Tables that already end past the file are a truncation by themselves, so they are neither
    // allocated nor read.
    if (needed <= size && programCount > 0) {
        if (!file.read(programOffset, static_cast<size_t>(programCount * programEntrySize), table)) {
            error = truncated(path, "ELF", needed, size);
            return false;
        }
        for (uint64_t i = 0; i < programCount; ++i) {
            const size_t entry = static_cast<size_t>(i * programEntrySize);
            // The last field used ends at byte 40 of a 64-bit entry or byte 20 of a 32-bit one. An
            // entry size smaller than that would lead past the table, so the loop stops.
            if (entry + (wide ? 40 : 20) > table.size())
                break;
            // Offset and length of the segment in the file, which is what the loader maps. An
            // offset of 8192 with 1536 bytes needs a file of 9728 bytes.
            const uint64_t offset = little(table, entry + (wide ? 8 : 4), wide ? 8 : 4);
            const uint64_t fileSize = little(table, entry + (wide ? 32 : 16), wide ? 8 : 4);
            needed = std::max(needed, offset + fileSize);
        }
    }
    if (needed > size) {
        error = truncated(path, "ELF", needed, size);
        return false;
    }
    return true;
}

bool checkPe(const std::string& path, BinaryFile& file, uint64_t size, const std::vector<uint8_t>& start,
             std::string& error)
{
    // The four bytes at 0x3C hold the offset of the PE header and end at byte 64, which is why the
    // caller insists on 64 whole bytes first.
    const uint64_t peOffset = little(start, 0x3C, 4);
    std::vector<uint8_t> coff;
    // The 24 bytes are the 4-byte signature and the 20-byte COFF header, so the offsets into coff
    // below count from the signature.
    if (!file.read(peOffset, 24, coff) || std::memcmp(coff.data(), "PE\0\0", 4) != 0) {
        error = size < peOffset + 24 ? truncated(path, "Windows (PE)", peOffset + 24, size)
                                     : path + ": an old DOS or Windows program (MZ without a PE header), not a plug-in";
        return false;
    }
    const unsigned machine = static_cast<unsigned>(little(coff, 4, 2));
    const uint64_t sectionCount = little(coff, 6, 2);
    const uint64_t symbolOffset = little(coff, 12, 4);
    const uint64_t symbolCount = little(coff, 16, 4);
    const uint64_t optionalSize = little(coff, 20, 2);
    // 0x2000 is the DLL bit of the COFF characteristics.
    const bool isDll = (little(coff, 22, 2) & 0x2000) != 0;
    const char* processor = peProcessor(machine);
    const std::string what = processor != nullptr ? processor : "another processor";
    const int bits = machine == kPeX86_64 || machine == kPeArm64 ? 64 : 32;
    // Comes before the platform test, so that an .exe given on Linux is called a program instead
    // of a DLL with a Linux counterpart.
    if (!isDll) {
        error = path + ": a Windows program (.exe, " + what + "), not a DLL";
        return false;
    }
    if (kPlatform.loadsElf) {
        error = path + ": a Windows DLL (" + what + "), which " + kPlatform.system + " cannot load; on "
                + kPlatform.system + " load " + nativeName(path) + " (or run gorak-host.exe under Wine)";
        return false;
    }
    if (kPlatform.peMachine != 0 && machine != kPlatform.peMachine) {
        error = path + ": a " + std::to_string(bits) + "-bit Windows DLL (" + what + "); this gorak-host.exe is "
                + std::to_string(kPlatform.bits) + "-bit (" + kPlatform.processor + ") and loads only "
                + std::to_string(kPlatform.bits) + "-bit DLLs: use the " + std::to_string(bits) + "-bit gorak-host.exe";
        return false;
    }
    // The section table follows the optional header, whose size varies. With the PE header at 128
    // and 240 optional bytes it starts at 392, and five sections of 40 bytes end at 592.
    const uint64_t tableOffset = peOffset + 24 + optionalSize;
    uint64_t needed = tableOffset + sectionCount * 40;
    // An offset of zero means there is no COFF symbol table; otherwise each symbol takes 18 bytes.
    if (symbolOffset != 0)
        needed = std::max(needed, symbolOffset + symbolCount * 18);
    std::vector<uint8_t> table;
    if (needed <= size && sectionCount > 0 && file.read(tableOffset, static_cast<size_t>(sectionCount * 40), table)) {
        for (uint64_t i = 0; i < sectionCount; ++i) {
            const size_t entry = static_cast<size_t>(i * 40);
            // Bytes 20 and 16 of a section entry are the position and size of its data in the
            // file, not its address and size in memory.
            needed = std::max(needed, little(table, entry + 20, 4) + little(table, entry + 16, 4));
        }
    }
    if (needed > size) {
        error = truncated(path, "Windows DLL", needed, size);
        return false;
    }
    return true;
}

// True when the named file inside the folder can be opened for reading; the caller has already
// found out that the path is a folder.
bool isDirectoryWith(const std::string& folder, const char* name)
{
    std::FILE* file = std::fopen((folder + "/" + name).c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool startsWith(const std::vector<uint8_t>& bytes, const char* text)
{
    const size_t length = std::strlen(text);
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

}  // namespace

bool checkPluginBinary(const std::string& path, std::string& error)
{
#if defined(_WIN32)
    struct _stat64 status {};
    const bool known = _stat64(path.c_str(), &status) == 0;
    const bool directory = known && (status.st_mode & _S_IFDIR) != 0;
#else
    struct stat status {};
    const bool known = stat(path.c_str(), &status) == 0;
    const bool directory = known && S_ISDIR(status.st_mode);
#endif
    if (!known) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // Must come before the open: on Linux fopen can open a folder for reading, and only the later
    // read would fail.
    if (directory) {
        if (isDirectoryWith(path, "manifest.ttl"))
            error = path + ": an LV2 bundle (a folder), which gorak-lv2-host plays; gorak-host loads a VST 2 plug-in file";
        else
            error = path + ": a folder, not a plug-in file";
        return false;
    }
    BinaryFile file(path);
    if (!file.isOpen()) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    const auto size = static_cast<uint64_t>(status.st_size);
    std::vector<uint8_t> start;
    // False for a file shorter than 64 bytes, which is not an error yet: a short MIDI or text file
    // should still be named for what it is.
    const bool whole = file.read(0, 64, start);
    // Cuts off the zero padding so that signatures are compared with real bytes only.
    start.resize(static_cast<size_t>(std::min<uint64_t>(size, 64)));
    // The literal is split because a hex escape takes all hex digits that follow, and the E would
    // become part of it.
    if (startsWith(start, "\x7f" "ELF")) {
        // Restores the 64 bytes checkElf relies on, with zeros past the end of a short file.
        start.resize(64, 0);
        return checkElf(path, file, size, start, error);
    }
    if (startsWith(start, "MZ")) {
        if (!whole) {
            error = truncated(path, "Windows (PE)", 64, size);
            return false;
        }
        return checkPe(path, file, size, start, error);
    }
    // From here the file is refused whatever it is, and the tests only choose the message. An
    // empty file matches no signature and would otherwise get the general last one.
    if (size == 0)
        error = path + ": an empty file, not a plug-in";
    else if (startsWith(start, "MThd"))
        error = path + ": a standard MIDI file, not a plug-in (give it with --midi)";
    else if (startsWith(start, "RIFF") || startsWith(start, "RF64"))
        error = path + ": a WAV file, not a plug-in";
    else if (startsWith(start, "\xcf\xfa\xed\xfe") || startsWith(start, "\xce\xfa\xed\xfe")
             || startsWith(start, "\xca\xfe\xba\xbe"))
        error = path + ": a macOS binary (Mach-O), which " + kPlatform.system + " cannot load";
    else
        error = path + ": not a plug-in library (neither a Linux shared library nor a Windows DLL)";
    return false;
}

}  // namespace gorak::host

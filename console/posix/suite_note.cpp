#include "console/posix/suite_note.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace console {

namespace {

constexpr char noteName[] = "fortune-suite";
constexpr std::uint32_t noteType = 1;

// The note as the linker puts it in the program's PT_NOTE segment.
struct SuiteNote {
    std::uint32_t nameSize = sizeof noteName;
    std::uint32_t descriptionSize = 4;
    std::uint32_t type = noteType;
    char name[(sizeof noteName + 3) / 4 * 4] = "fortune-suite";
    std::uint32_t description = 1;  // the hand-over's version
};

[[gnu::used, gnu::section(".note.fortune-suite"), gnu::aligned(4)]] const SuiteNote suiteNote{};

bool readAt(int fd, void* into, std::size_t length, off_t offset) {
    return pread(fd, into, length, offset) == static_cast<ssize_t>(length);
}

// The notes of one segment: true when the suite's is among them.
bool hasSuiteNote(const std::vector<unsigned char>& notes) {
    std::size_t at = 0;
    while (at + 12 <= notes.size()) {
        std::uint32_t nameSize, descriptionSize, type;
        std::memcpy(&nameSize, &notes[at], 4);
        std::memcpy(&descriptionSize, &notes[at + 4], 4);
        std::memcpy(&type, &notes[at + 8], 4);
        const std::size_t name = at + 12;
        const std::size_t description = name + (nameSize + 3u) / 4 * 4;
        const std::size_t next = description + (descriptionSize + 3u) / 4 * 4;
        if (next > notes.size() || next <= at) return false;
        if (type == noteType && nameSize == sizeof noteName && std::memcmp(&notes[name], noteName, sizeof noteName) == 0)
            return true;
        at = next;
    }
    return false;
}

}  // namespace

bool isSuiteProgram(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bool found = false;
    Elf64_Ehdr header;
    if (readAt(fd, &header, sizeof header, 0) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
        header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_phentsize == sizeof(Elf64_Phdr) && header.e_phnum < 64) {
        for (int i = 0; i < header.e_phnum && !found; ++i) {
            Elf64_Phdr segment;
            if (!readAt(fd, &segment, sizeof segment, static_cast<off_t>(header.e_phoff + i * sizeof segment))) break;
            if (segment.p_type != PT_NOTE || segment.p_filesz > 65536) continue;
            std::vector<unsigned char> notes(segment.p_filesz);
            if (readAt(fd, notes.data(), notes.size(), static_cast<off_t>(segment.p_offset))) found = hasSuiteNote(notes);
        }
    }
    close(fd);
    return found;
}

}  // namespace console

#include "console/windows/hand_over.h"

#include <cerrno>
#include <charconv>

namespace console::windows {

namespace {

bool parseNumber(std::string_view text, std::uint64_t& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::string formatSessionLink(SessionLink link) {
    return std::to_string(link.anchorProcess) + ":" + std::to_string(link.channel);
}

std::optional<SessionLink> parseSessionLink(std::string_view value) {
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    SessionLink link;
    if (!parseNumber(value.substr(0, colon), link.anchorProcess) || !parseNumber(value.substr(colon + 1), link.channel))
        return std::nullopt;
    if (link.anchorProcess == 0 || link.channel == 0) return std::nullopt;
    return link;
}

HandOverWay handOverWay(const std::optional<SessionLink>& link) {
    return link ? HandOverWay::passToAnchor : HandOverWay::startAndWait;
}

std::string programFile(std::string_view name) {
    std::string file = ".\\";
    for (char c : name) file += c == '/' ? '\\' : c;
    const std::size_t base = file.find_last_of('\\') + 1;
    if (file.find('.', base) == std::string::npos) file += ".exe";
    return file;
}

int errnoOfStartError(std::uint32_t windowsError) {
    switch (windowsError) {
    case 2:    // ERROR_FILE_NOT_FOUND
    case 15:   // ERROR_INVALID_DRIVE
        return ENOENT;
    case 3:    // ERROR_PATH_NOT_FOUND
    case 123:  // ERROR_INVALID_NAME
    case 206:  // ERROR_FILENAME_EXCED_RANGE
        return ENOTDIR;
    case 5:    // ERROR_ACCESS_DENIED
    case 32:   // ERROR_SHARING_VIOLATION
    case 1260: // ERROR_ACCESS_DISABLED_BY_POLICY
        return EACCES;
    case 4:    // ERROR_TOO_MANY_OPEN_FILES
        return EMFILE;
    case 8:    // ERROR_NOT_ENOUGH_MEMORY
    case 14:   // ERROR_OUTOFMEMORY
        return ENOMEM;
    case 19:   // ERROR_WRITE_PROTECT
        return EROFS;
    case 23:   // ERROR_CRC
    case 30:   // ERROR_READ_FAULT
    case 29:   // ERROR_WRITE_FAULT
        return EIO;
    case 20:   // ERROR_BAD_UNIT
    case 31:   // ERROR_GEN_FAILURE
        return ENODEV;
    case 193:  // ERROR_BAD_EXE_FORMAT
    case 216:  // ERROR_EXE_MACHINE_TYPE_MISMATCH
    case 11:   // ERROR_BAD_FORMAT
        return ENOEXEC;
    default:
        return -1;  // another error: the console's catch-all
    }
}

}  // namespace console::windows

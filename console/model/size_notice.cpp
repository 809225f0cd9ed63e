#include "console/model/size_notice.h"

#include <algorithm>
#include <string_view>

#include "console/model/text.h"

namespace console {

namespace {

struct HostWords {
    std::string_view surface;  // what is too small
    std::string_view hint;     // how to make it larger
    std::string_view breakKey;
};

HostWords wordsOf(NoticeHost host) {
    switch (host) {
    case NoticeHost::windowsConsole:
        return {"window", "choose a smaller font or a larger window", "Ctrl+Break or Ctrl+C"};
    case NoticeHost::terminal:
        break;
    }
    return {"terminal", "make the window larger or the font smaller, often Ctrl+minus", "Ctrl+\\ or Ctrl+C"};
}

std::string sizeText(CellSize size) { return std::to_string(size.columns) + " x " + std::to_string(size.rows); }

}  // namespace

std::vector<std::string> sizeNotice(NoticeHost host, CellSize needed, CellSize got) {
    const HostWords words = wordsOf(host);
    const std::string paragraphs[] = {
        "Please enlarge this " + std::string(words.surface) + " to at least " + sizeText(needed) + " (it is " +
            sizeText(got) + "): " + std::string(words.hint) + ".",
        "Keys typed until then are ignored; " + std::string(words.breakKey) + " ends the program.",
    };
    const std::size_t width = static_cast<std::size_t>(std::max(got.columns, 1));
    const std::size_t rows = static_cast<std::size_t>(std::max(got.rows, 1));
    std::vector<std::string> lines;
    for (const std::string& paragraph : paragraphs) {
        const std::string wrapped = wrapAtWords(paragraph, width);
        for (std::size_t at = 0; at < wrapped.size() && lines.size() < rows;) {
            const std::size_t end = wrapped.find('\n', at);
            lines.push_back(wrapped.substr(at, end - at));
            at = end + 1;
        }
    }
    return lines;
}

}  // namespace console

#include "tests/support/reading_file.h"

#include <fstream>
#include <stdexcept>

#include "console/codec/cp437.h"

namespace support {

namespace {

void formatLines(std::string& out, const std::vector<console::ReadingLine>& lines, bool endsWithPrompt) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool prompt = endsWithPrompt && i + 1 == lines.size();
        out += prompt ? "> " : "| ";
        out += readingUtf8(lines[i].text) + "\n";
    }
}

const char* kindName(console::ReadingChange::Kind kind) {
    switch (kind) {
    case console::ReadingChange::Kind::whole: return "whole";
    case console::ReadingChange::Kind::part: return "part";
    case console::ReadingChange::Kind::none: return "none";
    }
    return "?";
}

}  // namespace

std::vector<std::string> expectedReading(const std::string& name, int step) {
    std::ifstream in(std::string(SUITE_SCREENS_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + name);
    std::vector<std::string> lines;
    bool inside = false;
    int at = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("step ")) at = std::stoi(line.substr(5));
        if (line == "reading" || line.starts_with("change ")) inside = line == "reading" && at == step;
        else if (inside && (line.starts_with("| ") || line.starts_with("> "))) lines.push_back(line.substr(2));
    }
    if (lines.empty()) throw std::runtime_error(name + " has no reading of step " + std::to_string(step));
    return lines;
}

std::string readingUtf8(const std::string& text) {
    std::string out;
    console::appendGlyphsUtf8(out, text);
    return out;
}

std::string formatReadings(const std::string& screenFile, const std::vector<StepReading>& steps) {
    std::string out = "# How " + screenFile + " reads, step by step (tests/support/reading_file.h).\n"
                      "# Written by READING_UPDATE=1 build/tests/screen_test: review with git diff.\n";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        out += "step " + std::to_string(i + 1) + "\nreading\n";
        formatLines(out, steps[i].reading.lines, steps[i].reading.endsWithPrompt);
        out += std::string("change ") + kindName(steps[i].change.kind) + "\n";
        // A whole screen's change is its reading, as above.
        if (steps[i].change.kind != console::ReadingChange::Kind::whole)
            formatLines(out, steps[i].change.lines, steps[i].change.endsWithPrompt);
    }
    return out;
}

}  // namespace support

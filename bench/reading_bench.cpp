// The reading of every whole screen of tests/screens/ (console/model/reading.h):
// how long readScreen and readChange take, and how many bytes the reader
// mode writes for the screen (its whole reading in UTF-8, lines ended)
// beside the 2,000 cells the drawn screen holds. Usage: reading_bench [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/model/reading.h"
#include "tests/support/reading_file.h"
#include "tests/support/screen_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The median time of `repeats` calls of `f`, in microseconds.
template <class F>
double medianMicros(int repeats, F f) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + repeats / 2, times.end());
    return times[static_cast<std::size_t>(repeats / 2)];
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(SCREENS_DIR))
        if (entry.path().extension() == ".screen") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::printf("The reading of each whole screen (median of %d runs)\n", repeats);
    std::printf("  %-36s %5s %6s %12s %12s\n", "screen", "lines", "bytes", "readScreen", "readChange");
    double worst = 0;
    for (const fs::path& path : files) {
        const std::string name = path.parent_path().filename().string() + "/" + path.filename().string();
        for (int step = 1;; ++step) {
            console::Screen screen;
            try {
                screen = support::expectedScreen(name, step);
            } catch (const std::exception&) {
                break;
            }
            const console::Reading reading = console::readScreen(screen);
            std::size_t bytes = 0;
            for (const console::ReadingLine& line : reading.lines) bytes += support::readingUtf8(line.text).size() + 1;
            volatile std::size_t sink = 0;
            const double read = medianMicros(repeats, [&] { sink = sink + console::readScreen(screen).lines.size(); });
            const double change = medianMicros(repeats, [&] { sink = sink + console::readChange(console::Screen{}, screen).lines.size(); });
            worst = std::max(worst, read);
            const std::string label = name + (step > 1 ? " step " + std::to_string(step) : "");
            std::printf("  %-36s %5zu %6zu %9.1f us %9.1f us\n", label.c_str(), reading.lines.size(), bytes, read, change);
        }
    }
    std::printf("  slowest readScreen: %.1f us\n", worst);
}

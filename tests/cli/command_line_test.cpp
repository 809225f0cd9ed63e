// The command line of every program of the suite, run as a process: --help
// and --version on standard output with status 0, anything else a one-line
// usage on standard error with status 2, and nothing written to the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "suite/program_list.h"

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Where standard output goes: a pipe the test reads, a full disk, nowhere.
enum class Output { pipe, full, closed };

// Standard input is /dev/null: an answer must not need a terminal.
Result run(const std::string& program, const std::vector<std::string>& arguments, Output output = Output::pipe) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (output == Output::full) dup2(open("/dev/full", O_WRONLY), 1);
        if (output == Output::closed) close(1);
        close(out[0]);
        close(err[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Result r;
    r.err = drain(err[0]);  // small outputs: reading one pipe after the other cannot block
    r.out = drain(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct Program {
    std::string name, path;
    bool handsOver;
    std::vector<std::string> helpMentions;  // what its --help must say
};

// Every program of the suite's list, from the build tree's suite folder,
// whose --help says its words, and the menu, whose --help offers each of
// them by its key.
std::vector<Program> programsOfTheSuite() {
    std::vector<Program> programs;
    const std::filesystem::path folder = std::filesystem::path(FORTUNE_SUITE_PATH).parent_path() / "suite";
    std::vector<std::string> menuMentions = {"Q or Escape", "\n  any other key    ignored\n"};
    std::string keys, names;
    for (const suite::ProgramInfo& info : suite::suitePrograms) {
        programs.push_back({std::string(info.name), (folder / info.name).string(), info.handsOverToMenu,
                            {std::string(info.summary), std::string(info.keys)}});
        keys += std::string(keys.empty() ? "" : " / ") + std::to_string(programs.size());
        names += std::string(names.empty() ? "" : " / ") + std::string(info.name);
        menuMentions.push_back(std::string(info.name));
    }
    menuMentions.push_back("\n  " + keys + std::string(17 - keys.size(), ' ') + "start " + names + "\n");
    programs.push_back({"fortune-suite", FORTUNE_SUITE_PATH, false, menuMentions});
    return programs;
}

const std::vector<Program> programs = programsOfTheSuite();

TEST(CommandLine, HelpOnStandardOutput) {
    for (const Program& p : programs) {
        const Result r = run(p.path, {"--help"});
        EXPECT_EQ(r.status, 0) << p.name;
        EXPECT_EQ(r.err, "") << p.name;
        EXPECT_EQ(r.out.rfind("Usage: " + p.name + " [--reader | --help | --version]\n", 0), 0u) << r.out;
        for (const std::string& common : std::vector<std::string>{"Ctrl+\\", "80 columns and 25 rows", "COLORTERM", p.name + "(6)",
                                                                  "Reader mode (--reader, or FORTUNE_SUITE_READER=1", "TERM=dumb",
                                                                  "Exit status:\n  0  ", "\n  1  a run-time error", "\n  2  a bad argument"})
            EXPECT_NE(r.out.find(common), std::string::npos) << p.name << ": " << common;
        for (const std::string& mention : p.helpMentions)
            EXPECT_NE(r.out.find(mention), std::string::npos) << p.name << ": " << mention;
        EXPECT_EQ(r.out.find("./TELVA.EXE") != std::string::npos, p.handsOver) << p.name;
        // The sound and its library, for the one program that plays it.
        EXPECT_EQ(r.out.find("\nSound:\n") != std::string::npos, p.name == "mindcards") << p.name;
        EXPECT_EQ(r.out.find("\x1b"), std::string::npos) << p.name;  // plain text, no terminal sequences
    }
}

TEST(CommandLine, VersionOnStandardOutput) {
    for (const Program& p : programs) {
        const Result r = run(p.path, {"--version"});
        EXPECT_EQ(r.status, 0) << p.name;
        EXPECT_EQ(r.err, "") << p.name;
        const std::string suite = p.name == "fortune-suite" ? "" : " (fortune-suite)";
        EXPECT_EQ(r.out, p.name + suite + " " SUITE_VERSION "\n");
    }
}

// An answer that cannot be written is a failure, said on standard error:
// a script reading it must not take a part of it, or nothing, for all.
TEST(CommandLine, UnwrittenAnswerIsAWriteError) {
    struct Case {
        const char* argument;
        Output output;
        const char* error;  // the end of the line on standard error
    } cases[] = {
        {"--help", Output::full, "cannot write the help: No space left on device\n"},
        {"--version", Output::full, "cannot write the version: No space left on device\n"},
        {"--help", Output::closed, "cannot write the help: Bad file descriptor\n"},
        {"--version", Output::closed, "cannot write the version: Bad file descriptor\n"},
    };
    for (const Program& p : programs) {
        for (const Case& c : cases) {
            const Result r = run(p.path, {c.argument}, c.output);
            EXPECT_EQ(r.status, 1) << p.name << " " << c.argument;
            EXPECT_EQ(r.err, p.name + ": " + c.error) << p.name;
            EXPECT_EQ(r.out, "") << p.name;
        }
    }
}

TEST(CommandLine, AnyOtherArgumentIsAUsageError) {
    const std::vector<std::vector<std::string>> wrong = {
        {"-h"}, {"--HELP"}, {"--help", "--version"}, {"--version", "x"}, {""}, {"TELVA.EXE"}, {"--help="},
        {"--READER"}, {"--reader", "--reader"}, {"--reader", "x"}, {"--reader=1"},
        {"/?"},  // Windows' help switch; here a path
    };
    for (const Program& p : programs) {
        for (const auto& arguments : wrong) {
            const Result r = run(p.path, arguments);
            EXPECT_EQ(r.status, 2) << p.name << " " << arguments[0];
            EXPECT_EQ(r.out, "") << p.name;
            EXPECT_EQ(r.err, "Usage: " + p.name + " [--reader | --help | --version]\n") << p.name;
        }
    }
}

TEST(CommandLine, WithoutArgumentsTheProgramStarts) {
    // Started with no terminal, each program says so and ends with status 1:
    // it went past the command line to the terminal back end.
    // --reader goes past it too, to the reader mode's back end, which needs
    // a terminal for the keys alone.
    for (const Program& p : programs) {
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"--reader"}}) {
            const Result r = run(p.path, arguments);
            EXPECT_EQ(r.status, 1) << p.name;
            EXPECT_NE(r.err, "") << p.name;
            EXPECT_EQ(r.err.find("Usage:"), std::string::npos) << p.name;
            EXPECT_EQ(r.err.find("reads its keys from a terminal") != std::string::npos, !arguments.empty()) << p.name << r.err;
        }
    }
}

}  // namespace

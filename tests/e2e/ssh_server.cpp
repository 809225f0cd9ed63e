#include "ssh_server.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

constexpr char sshdPath[] = "/usr/sbin/sshd";
constexpr char keygenPath[] = "/usr/bin/ssh-keygen";

bool executable(const char* path) { return access(path, X_OK) == 0; }

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A port on 127.0.0.1 that nobody listens at now.
int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

bool accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

void run(const std::vector<std::string>& command) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO), dup2(null, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + command[0] + " " + command[1]);
}

}  // namespace

pid_t parentOf(pid_t pid) {
    const std::string stat = readAll("/proc/" + std::to_string(pid) + "/stat");
    const auto paren = stat.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream rest(stat.substr(paren + 2));
    std::string state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

namespace {

// Every process and its parent, read once.
std::vector<std::pair<pid_t, pid_t>> processTable() {
    std::vector<std::pair<pid_t, pid_t>> table;
    DIR* proc = opendir("/proc");
    if (!proc) return table;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid > 0) table.emplace_back(pid, parentOf(pid));
    }
    closedir(proc);
    return table;
}

}  // namespace

std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& [pid, ppid] : processTable())
        if (ppid == parent) found.push_back(pid);
    return found;
}

std::string commandName(pid_t pid) {
    std::string name = readAll("/proc/" + std::to_string(pid) + "/comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

namespace {

// The packaged snippet, its user and forced command those given.
std::string loginSettings(const std::string& user, const std::string& forcedCommand) {
    std::istringstream snippet(readAll(SSH_SNIPPET_PATH));
    std::string out, line;
    bool matched = false, forced = false;
    while (std::getline(snippet, line)) {
        const auto start = line.find_first_not_of(" \t");
        const std::string word = start == std::string::npos ? "" : line.substr(start, line.find(' ', start) - start);
        if (word == "Match") {
            line = "Match User " + user;
            matched = true;
        } else if (word == "ForceCommand") {
            line = line.substr(0, start) + "ForceCommand " + forcedCommand;
            forced = true;
        }
        out += line + "\n";
    }
    if (!matched || !forced) throw std::runtime_error(std::string("no Match or ForceCommand line in ") + SSH_SNIPPET_PATH);
    return out;
}

}  // namespace

std::string sshServerUnavailable() {
    if (!executable(sshdPath))
        return std::string(sshdPath) + " is not installed (package openssh-server: scripts/setup.sh --tests installs it)";
    for (const char* client : {sshClientPath, keygenPath})
        if (!executable(client))
            return std::string(client) + " is not installed (package openssh-client: scripts/setup.sh --tests installs it)";
    if (getuid() != 0) return "serving through sshd needs root: sshd gives a session its terminal only as root";
    return "";
}

SshServer::SshServer(const std::string& forcedCommand, int maxStartups) {
    if (const std::string missing = sshServerUnavailable(); !missing.empty()) throw std::runtime_error(missing);
    const passwd* me = getpwuid(getuid());
    if (!me) throw std::runtime_error("who am I?");
    user_ = me->pw_name;
    // sshd's privilege separation needs its empty folder, which its system
    // service makes at boot; a machine without the service has none.
    mkdir("/run/sshd", 0755);
    const std::string& d = dir_.path();
    run({keygenPath, "-q", "-t", "ed25519", "-N", "", "-f", d + "/host_key"});
    run({keygenPath, "-q", "-t", "ed25519", "-N", "", "-f", d + "/client_key"});
    std::ofstream(d + "/authorized_keys") << "command=\"/bin/false\" " << readAll(d + "/client_key.pub");
    // Another process may take the port between its choice and sshd's bind:
    // a few tries.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (start(forcedCommand, maxStartups)) return;
    throw std::runtime_error("sshd did not start: " + log());
}

bool SshServer::start(const std::string& forcedCommand, int maxStartups) {
    const std::string& d = dir_.path();
    port_ = freePort();
    std::ofstream(d + "/sshd_config")
        << "# The tests' own server: loopback only, keys only, nothing of the system's.\n"
        << "Port " << port_ << "\nListenAddress 127.0.0.1\n"
        << "HostKey " << d << "/host_key\nPidFile none\n"
        << "AuthorizedKeysFile " << d << "/authorized_keys\n"
        << "StrictModes no\nUsePAM no\nPasswordAuthentication no\nKbdInteractiveAuthentication no\n"
        << "PubkeyAuthentication yes\nPermitRootLogin forced-commands-only\n"
        << "MaxStartups " << maxStartups << "\nPerSourceMaxStartups none\nUseDNS no\n"
        << "PrintMotd no\nPrintLastLog no\nLogLevel ERROR\n"
        << loginSettings(user_, forcedCommand);
    const std::string logFile = d + "/sshd.log";
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(null, STDIN_FILENO), dup2(log, STDOUT_FILENO), dup2(log, STDERR_FILENO);
        const std::string config = d + "/sshd_config";
        execl(sshdPath, sshdPath, "-D", "-e", "-f", config.c_str(), nullptr);
        _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (accepts(port_)) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return false;
}

SshServer::~SshServer() {
    if (pid_ <= 0) return;
    // The sessions first (each a child of the listener, the program under
    // it), then the listener: nothing of the server outlives the test.
    for (pid_t session : childrenOf(pid_)) kill(session, SIGTERM);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::vector<std::string> SshServer::clientArguments(bool terminal) const {
    return {"-F", "/dev/null", "-i", dir_.path() + "/client_key", "-p", std::to_string(port_),
            "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes", "-o", "StrictHostKeyChecking=no",
            "-o", "UserKnownHostsFile=/dev/null", "-o", "GlobalKnownHostsFile=/dev/null", "-o", "LogLevel=ERROR",
            terminal ? "-tt" : "-T", user_ + "@127.0.0.1"};
}

std::vector<pid_t> SshServer::sessionProcesses() const {
    const auto table = processTable();
    std::vector<pid_t> under{pid_};
    for (std::size_t i = 0; i < under.size(); ++i)
        for (const auto& [pid, ppid] : table)
            if (ppid == under[i]) under.push_back(pid);
    under.erase(under.begin());
    return under;
}

std::vector<pid_t> SshServer::served(const std::string& name) const {
    std::vector<pid_t> found;
    for (pid_t pid : sessionProcesses())
        if (commandName(pid) == name) found.push_back(pid);
    return found;
}

std::string SshServer::log() const { return readAll(dir_.path() + "/sshd.log"); }

}  // namespace e2e

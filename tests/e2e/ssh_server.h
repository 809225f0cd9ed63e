// An sshd of the tests' own (Debian's openssh-server), serving the suite as a
// server's owner would: on 127.0.0.1 at a free port, its configuration, host
// key and authorized keys in a temporary folder, the login's settings those
// of the packaged snippet (packaging/ssh/) with the forced command given.
//
// The login is root, who runs the tests (CI, a fresh Debian root): sshd
// gives a session a terminal only when it runs as root. Root may log in
// only with a forced command (`PermitRootLogin forced-commands-only`), so
// the key is marked with one of its own (/bin/false), which the snippet's
// ForceCommand must override, or nothing runs. Root's login shell is often
// bash, which runs a lone command by exec and so would hide a wrapper; the
// commands given here name /bin/sh themselves where a wrapper is wanted.
//
// Nothing is left behind: the sshd runs in the foreground as a child of the
// test (it dies with the test, PR_SET_PDEATHSIG), and is stopped with its
// sessions at destruction. Its privilege-separation folder (/run/sshd, made
// by the system's own service where there is one) is made where it is
// missing, and left, empty, as the package expects it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "terminal_session.h"

namespace e2e {

// Why this machine cannot serve through an sshd of its own: a missing
// program (with the package to install), or not being root (sshd gives a
// session its terminal only as root: it hands the terminal to the tty
// group); "" when it can.
std::string sshServerUnavailable();

class SshServer {
public:
    // Starts the sshd and waits until it takes connections; throws
    // std::runtime_error with sshd's own words where it cannot start.
    // `maxStartups` is sshd's MaxStartups (connections being logged in at
    // once; more wait or are refused).
    explicit SshServer(const std::string& forcedCommand, int maxStartups = 10);
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // The ssh client's arguments (for /usr/bin/ssh) that log in to this
    // server: with a terminal asked for (-tt) or none (-T).
    std::vector<std::string> clientArguments(bool terminal = true) const;
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // The processes of the server's sessions whose command name is `name`.
    std::vector<pid_t> served(const std::string& name) const;
    // Every process of the server's sessions (sshd's own for each, and what
    // they run), the listener left out.
    std::vector<pid_t> sessionProcesses() const;
    // What sshd has logged so far.
    std::string log() const;

private:
    bool start(const std::string& forcedCommand, int maxStartups);

    TempDirectory dir_;
    std::string user_;
    int port_ = 0;
    pid_t pid_ = -1;
};

inline constexpr char sshClientPath[] = "/usr/bin/ssh";

// The processes whose parent is `parent`; a process's parent; its command
// name (its /proc comm).
std::vector<pid_t> childrenOf(pid_t parent);
pid_t parentOf(pid_t pid);
std::string commandName(pid_t pid);

}  // namespace e2e

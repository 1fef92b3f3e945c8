/*
 * Starts the host as a child process with stdout and stderr sent to files in a fresh temporary
 * directory, waits for it, and reads both files back, so each run yields an exit status and its
 * whole output. The host and plug-ins are looked up in the directory of the running test program.
 * Each platform has its own run: Windows builds one quoted command line for CreateProcessA, POSIX
 * forks and execs an argument vector. ScopedEnvironment and TemporaryDirectory tie an environment
 * variable and a directory to a scope and undo the change in their destructors.
 */
#include "RunPlughost.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kPluginSuffix = ".dll";
constexpr const char* kProgramSuffix = ".exe";

std::filesystem::path ownDirectory() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// The quoting the C runtime's argument parser undoes.
std::string quoted(const std::string& argument) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

HANDLE inheritableFile(const std::string& path) {
    // The handle is inheritable and CreateProcessA is called with inheritance on, so the child can
    // use it as its stdout or stderr; CREATE_ALWAYS empties an earlier file of that name.
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int run(const std::string& program, const std::vector<std::string>& arguments, const std::string& outPath,
        const std::string& errPath) {
    std::string commandLine = quoted(program);
    for (const std::string& argument : arguments) commandLine.append(" ").append(quoted(argument));
    HANDLE out = inheritableFile(outPath);
    HANDLE err = inheritableFile(errPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // The child holds its own inherited copies, so the parent closes its handles whether or not
    // the start succeeded; the files then close when the child ends and can be read and removed.
    CloseHandle(out);
    CloseHandle(err);
    if (!started) throw std::runtime_error("cannot start " + program);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
}
#else
constexpr const char* kPluginSuffix = ".so";
constexpr const char* kProgramSuffix = "";

// /proc/self/exe links to the running test program, so binFile finds the host and plug-ins beside
// it.
std::filesystem::path ownDirectory() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

int run(const std::string& program, const std::vector<std::string>& arguments, const std::string& outPath,
        const std::string& errPath) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers point into the strings of all, which is not changed afterwards and lives
    // until execv; execv needs the closing null pointer.
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot fork");
    // In the child the two files replace stdout and stderr, and stdin is inherited. If execv
    // returns, the program could not be started, and status 127 reaches the parent as the run's
    // code.
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal yields 128 plus the signal number, for example 139 for SIGSEGV
    // (11), as shells report it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

}  // namespace

std::filesystem::path binFile(const std::string& name) { return ownDirectory() / name; }

std::string pluginPath(const std::string& name) { return binFile(name + kPluginSuffix).string(); }

RunResult runPlughost(const std::vector<std::string>& arguments) {
    // capture lives until both files are read, and its destructor then removes them.
    TemporaryDirectory capture;
    const std::string outPath = capture.file("stdout"), errPath = capture.file("stderr");
    RunResult result;
    result.exitCode = run(binFile(std::string("plughost") + kProgramSuffix).string(), arguments, outPath, errPath);
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

namespace {

void setVariable(const std::string& name, const std::optional<std::string>& value) {
#if defined(_WIN32)
    // An empty value removes the variable there.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const std::string& variable, const std::optional<std::string>& value)
    : name(variable) {
    // The old value is copied into previous before setVariable, which may change the storage
    // getenv pointed to. An unset variable leaves previous empty, so the destructor removes the
    // variable again.
    if (const char* old = std::getenv(name.c_str())) previous = old;
    setVariable(name, value);
}

ScopedEnvironment::~ScopedEnvironment() { setVariable(name, previous); }

TemporaryDirectory::TemporaryDirectory() {
    // The process id keeps concurrent test processes apart and the counter keeps one process's
    // directories apart, for example plughost-test-4242-0 then plughost-test-4242-1; remove_all
    // clears anything an earlier process left under the same name.
    static std::atomic<int> counter{0};
#if defined(_WIN32)
    const auto process = static_cast<long>(GetCurrentProcessId());
#else
    const auto process = static_cast<long>(getpid());
#endif
    root = std::filesystem::temp_directory_path() /
           ("plughost-test-" + std::to_string(process) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
}

TemporaryDirectory::~TemporaryDirectory() {
    // The error_code overload keeps a failing removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every \r is dropped, not only one before \n, and a trailing \n adds no empty line: "a\r\nb"
// gives {"a", "b"}, while "a\n\n" gives {"a", ""}.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) out.push_back(line);
    return out;
}

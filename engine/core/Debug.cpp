/*
 * Filters log messages, writes them to stderr and an optional file, and raises the log event. The
 * Log functions and Assert go through Write, which drops filtered messages, captures a call stack
 * for the severe types, writes under a mutex and then calls the listeners. Settings, file and
 * listeners share one LogState.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#ifdef PEGFALL_HAVE_STACKTRACE
#include <boost/stacktrace.hpp>
#endif

namespace engine {

namespace {
struct LogState {
    LogType filter = LogType::Exception;  // keeps everything
    bool echo = true;
    int nextId = 1;
    std::map<int, LogListener> listeners;
    std::ofstream file;
    bool dispatching = false;
};
LogState& state() {
    // Built on first use, so a static object of another file can already log.
    static LogState s;
    return s;
}
// Static initialisation runs on the main thread: the only thread that raises the log event.
const std::thread::id g_mainThread = std::this_thread::get_id();
// Keeps lines that different threads write through Write from mixing.
std::mutex g_outputMutex;
const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Error: return "[error] ";
        case LogType::Assert: return "[assert] ";
        case LogType::Warning: return "[warning] ";
        case LogType::Exception: return "[exception] ";
        case LogType::Log: break;
    }
    return "";
}
// Exceptions always pass the filter; the others pass when they are at least as severe as it.
// A filter of Exception lets everything through.
int Severity(LogType t) {
    switch (t) {
        case LogType::Exception: return 0;
        case LogType::Error: return 0;
        case LogType::Assert: return 1;
        case LogType::Warning: return 2;
        case LogType::Log: return 3;
    }
    return 3;
}
// Exception has severity 0, which as a filter would be the strictest, so it is mapped to 3 here.
int FilterLevel(LogType f) { return f == LogType::Exception ? 3 : Severity(f); }
}  // namespace

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }
void Debug::LogException(std::string_view m) { Write(LogType::Exception, m); }
void Debug::LogAssertion(std::string_view m) { Write(LogType::Assert, m); }

bool Debug::Assert(bool cond, std::string_view message) {
    if (!cond) Write(LogType::Assert, message);
    return cond;
}

void Debug::Write(LogType type, std::string_view message) {
    LogState& s = state();
    // With a Warning filter the level is 2, so Log (3) is dropped and Warning (2) passes.
    if (Severity(type) > FilterLevel(s.filter)) return;
    const bool withStack = type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
    const std::string stack = withStack ? CaptureStackTrace(2) : std::string();
    const std::string text(message);
    {
        // Released before the listeners run: one that logs would otherwise lock the same mutex
        // again on this thread.
        std::lock_guard lock(g_outputMutex);
        if (s.echo) std::cerr << Prefix(type) << text << '\n';
        if (s.file.is_open()) {
            s.file << Prefix(type) << text << '\n';
            // The stack goes to the file and the listeners, not to stderr.
            if (withStack && !stack.empty()) s.file << stack;
            // Flushed for each message, so the last lines before a crash are handed to the system.
            s.file.flush();
        }
    }
    // Lines from other threads are written, but the log event is raised on the main thread only.
    if (std::this_thread::get_id() != g_mainThread) return;
    // A listener that logs must not recurse into itself forever.
    if (s.dispatching) return;
    // While this is set, a message logged by a listener is still written but raises no event.
    s.dispatching = true;
    auto copy = s.listeners;
    for (auto& [id, l] : copy) {
        // Checked against the live list, so a listener removed by an earlier one is skipped; one
        // added now waits for the next message.
        if (s.listeners.count(id)) l(text, stack, type);
    }
    s.dispatching = false;
}

void Debug::SetFilter(LogType filter) { state().filter = filter; }
LogType Debug::Filter() { return state().filter; }
void Debug::SetEchoToStderr(bool echo) { state().echo = echo; }

int Debug::AddListener(LogListener listener) {
    LogState& s = state();
    const int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(int id) { state().listeners.erase(id); }

bool Debug::OpenFile(const std::string& path) {
    LogState& s = state();
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

std::string Debug::CaptureStackTrace(int skipFrames) {
#ifdef PEGFALL_HAVE_STACKTRACE
    std::ostringstream out;
    // Keeps at most 32 frames, after the skipped innermost ones.
    const boost::stacktrace::stacktrace st(static_cast<std::size_t>(skipFrames), 32);
    for (const auto& frame : st) {
        out << frame << '\n';
    }
    return out.str();
#else
    (void)skipFrames;
    return {};
#endif
}

}  // namespace engine

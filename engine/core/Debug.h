#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Kinds of log message, in the order the filter compares them (Error is most severe).
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

/// Receives every message that passes the filter: text, call stack (errors, asserts and
/// exceptions only; empty otherwise) and type.
using LogListener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

/// The engine log. Lines go to stderr and, once OpenFile() was called, to that file too.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message);
    static void LogAssertion(std::string_view message);
    /// Logs an assertion message when cond is false; returns cond.
    static bool Assert(bool cond, std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// Messages less severe than this are dropped (Log keeps everything, Error keeps errors,
    /// asserts and exceptions, as a release build does).
    static void SetFilter(LogType filter);
    static LogType Filter();
    /// When false, lines are not written to stderr (listeners still run). Tests use it to stay quiet.
    static void SetEchoToStderr(bool echo);

    /// The log-message event, raised on the main thread only (a line logged on another thread
    /// is written but reaches no listener). Returns an id for RemoveListener.
    static int AddListener(LogListener listener);
    static void RemoveListener(int id);

    /// Also append every line to this file; empty path closes it.
    static bool OpenFile(const std::string& path);

    /// The current call stack as text (function, file and line where available).
    static std::string CaptureStackTrace(int skipFrames = 1);
};

}  // namespace engine

#pragma once
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct JsonParseResult;

/// The packed resources: files shipped with the build under one root folder (assets/),
/// read by path relative to it. Texts are cached after the first read (LoadText).
class Resources {
public:
    static void SetRoot(const std::string& root);
    static const std::string& Root();
    /// Full file path of a resource path; tries the path as given, then with ".json" and ".txt".
    static std::optional<std::string> Resolve(const std::string& path);
    /// The text of a resource, or nothing when it does not exist.
    static std::optional<std::string> LoadText(const std::string& path);
    /// The parsed JSON of a resource. While SetKeepParsed is on, each file is parsed once and the
    /// document shared by every engine made meanwhile (a batch of runs reads each scene and
    /// template file once), and parsed again when the file changed on disk. nullptr when the
    /// resource does not exist or cannot be read; a parse error comes back as a failed result
    /// that names the file as `sourceName`.
    static std::shared_ptr<const JsonParseResult> LoadJson(const std::string& path, const std::string& sourceName);
    /// Whether LoadJson keeps what it parsed for the next load (off: every load parses the file
    /// again, and a parsed document lives only as long as its users). A batch of runs turns it on;
    /// one game leaves it off, as its scenes are built once and their documents are not wanted
    /// after.
    static void SetKeepParsed(bool keep);
    static void ClearCache();

    /// While one lives, LoadJson keeps what it parses as SetKeepParsed(true) does, and lets go of it
    /// when the last one ends (unless kept anyway): a scene load reads each template file once,
    /// however many of its objects name it.
    class ParseScope {
    public:
        ParseScope();
        ~ParseScope();
        ParseScope(const ParseScope&) = delete;
        ParseScope& operator=(const ParseScope&) = delete;
    };
};

}  // namespace engine

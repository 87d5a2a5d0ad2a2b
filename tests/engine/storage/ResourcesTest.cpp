// Parsed resources: kept between loads only when asked, and parsed again when the file changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/Json.h"
#include "engine/storage/Resources.h"

namespace {

namespace fs = std::filesystem;

// Runs each test against its own temporary resources root. Root and the keep-parsed switch are
// static, so what a test sets would reach the next one; TearDown() puts both back before it
// deletes the folder.
class ParsedResources : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders. An ended run may have left a folder of the same name, hence the removal that
        // follows.
        root = fs::temp_directory_path() / ("pegfall-resources-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // Must be read before SetRoot(), or TearDown() would restore the temporary folder.
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(root.string());
    }
    void TearDown() override {
        engine::Resources::SetKeepParsed(false);
        engine::Resources::SetRoot(previousRoot);
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so the text is in the file
        // before the next load looks at it.
        std::ofstream(root / name, std::ios::binary) << text;
    }

    fs::path root;
    std::string previousRoot;
};

TEST_F(ParsedResources, AreParsedAgainOnEveryLoadUnlessKept) {
    Write("a.json", R"({"n": 1})");
    const auto first = engine::Resources::LoadJson("a", "a.json");
    ASSERT_TRUE(first && first->ok);
    EXPECT_EQ(first->value["n"], 1);
    // first is still held here, so a second parse cannot end up at its address and unequal
    // pointers do mean a new parse.
    EXPECT_NE(engine::Resources::LoadJson("a", "a.json"), first) << "nothing is kept by default";

    engine::Resources::SetKeepParsed(true);
    const auto kept = engine::Resources::LoadJson("a", "a.json");
    EXPECT_EQ(engine::Resources::LoadJson("a", "a.json"), kept) << "kept: one parse for every load";

    engine::Resources::SetKeepParsed(false);
    // kept is held by the test, so this compares against a living document.
    EXPECT_NE(engine::Resources::LoadJson("a", "a.json"), kept) << "turning it off lets go of what was kept";
}

TEST_F(ParsedResources, AKeptFileThatChangedOrBrokeIsReadAgain) {
    engine::Resources::SetKeepParsed(true);
    Write("b.json", R"({"n": 1})");
    ASSERT_EQ(engine::Resources::LoadJson("b", "b.json")->value["n"], 1);
    Write("b.json", R"({"n": 22})");  // another size: seen as changed whatever the clock says
    const auto changed = engine::Resources::LoadJson("b", "b.json");
    ASSERT_TRUE(changed && changed->ok);
    EXPECT_EQ(changed->value["n"], 22);

    Write("b.json", R"({"n": )");
    const auto broken = engine::Resources::LoadJson("b", "b.json");
    // A file that is there but broken gives a result with ok false and an error, while a missing
    // file gives null, as the last check shows. Callers have to test the pointer before they look
    // at ok.
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->ok);
    EXPECT_NE(broken->error.find("b.json"), std::string::npos) << broken->error;

    fs::remove(root / "b.json");
    EXPECT_EQ(engine::Resources::LoadJson("b", "b.json"), nullptr) << "a file gone is not answered from the cache";
}

TEST_F(ParsedResources, AParseScopeKeepsEachDocumentUntilTheLastScopeEnds) {
    Write("t.json", R"({"n": 1})");
    // Declared outside the block so that the test still holds the document after both scopes have
    // ended.
    std::shared_ptr<const engine::JsonParseResult> first;
    {
        const engine::Resources::ParseScope outer;
        first = engine::Resources::LoadJson("t", "t.json");
        ASSERT_TRUE(first && first->ok);
        {
            const engine::Resources::ParseScope inner;
            // Served from what the outer scope already holds: opening a second scope does not
            // start afresh.
            EXPECT_EQ(engine::Resources::LoadJson("t", "t.json"), first);
        }
        EXPECT_EQ(engine::Resources::LoadJson("t", "t.json"), first) << "an inner scope's end keeps the outer's";
        // The text is one character longer, so the change shows in the file size even if the clock
        // has not moved on.
        Write("t.json", R"({"n": 22})");
        const auto changed = engine::Resources::LoadJson("t", "t.json");
        ASSERT_TRUE(changed && changed->ok);
        EXPECT_EQ(changed->value["n"], 22) << "a file changed meanwhile is read again";
    }
    EXPECT_EQ(first->value["n"], 1) << "a document outlives the scope for whoever holds it";
    // Two loads in a row outside any scope must give two documents; after is held, so their
    // addresses cannot coincide.
    const auto after = engine::Resources::LoadJson("t", "t.json");
    EXPECT_NE(engine::Resources::LoadJson("t", "t.json"), after) << "nothing kept once the scopes ended";

    engine::Resources::SetKeepParsed(true);
    std::shared_ptr<const engine::JsonParseResult> kept;
    {
        // Keeping is switched on before this scope opens, and the scope's end must not undo it.
        const engine::Resources::ParseScope scope;
        kept = engine::Resources::LoadJson("t", "t.json");
    }
    EXPECT_EQ(engine::Resources::LoadJson("t", "t.json"), kept) << "the end of a scope leaves what a batch keeps";
}

TEST_F(ParsedResources, ResolveFindsNamesInsideTheRootOnly) {
    Write("a.json", "{}");
    fs::create_directories(root / "sub" / "deeper");
    Write("sub/b.txt", "b");
    Write("sub/deeper/c", "c");
    Write("sub/..dots.json", "{}");
    // The table stores r.c_str() for the absolute path, so r has to live as long as the cases do.
    const std::string r = root.string();
    struct Case {
        const char* path;
        std::string found;  // empty: none
    };
    // A name may leave out its extension: "a" finds a.json and "sub/b" finds b.txt. A ".." part is
    // refused wherever the path would end: "sub/deeper/../../a" leads back to the root's own
    // a.json and still finds nothing.
    const Case cases[] = {
        {"a", r + "/a.json"},
        {"a.json", r + "/a.json"},
        {"sub/b", r + "/sub/b.txt"},
        {"sub/deeper/c", r + "/sub/deeper/c"},
        {"sub/..dots", r + "/sub/..dots.json"},  // a name that begins with two dots is no way up
        {"sub", ""},                              // a folder
        {"", ""},
        {"missing", ""},
        {"..", ""},
        {"../a", ""},
        {"sub/../a", ""},
        {"sub/deeper/../../a", ""},
        {"sub/..", ""},
        {r.c_str(), ""},  // absolute
        {"/a", ""},
    };
    for (const Case& c : cases) {
        const auto got = engine::Resources::Resolve(c.path);
        // value_or("") turns no result into an empty string, so one column can hold both the found
        // paths and the refusals.
        EXPECT_EQ(got.value_or(""), c.found) << c.path;
    }
    // A root given with its trailing slash gives the same paths.
    engine::Resources::SetRoot(r + "/");
    // Simply joining root and name with a slash would give a double one here.
    EXPECT_EQ(engine::Resources::Resolve("sub/b").value_or(""), r + "/sub/b.txt");
}

}  // namespace

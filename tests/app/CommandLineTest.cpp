/*
 * Tries CommandLine::Parse on word lists for plain play, autoplay, check-levels, replay and soak.
 * An accepted list gives a result that tests true and whose fields are then compared; a refused
 * list gives one that tests false and leaves the reason in err. The tests go through the parser
 * alone and start no game, so a changed option name, range or message shows up here without a run.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using pegfall::CommandLine;

TEST(CommandLine, ParsesARunAndAnAutoplay) {
    std::string err;
    auto run = CommandLine::Parse({"--headless", "--seconds", "2.5", "--seed", "7", "--data-dir", "/tmp/x",
                                   "--screenshot", "a.png", "--at", "1"},
                                  err);
    ASSERT_TRUE(run) << err;
    EXPECT_EQ(run->mode, CommandLine::Mode::Play);
    EXPECT_TRUE(run->headless);
    EXPECT_DOUBLE_EQ(*run->seconds, 2.5);
    EXPECT_EQ(run->seed, 7u);
    EXPECT_EQ(run->dataDir, "/tmp/x");
    EXPECT_EQ(run->screenshotFile, "a.png");
    ASSERT_TRUE(run->screenshotAt);
    EXPECT_DOUBLE_EQ(*run->screenshotAt, 1.0);

    // No --headless is given here, yet the result must be headless: autoplay sets it by itself, as
    // check-levels and soak do below. The aim stays as the text typed.
    auto ap = CommandLine::Parse({"autoplay", "--level", "3", "--aim", "angle:-20", "--cpi"}, err);
    ASSERT_TRUE(ap) << err;
    EXPECT_EQ(ap->mode, CommandLine::Mode::Autoplay);
    EXPECT_TRUE(ap->headless);
    EXPECT_EQ(*ap->level, 3);
    EXPECT_EQ(ap->aim, "angle:-20");
    EXPECT_TRUE(ap->cpi);

    auto check = CommandLine::Parse({"check-levels", "--seeds", "2", "--aims", "5", "--jobs", "3", "--out", "t.csv",
                                     "--plot", "p.png", "--assets", "/a"},
                                    err);
    ASSERT_TRUE(check) << err;
    EXPECT_EQ(check->mode, CommandLine::Mode::CheckLevels);
    EXPECT_TRUE(check->headless);
    EXPECT_EQ(check->seeds, 2);
    EXPECT_EQ(check->aims, 5);
    EXPECT_EQ(check->jobs, 3);
    EXPECT_EQ(check->outFile, "t.csv");
    EXPECT_EQ(check->plotFile, "p.png");

    auto replay = CommandLine::Parse({"replay", "run.json", "--assets", "/a"}, err);
    ASSERT_TRUE(replay) << err;
    EXPECT_EQ(replay->mode, CommandLine::Mode::Replay);
    EXPECT_EQ(replay->replayFile, "run.json");

    auto recorded = CommandLine::Parse({"autoplay", "--level", "1", "--record", "r.json"}, err);
    ASSERT_TRUE(recorded) << err;
    EXPECT_EQ(recorded->recordFile, "r.json");
    auto batch = CommandLine::Parse({"autoplay", "--batch", "b.json"}, err);
    ASSERT_TRUE(batch) << err;
    EXPECT_EQ(batch->batchFile, "b.json");
}

TEST(CommandLine, RejectsBadInputWithAReason) {
    // The second member is a piece of the message, not all of it, so the wording around it can
    // change without touching the table.
    const struct {
        std::vector<std::string> args;
        const char* expect;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames takes a whole number"},
        {{"--frames", "-1"}, "--frames takes a whole number"},
        {{"--seconds", "1s"}, "--seconds takes a number"},
        {{"--seed", "x"}, "--seed takes"},
        {{"autoplay", "--level", "-2"}, "--level takes"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"check-levels", "--seeds", "0"}, "--seeds takes a whole number from 1"},
        {{"check-levels", "--jobs", "many"}, "--jobs takes a whole number from 1"},
        {{"check-levels", "--record", "r.json"}, "check-levels plays many"},
        {{"--batch", "b.json"}, "--batch belongs to autoplay"},
        {{"autoplay", "--batch", "b.json", "--record", "r.json"}, "does not go with --batch"},
        {{"replay"}, "replay needs the recorded file"},
        {{"--list-maps"}, "--list-maps belongs to check-levels"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a reason left by the case before cannot satisfy the
        // search.
        std::string err;
        EXPECT_FALSE(CommandLine::Parse(c.args, err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}

TEST(CommandLine, ParsesASoak) {
    std::string err;
    auto soak = CommandLine::Parse({"soak", "--minutes-of-game-time", "2.5", "--aim", "random", "--seed", "4"}, err);
    ASSERT_TRUE(soak) << err;
    EXPECT_EQ(soak->mode, CommandLine::Mode::Soak);
    EXPECT_TRUE(soak->headless);
    EXPECT_DOUBLE_EQ(soak->soakMinutes, 2.5);
    EXPECT_EQ(soak->aim, "random");
    // Without --minutes-of-game-time a soak lasts 60 minutes.
    EXPECT_DOUBLE_EQ(CommandLine::Parse({"soak"}, err)->soakMinutes, 60.0);
    // The last two read as floating-point text but are no usable length: "nan" is not a number,
    // and 1e400 is beyond a double's largest value of about 1.8e308.
    for (const char* bad : {"-1", "ten", "nan", "1e400"}) {
        EXPECT_FALSE(CommandLine::Parse({"soak", "--minutes-of-game-time", bad}, err)) << bad;
        EXPECT_NE(err.find("--minutes-of-game-time takes a number of minutes"), std::string::npos) << err;
    }
}

TEST(CommandLine, ParsesTheMapsOfASoak) {
    std::string err;
    // Each list expands to keys of set name, '#' and index, in the order written. A part without a
    // prefix means the normal set and a range includes both ends, so "0,cpi:0-1" gives normal#0,
    // cpi#0 and cpi#1.
    const struct {
        const char* list;
        std::vector<std::string> keys;
    } good[] = {
        {"3", {"normal#3"}},
        {"0,2", {"normal#0", "normal#2"}},
        {"1-3", {"normal#1", "normal#2", "normal#3"}},
        {"cpi:1", {"cpi#1"}},
        {"0,cpi:0-1", {"normal#0", "cpi#0", "cpi#1"}},
    };
    for (const auto& c : good) {
        auto soak = CommandLine::Parse({"soak", "--maps", c.list}, err);
        ASSERT_TRUE(soak) << c.list << ": " << err;
        EXPECT_EQ(soak->soakMaps, c.keys) << c.list;
    }
    // Covers empty parts, a missing start or end, a range that runs backwards, and numbers too
    // large; 99999999999 does not even fit a 32-bit integer.
    for (const char* bad : {"", ",", "1,", "-1", "3-1", "x", "cpi:", "1-", "99999", "0-99999999999"}) {
        EXPECT_FALSE(CommandLine::Parse({"soak", "--maps", bad}, err)) << bad;
        EXPECT_NE(err.find("--maps takes map indices"), std::string::npos) << err;
    }
    // The same autoplay words without --maps are a valid start, so the refusal can come only from
    // --maps.
    EXPECT_FALSE(CommandLine::Parse({"autoplay", "--level", "1", "--maps", "1"}, err));
    EXPECT_EQ(err, "--maps belongs to soak");
}

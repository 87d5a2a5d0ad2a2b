/*
 * Condenses the results of single runs into one row per map and renders the rows as a text table
 * or CSV; the runs and rows can also turn themselves into JSON. SummariseMap does the judging: it
 * collects counts and shares, then fills the row's problem list. Both text formats print that
 * list, and the caller treats a row with a non-empty one as failed.
 */
#include "app/LevelTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pegfall {

namespace {

// Rounds to a multiple of `unit`, which must not be 0: a third with unit 0.0001 becomes about
// 0.3333.
double Round(double v, double unit) { return std::round(v / unit) * unit; }

}  // namespace

engine::Json LevelRun::ToJson() const {
    engine::Json j;
    j["map"] = map;
    // This is the angle in degrees, not the aim's index.
    j["aim"] = angle;
    j["seed"] = seed;
    j["outcome"] = outcome;
    j["stars"] = stars;
    j["score"] = Round(score, 0.001);
    j["meanBalls"] = Round(meanBalls, 0.001);
    j["peakBalls"] = peakBalls;
    j["framesOverBudget"] = framesOverBudget;
    j["stateHash"] = stateHash;
    if (!error.empty()) j["error"] = error;
    return j;
}

engine::Json MapRow::ToJson() const {
    engine::Json j;
    j["map"] = map;
    j["file"] = file;
    j["cpi"] = cpi;
    j["runs"] = runs;
    j["won"] = Round(wonShare, 0.0001);
    j["oneStar"] = Round(oneStarShare, 0.0001);
    j["twoStars"] = Round(twoStarShare, 0.0001);
    j["threeStars"] = Round(threeStarShare, 0.0001);
    j["meanScore"] = Round(meanScore, 0.001);
    j["meanBalls"] = Round(meanBalls, 0.001);
    j["peakBalls"] = peakBalls;
    j["framesOverBudget"] = framesOverBudget;
    j["stalls"] = stalls;
    j["crashes"] = crashes;
    j["aimsWithThreeStars"] = aimsWithThreeStars;
    j["aimsAlwaysThreeStars"] = aimsAlwaysThreeStars;
    j["bestStarsByAim"] = bestStarsByAim;
    j["problems"] = problems;
    return j;
}

// Uses only the runs whose map index equals `map`. Shares and means are taken over all of these,
// lost and crashed ones included: of 4 runs with wins of 3, 3 and 1 stars, wonShare is 0.75,
// threeStarShare 0.5 and oneStarShare 0.25.
MapRow SummariseMap(int map, const std::string& name, const std::string& file, bool cpi, int aims,
                    const std::vector<LevelRun>& runs) {
    MapRow row;
    row.map = name;
    row.file = file;
    row.cpi = cpi;
    row.aims = aims;
    // A negative count would turn into a huge size in the cast.
    std::vector<int> best(static_cast<std::size_t>(std::max(aims, 0)), 0);
    std::vector<int> perAim(best.size(), 0), threePerAim(best.size(), 0);
    int won = 0, stars[4] = {0, 0, 0, 0};
    double score = 0, balls = 0;
    for (const LevelRun& r : runs) {
        if (r.map != map) continue;
        ++row.runs;
        score += r.score;
        balls += r.meanBalls;
        row.peakBalls = std::max(row.peakBalls, r.peakBalls);
        row.framesOverBudget += r.framesOverBudget;
        if (r.outcome == "timeout") ++row.stalls;
        if (r.outcome == "crash" || r.outcome == "interrupted") ++row.crashes;
        // A run with an aim outside the range still counts in the totals, but must not index the
        // per-aim lists.
        const bool inRange = r.aim >= 0 && r.aim < aims;
        if (inRange) ++perAim[static_cast<std::size_t>(r.aim)];
        // Runs not won stop here, after being counted in perAim, so one loss keeps its aim from
        // being "always three stars".
        if (!r.won()) continue;
        ++won;
        // Keeps the index within stars[4] and the best value to one digit. A win with 0 stars
        // counts in wonShare alone.
        const int s = std::clamp(r.stars, 0, 3);
        ++stars[s];
        if (inRange) {
            best[static_cast<std::size_t>(r.aim)] = std::max(best[static_cast<std::size_t>(r.aim)], s);
            if (s == 3) ++threePerAim[static_cast<std::size_t>(r.aim)];
        }
    }
    if (row.runs > 0) {
        const double n = row.runs;
        row.wonShare = won / n;
        row.oneStarShare = stars[1] / n;
        row.twoStarShare = stars[2] / n;
        row.threeStarShare = stars[3] / n;
        row.meanScore = score / n;
        row.meanBalls = balls / n;
    }
    for (std::size_t a = 0; a < best.size(); ++a) {
        // One character per aim: best results of 3, 0 and 2 give "302".
        row.bestStarsByAim.push_back(static_cast<char>('0' + best[a]));
        if (threePerAim[a] > 0) ++row.aimsWithThreeStars;
        // Without the first test an aim that was never played would count, as 0 equals 0.
        if (perAim[a] > 0 && threePerAim[a] == perAim[a]) ++row.aimsAlwaysThreeStars;
    }
    if (row.runs == 0) row.problems.push_back("no run was played");
    if (row.crashes > 0) row.problems.push_back(std::to_string(row.crashes) + " run(s) crashed");
    if (row.stalls > 0) row.problems.push_back(std::to_string(row.stalls) + " run(s) stalled (no outcome within the time limit)");
    // Together with the next check this bounds the difficulty: some aim must reach three stars,
    // but not every aim on every seed.
    if (row.runs > 0 && row.aimsWithThreeStars == 0) row.problems.push_back("no aim wins three stars");
    if (row.runs > 0 && aims > 0 && row.aimsAlwaysThreeStars == aims) row.problems.push_back("every aim wins three stars");
    return row;
}

std::string FormatTable(const std::vector<MapRow>& rows, const std::string& header) {
    std::string out = header;
    char line[512];
    // The column widths here and in the row format below must match.
    std::snprintf(line, sizeof line, "%-14s %-6s %5s %6s %6s %6s %6s %8s %7s %6s %8s  %-12s %s\n", "map", "set", "runs", "won",
                  "1star", "2star", "3star", "score", "balls", "peak", "overbud", "best/aim", "verdict");
    out += line;
    auto pct = [](double share) {
        char b[16];
        std::snprintf(b, sizeof b, "%.0f%%", share * 100.0);
        return std::string(b);
    };
    for (const MapRow& r : rows) {
        std::string verdict = "ok";
        if (!r.problems.empty()) {
            verdict = "FAIL:";
            for (const std::string& p : r.problems) verdict += " " + p + ";";
            // Drops the last semicolon, leaving "FAIL: a; b".
            verdict.pop_back();
        }
        std::snprintf(line, sizeof line, "%-14s %-6s %5d %6s %6s %6s %6s %8.1f %7.1f %6d %8d  %-12s %s\n", r.map.c_str(),
                      r.cpi ? "cpi" : "normal", r.runs, pct(r.wonShare).c_str(), pct(r.oneStarShare).c_str(),
                      pct(r.twoStarShare).c_str(), pct(r.threeStarShare).c_str(), r.meanScore, r.meanBalls, r.peakBalls,
                      r.framesOverBudget, r.bestStarsByAim.c_str(), verdict.c_str());
        out += line;
    }
    return out;
}

// Shares are written as fractions, 0.75 and not 75%. The format's 16 fields must stay in the order
// of the heading.
std::string FormatCsv(const std::vector<MapRow>& rows) {
    std::string out =
        "map,file,set,runs,won,one_star,two_stars,three_stars,mean_score,mean_balls,peak_balls,frames_over_budget,stalls,"
        "crashes,best_stars_by_aim,problems\n";
    char line[512];
    for (const MapRow& r : rows) {
        std::string problems;
        // The joined text is quoted in the row so that a comma in it would not start a new field.
        for (const std::string& p : r.problems) problems += (problems.empty() ? "" : "; ") + p;
        std::snprintf(line, sizeof line, "%s,%s,%s,%d,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f,%d,%d,%d,%d,%s,\"%s\"\n", r.map.c_str(),
                      r.file.c_str(), r.cpi ? "cpi" : "normal", r.runs, r.wonShare, r.oneStarShare, r.twoStarShare,
                      r.threeStarShare, r.meanScore, r.meanBalls, r.peakBalls, r.framesOverBudget, r.stalls, r.crashes,
                      r.bestStarsByAim.c_str(), problems.c_str());
        out += line;
    }
    return out;
}

}  // namespace pegfall

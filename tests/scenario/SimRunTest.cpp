// `emberclutch sim`: the balance report shows what the game itself recorded, level by level.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "support/ContentFixture.h"
#include "support/RunProgram.h"

namespace {

struct Row {
    int level = 0;
    long long picked = 0, lost = 0, merged = 0, track = 0, flight = 0, total = 0, balance = 0;
};

// The table's level rows (the two heading lines and the totals row are skipped).
std::vector<Row> TableRows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        Row r;
        if (cells >> r.level >> r.picked >> r.lost >> r.merged >> r.track >> r.flight >> r.total >>
            r.balance)
            rows.push_back(r);
    }
    return rows;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(SimRunTest, TheReportShowsTheLevelsTheGameRecorded) {
    ectest::TempFolder dir;
    const auto svg = dir.path() / "report.svg";
    const auto r =
        ectest::RunEmberclutch("sim --levels 3 --seed 5 --trace - --report '" + svg.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // With the trace on stdout the table goes to stderr.
    std::vector<nlohmann::json> recorded;
    std::istringstream trace(r.out);
    for (std::string line; std::getline(trace, line);) {
        const auto rec = nlohmann::json::parse(line);
        if (rec["kind"] == "level") recorded.push_back(rec);
    }
    const std::vector<Row> rows = TableRows(r.err);
    ASSERT_EQ(recorded.size(), 3u) << r.err;
    ASSERT_EQ(rows.size(), 3u) << r.err;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(rows[i].level, recorded[i]["level"].get<int>());
        EXPECT_EQ(rows[i].track, recorded[i]["run"].get<long long>());
        EXPECT_EQ(rows[i].flight, recorded[i]["finish"].get<long long>());
        EXPECT_EQ(rows[i].total, rows[i].track + rows[i].flight);
        EXPECT_EQ(rows[i].merged, recorded[i]["eggsMerged"].get<long long>());
        EXPECT_GE(rows[i].picked, rows[i].merged) << "only eggs that were carried merge";
        // The claimed reward is on the balance (upgrades bought before the run come off it).
        EXPECT_GT(rows[i].balance, 0);
    }
    EXPECT_NE(r.err.find("sim ["), std::string::npos) << "progress is shown";

    const std::string page = ectest::ReadWhole(svg);
    EXPECT_EQ(page.rfind("<svg", 0), 0u);
    EXPECT_NE(page.find("</svg>"), std::string::npos);
    // Two lines of three points: the balance and the dragon level.
    EXPECT_EQ(Count(page, "<polyline"), 2u);
    EXPECT_EQ(Count(page, "<circle"), 6u);
}

TEST(SimRunTest, AReportThatCannotBeWrittenFailsBeforeTheRun) {
    const auto r = ectest::RunEmberclutch("sim --levels 50 --report /nonexistent-dir/report.svg");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("cannot write the report to '/nonexistent-dir/report.svg'"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("sim ["), std::string::npos) << "no level was played";
}

}  // namespace

/*
 * Turns the list of completed levels into two plain-text tables and one SVG page, all returned as
 * strings, with nothing written to disk here. For the charts, SimSvg finds the largest value of a
 * series, NiceStep and AxisTop turn it into a scale, and a Plot maps level index and value to page
 * coordinates. Axis, Polyline and the bars must be given the same axis top, or the marks would not
 * match the labels. An empty list still gives valid output: the divisors never reach zero.
 */
#include "app/SimReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// Palette of the report: the game's warm colours on a light page.
constexpr const char* kInk = "#3b2a20";
constexpr const char* kGrid = "#e8ddd2";
// A series keeps its colour in its line or bars and in its legend mark. The balance and dragon
// colours also tint the value axis each line is read against, as the two share one plot with
// different scales.
constexpr const char* kBalance = "#e8772e";
constexpr const char* kDragon = "#7a4bc2";
constexpr const char* kTrack = "#2a9d8f";
constexpr const char* kFlight = "#e24a33";

constexpr double kWidth = 960;
constexpr double kLeft = 90, kRight = 80;  // room for the axes' labels
// 960 - 90 - 80 leaves 790 units for the level slots.
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kChartHeight = 260;
constexpr double kRowHeight = 20;

// Makes text fit to stand inside SVG markup. It works byte by byte, which leaves UTF-8 intact,
// since the bytes of a multibyte character never equal one of these ASCII signs.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Formats a coordinate or axis value with one decimal, so 129.46 becomes 129.5. A number too long
// for the buffer is cut short, not written past its end.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A round step for about five grid lines up to `max` (1, 2 or 5 times a power of ten).
double NiceStep(double max) {
    // With no positive value there is no logarithm to take; a step of 1 still gives the axis a
    // height.
    if (max <= 0) return 1;
    // For max = 1300, raw is 260 and power 100; 100 and 200 are too small, so the step is 500. For
    // max = 3500, raw is 700, above 5 * 100, so the loop finds nothing and the step is 1000.
    const double raw = max / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

// The axis top: the first multiple of the step at or above max (at least one step).
double AxisTop(double max, double step) {
    // With a step of 500, a max of 1300 gives 1500. The lower bound of one step keeps the top
    // above zero when all values are zero, and Plot::Y divides by it.
    return std::max(step, std::ceil(max / step) * step);
}

std::string Money(int64_t v) {
    // Thousands grouped with thin spaces, as the charts' labels read best.
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    // A comma goes in wherever the digits left are a multiple of three, except before the first
    // digit: 1234567 gets them at i = 1 and i = 4 and reads 1,234,567. The sign is added
    // afterwards, so it does not upset the count.
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Maps data to page coordinates for one chart. `count` must be at least 1, as X divides by it.
// With 10 levels a slot is 79 wide and level index 0 sits at 90 + 39.5 = 129.5.
struct Plot {
    double top;
    size_t count;
    // Centre of level slot i.
    double X(size_t i) const { return kLeft + kPlotWidth * (static_cast<double>(i) + 0.5) / count; }
    // SVG y grows downwards, so axisTop lands on the plot's top edge and 0 on its bottom edge, 260
    // lower.
    double Y(double v, double axisTop) const { return top + kChartHeight * (1 - v / axisTop); }
};

void Text(std::ostringstream& s, double x, double y, const std::string& text,
          const char* anchor = "start", int size = 13, const char* colour = kInk,
          const char* weight = "normal") {
    s << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" font-size=\"" << size
      << "\" text-anchor=\"" << anchor << "\" fill=\"" << colour << "\" font-weight=\"" << weight
      << "\">" << Escape(text) << "</text>\n";
}

// Grid lines and labels of a left (or right) value axis.
void Axis(std::ostringstream& s, const Plot& p, double axisTop, double step, bool right,
          const char* colour, bool money) {
    // Adding the step again and again gathers rounding error; the hundredth of a step of slack
    // keeps the topmost line from being dropped for it.
    for (double v = 0; v <= axisTop + step * 0.01; v += step) {
        const double y = p.Y(v, axisTop);
        // Only the left axis draws grid lines. The right axis has its own step, and a second set
        // of lines would fall between the first.
        if (!right)
            s << "<line x1=\"" << Num(kLeft) << "\" y1=\"" << Num(y) << "\" x2=\""
              << Num(kLeft + kPlotWidth) << "\" y2=\"" << Num(y) << "\" stroke=\"" << kGrid
              << "\"/>\n";
        const std::string label = money ? Money(static_cast<int64_t>(std::llround(v))) : Num(v);
        Text(s, right ? kLeft + kPlotWidth + 8 : kLeft - 8, y + 4, label, right ? "start" : "end",
             12, colour);
    }
}

void LevelLabels(std::ostringstream& s, const Plot& p, const std::vector<SimLevel>& levels) {
    // Rounds up, so 50 levels give 69 / 20 = 3 and 17 labels, while 20 or fewer levels are all
    // labelled.
    const size_t every = std::max<size_t>(1, (levels.size() + 19) / 20);  // at most ~20 labels
    for (size_t i = 0; i < levels.size(); i += every)
        Text(s, p.X(i), p.top + kChartHeight + 18, std::to_string(levels[i].level), "middle", 12);
}

void Polyline(std::ostringstream& s, const Plot& p, const std::vector<double>& values,
              double axisTop, const char* colour) {
    s << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"3\" points=\"";
    for (size_t i = 0; i < values.size(); ++i)
        s << Num(p.X(i)) << "," << Num(p.Y(values[i], axisTop)) << " ";
    s << "\"/>\n";
    // Dots mark the single levels only up to 60 values; beyond that they would crowd into the
    // line.
    if (values.size() <= 60)
        for (size_t i = 0; i < values.size(); ++i)
            s << "<circle cx=\"" << Num(p.X(i)) << "\" cy=\"" << Num(p.Y(values[i], axisTop))
              << "\" r=\"3.5\" fill=\"" << colour << "\"/>\n";
}

void Legend(std::ostringstream& s, double x, double y, const char* colour,
            const std::string& name) {
    s << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y - 10)
      << "\" width=\"14\" height=\"14\" rx=\"3\" fill=\"" << colour << "\"/>\n";
    Text(s, x + 20, y + 2, name, "start", 13);
}

}  // namespace

// Builds the level table with fixed column widths. The two header rows, the level rows and the
// totals row use the same widths, so a change to one format has to be made in all four.
std::string SimTable(const std::vector<SimLevel>& levels) {
    std::ostringstream s;
    char row[256];
    std::snprintf(row, sizeof row, "%5s %7s %6s %6s %8s %8s %8s %10s %7s %7s %7s\n", "level",
                  "picked", "lost", "merged", "track", "flight", "total", "balance", "dragon",
                  "flight", "game");
    s << row;
    std::snprintf(row, sizeof row, "%5s %7s %6s %6s %8s %8s %8s %10s %7s %7s %7s\n", "", "eggs",
                  "eggs", "eggs", "money", "money", "money", "", "level", "s", "s");
    s << row;
    // Gathers only the figures that add up over levels. Balance is a running amount and the
    // dragon's level a state, so their totals cells stay blank, as does the flight time's.
    SimLevel sum;
    for (const SimLevel& l : levels) {
        std::snprintf(row, sizeof row,
                      "%5d %7d %6d %6d %8lld %8lld %8lld %10lld %7.2f %7.1f %7.1f\n", l.level,
                      l.eggsPicked, l.eggsLost, l.eggsMerged, static_cast<long long>(l.trackMoney),
                      static_cast<long long>(l.flightMoney), static_cast<long long>(l.total),
                      static_cast<long long>(l.balance), static_cast<double>(l.dragonLevel),
                      static_cast<double>(l.flightTime), l.gameSeconds);
        s << row;
        sum.eggsPicked += l.eggsPicked;
        sum.eggsLost += l.eggsLost;
        sum.eggsMerged += l.eggsMerged;
        sum.trackMoney += l.trackMoney;
        sum.flightMoney += l.flightMoney;
        sum.total += l.total;
        sum.gameSeconds += l.gameSeconds;
    }
    std::snprintf(row, sizeof row, "%5s %7d %6d %6d %8lld %8lld %8lld %10s %7s %7s %7.1f\n", "all",
                  sum.eggsPicked, sum.eggsLost, sum.eggsMerged,
                  static_cast<long long>(sum.trackMoney), static_cast<long long>(sum.flightMoney),
                  static_cast<long long>(sum.total), "", "", "", sum.gameSeconds);
    s << row;
    return s.str();
}

std::string SimResidentsTable(const std::vector<SimLevel>& levels) {
    std::ostringstream s;
    char row[256];
    std::vector<size_t> shown;
    // Picks levels by their place in the list, while the printed number is the game's own level
    // counter; the two differ when the session began from a save with levels already played.
    for (int level : {1, 10, 100, 500})
        if (static_cast<size_t>(level) <= levels.size())
            shown.push_back(static_cast<size_t>(level) - 1);
    // Adds the last level unless it was just picked: 50 levels show places 1, 10 and 50, and 100
    // levels show 1, 10 and 100 without a repeat.
    if (!levels.empty() && (shown.empty() || shown.back() != levels.size() - 1))
        shown.push_back(levels.size() - 1);
    // One sentence a line ("level 10: ..."), so nothing reads it as a row of the level table.
    for (size_t i : shown) {
        const SimResidents& r = levels[i].residents;
        std::snprintf(row, sizeof row,
                      "level %5d: %6lld objects, %4lld tweens, %3lld sequences, %3lld routines, "
                      "%4lld pooled copies (%lld in use), %.1f MiB resident\n",
                      levels[i].level, static_cast<long long>(r.objects),
                      static_cast<long long>(r.tweens), static_cast<long long>(r.sequences),
                      static_cast<long long>(r.routines), static_cast<long long>(r.pooled),
                      static_cast<long long>(r.pooledInUse),
                      static_cast<double>(r.residentBytes) / (1024.0 * 1024.0));
        s << row;
    }
    return s.str();
}

std::string SimSvg(const std::vector<SimLevel>& levels, const std::string& title) {
    // At least one slot, so an empty list does not divide by zero in Plot::X or in the bar width.
    const size_t n = std::max<size_t>(levels.size(), 1);
    // Two charts of 260 with 110 below each put the table at 860. The page then grows with its
    // rows: 50 levels make it 860 + 20 * 52 + 30 = 1930 high.
    const double tableTop = 120 + 2 * (kChartHeight + 110);
    const double height = tableTop + kRowHeight * (static_cast<double>(levels.size()) + 2) + 30;

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(kWidth) << "\" height=\""
      << Num(height) << "\" viewBox=\"0 0 " << Num(kWidth) << " " << Num(height)
      << "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"#fffaf3\"/>\n";
    Text(s, kLeft, 40, title, "start", 22, kInk, "bold");
    Text(s, kLeft, 64,
         std::to_string(levels.size()) + " levels, played by the autoplay bot, headless", "start",
         13);

    // Balance and dragon level.
    const Plot balance{110, n};
    double maxBalance = 0, maxDragon = 0;
    std::vector<double> balances, dragons;
    for (const SimLevel& l : levels) {
        balances.push_back(static_cast<double>(l.balance));
        dragons.push_back(l.dragonLevel);
        maxBalance = std::max(maxBalance, balances.back());
        maxDragon = std::max(maxDragon, dragons.back());
    }
    // Each series gets its own scale, since a balance in the thousands would press the dragon's
    // level flat on the base line.
    const double balanceStep = NiceStep(maxBalance), dragonStep = NiceStep(maxDragon);
    const double balanceTop = AxisTop(maxBalance, balanceStep);
    const double dragonTop = AxisTop(maxDragon, dragonStep);
    Text(s, kLeft, balance.top - 14, "Balance and dragon level after each level", "start", 15, kInk,
         "bold");
    Axis(s, balance, balanceTop, balanceStep, false, kBalance, true);
    Axis(s, balance, dragonTop, dragonStep, true, kDragon, false);
    LevelLabels(s, balance, levels);
    Polyline(s, balance, balances, balanceTop, kBalance);
    Polyline(s, balance, dragons, dragonTop, kDragon);
    Legend(s, kLeft + 10, balance.top + kChartHeight + 44, kBalance, "balance (coins)");
    Legend(s, kLeft + 200, balance.top + kChartHeight + 44, kDragon, "dragon level");

    // Money from the track beside money from the flight.
    const Plot money{balance.top + kChartHeight + 110, n};
    double maxMoney = 0;
    for (const SimLevel& l : levels)
        maxMoney = std::max(
            {maxMoney, static_cast<double>(l.trackMoney), static_cast<double>(l.flightMoney)});
    const double moneyStep = NiceStep(maxMoney), moneyTop = AxisTop(maxMoney, moneyStep);
    Text(s, kLeft, money.top - 14, "Money per level: track and flight", "start", 15, kInk, "bold");
    Axis(s, money, moneyTop, moneyStep, false, kInk, true);
    LevelLabels(s, money, levels);
    // The two bars take 76% of a slot and leave the rest as a gap: with 50 levels a slot is 15.8
    // wide and a bar about 6.
    const double bar = kPlotWidth / static_cast<double>(n) * 0.38;
    for (size_t i = 0; i < levels.size(); ++i) {
        const double values[2] = {static_cast<double>(levels[i].trackMoney),
                                  static_cast<double>(levels[i].flightMoney)};
        const char* colours[2] = {kTrack, kFlight};
        for (int k = 0; k < 2; ++k) {
            // A negative amount is drawn as an empty bar, because an SVG rectangle may not have a
            // negative height.
            const double y = money.Y(std::max(0.0, values[k]), moneyTop);
            // The track bar ends at the slot's centre and the flight bar starts there, so the pair
            // stands centred over the level's label.
            s << "<rect x=\"" << Num(money.X(i) - bar + k * bar) << "\" y=\"" << Num(y)
              << "\" width=\"" << Num(bar) << "\" height=\"" << Num(money.top + kChartHeight - y)
              << "\" fill=\"" << colours[k] << "\"/>\n";
        }
    }
    Legend(s, kLeft + 10, money.top + kChartHeight + 44, kTrack, "track (eggs at the finish)");
    Legend(s, kLeft + 260, money.top + kChartHeight + 44, kFlight, "flight (burnt scenery)");

    // Eggs per level.
    Text(s, kLeft, tableTop - 14, "Eggs per level", "start", 15, kInk, "bold");
    const double cols[] = {kLeft, kLeft + 110, kLeft + 220, kLeft + 330, kLeft + 460, kLeft + 600};
    const char* heads[] = {"level", "collected", "lost", "merged", "track", "flight"};
    for (int c = 0; c < 6; ++c)
        Text(s, cols[c], tableTop + 14, heads[c], "start", 13, kInk, "bold");
    for (size_t i = 0; i < levels.size(); ++i) {
        const SimLevel& l = levels[i];
        const double y = tableTop + kRowHeight * (static_cast<double>(i) + 1);
        // The shading is drawn before the row's text, since later SVG elements cover earlier ones.
        if (i % 2 == 0)
            s << "<rect x=\"" << Num(kLeft - 6) << "\" y=\"" << Num(y) << "\" width=\""
              << Num(cols[5] + 110 - kLeft) << "\" height=\"" << Num(kRowHeight) << "\" fill=\""
              << kGrid << "\"/>\n";
        const std::string cells[] = {std::to_string(l.level),    std::to_string(l.eggsPicked),
                                     std::to_string(l.eggsLost), std::to_string(l.eggsMerged),
                                     Money(l.trackMoney),        Money(l.flightMoney)};
        for (int c = 0; c < 6; ++c) Text(s, cols[c], y + 14, cells[c], "start", 13);
    }
    s << "</svg>\n";
    return s.str();
}

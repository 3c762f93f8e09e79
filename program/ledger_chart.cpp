// The cash at each day's end drawn as bars against a line for the goal, fitted to the
// terminal, and the same summed up in words.

#include <algorithm>
#include <cmath>

#include "console/colors.h"
#include "console/console.h"
#include "program/ledger.h"
#include "program/table_text.h"

namespace fizz {
namespace {

// A bar's top cell is filled in eighths, from the bottom.
constexpr std::string_view lowerEighths[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};
constexpr std::string_view fullBlock = "█";
constexpr std::string_view upperHalf = "▀";
constexpr std::string_view goalLine = "─";
constexpr std::string_view axis = "│";

// The widest a bar is drawn, however few the days.
constexpr int widestBar = 5;
constexpr int fewestRows = 3;

// One bar: the days it stands for and the cash at the end of the last of them.
struct Bar {
    std::int32_t lastDay;
    double cash;
};

// The rows of the plot, each the range of cash it covers: the rows above zero split the
// cash from 0 up to the highest, the rows below it from the lowest up to 0.
class Scale {
public:
    Scale(double lowest, double highest, int rows) {
        highest_ = std::max(highest, 0.0);
        lowest_ = std::min(lowest, 0.0);
        if (highest_ == lowest_) highest_ = lowest_ + 100;
        rows_ = rows;
        if (lowest_ >= 0) {
            above_ = rows;
        } else if (highest_ <= 0) {
            above_ = 0;
        } else {
            const double share = highest_ / (highest_ - lowest_);
            above_ = std::clamp(static_cast<int>(std::lround(share * rows)), 1, rows - 1);
        }
    }
    int rows() const { return rows_; }
    // Divided first: the highest cash times the rows could pass the range of a double.
    double bottom(int row) const {
        return row < above_ ? highest_ / above_ * (above_ - row - 1) : lowest_ / (rows_ - above_) * (row - above_ + 1);
    }
    double top(int row) const {
        return row < above_ ? highest_ / above_ * (above_ - row) : lowest_ / (rows_ - above_) * (row - above_);
    }
    // The cell of a bar of this cash on this row.
    std::string_view cell(int row, double cash) const {
        const double low = bottom(row);
        const double high = top(row);
        if (row < above_) {
            if (cash <= low) return lowerEighths[0];
            if (cash >= high) return fullBlock;
            double filled = (cash - low) / (high - low);
            if (!(filled >= 0)) filled = 0;  // not a number, where the rows are beyond all measure
            filled = std::min(filled, 1.0);
            return lowerEighths[static_cast<int>(std::lround(filled * 8))];
        }
        if (cash >= high) return lowerEighths[0];
        if (cash <= low) return fullBlock;
        const double filled = (high - cash) / (high - low);
        return filled >= 0.75 ? fullBlock : filled >= 0.25 ? upperHalf : lowerEighths[0];
    }
    // The row a value falls on, the upper one where it lies between two.
    int rowOf(double value) const {
        for (int row = 0; row < rows_; ++row) {
            if (value >= bottom(row)) return row;
        }
        return rows_ - 1;
    }

private:
    double highest_ = 0;
    double lowest_ = 0;
    int rows_ = 0;
    int above_ = 0;
};

std::int32_t barColor(double cash, double goal) {
    if (cash >= goal) return fBRIGHT_GREEN;
    return cash < 0 ? fBRIGHT_RED : fBRIGHT_TEAL;
}

std::string money(double cents) { return (cents < 0 ? "-$" : "$") + dollarsAndCents(std::fabs(cents)); }

// A run of the same colour grows; another colour starts a new one.
void add(StyledLine& line, std::int32_t color, std::string_view text) {
    if (!line.empty() && line.back().color == color) {
        line.back().text += text;
    } else {
        line.push_back({color, std::string(text)});
    }
}

}  // namespace

std::vector<StyledLine> cashChart(const Ledger& ledger, const LedgerLook& look) {
    if (ledger.days.empty()) return {};
    const double goal = ledger.goal * 100;
    const auto dayCount = static_cast<std::int64_t>(ledger.days.size());

    // The labels at the left: the highest cash, the goal, zero, the lowest.
    double highest = goal;
    double lowest = goal;
    for (const LedgerDay& day : ledger.days) {
        highest = std::max(highest, static_cast<double>(day.cash));
        lowest = std::min(lowest, static_cast<double>(day.cash));
    }
    const std::string goalLabel = "goal " + money(goal);
    std::size_t margin = std::max({goalLabel.size(), money(std::max(highest, 0.0)).size(), money(std::min(lowest, 0.0)).size()});
    margin += 1;

    // The plot keeps the terminal's last column free: a character there would wrap.
    const int plotWidth = std::max(look.size.columns - static_cast<int>(margin) - 2, 1);
    const std::int64_t daysEach = (dayCount + plotWidth - 1) / plotWidth;
    std::vector<Bar> bars;
    for (std::int64_t first = 0; first < dayCount; first += daysEach) {
        const LedgerDay& last = ledger.days[static_cast<std::size_t>(std::min(first + daysEach, dayCount) - 1)];
        bars.push_back({last.day, static_cast<double>(last.cash)});
    }
    const int room = plotWidth / static_cast<int>(bars.size());
    const int barWidth = std::clamp(room - 1, 1, widestBar);
    const int gap = room >= 2 ? 1 : 0;

    std::vector<StyledLine> lines;
    const int textWidth = std::max(look.size.columns - 1, 1);
    for (auto& line : wrapWords("Cash at each day's end, against the goal of " + money(goal) + ":", textWidth)) {
        lines.push_back({{fBRIGHT_PURPLE, std::move(line)}});
    }
    if (daysEach > 1) {
        const std::string grouped =
            "Each bar stands for " + std::to_string(daysEach) + " days, and shows the cash at the end of the last of them.";
        for (auto& line : wrapWords(grouped, textWidth)) lines.push_back({{fBRIGHT_WHITE, std::move(line)}});
    }
    const int summaryLines = static_cast<int>(cashSummary(ledger).size());
    // Besides the plot: the blank line and the lines above it, the days under it, the
    // summary, and the shell's prompt.
    const int otherRows = 1 + static_cast<int>(lines.size()) + 1 + summaryLines + 1;
    const Scale scale(lowest, highest, std::max(look.size.rows - otherRows, fewestRows));
    const int goalRow = scale.rowOf(goal);
    const int zeroRow = scale.rowOf(0);

    for (int row = 0; row < scale.rows(); ++row) {
        std::string label;
        if (row == goalRow) {
            label = goalLabel;
        } else if (row == 0) {
            label = money(scale.top(0));
        } else if (row == zeroRow && zeroRow != scale.rows() - 1) {
            label = money(0);
        } else if (row == scale.rows() - 1) {
            label = money(scale.bottom(row));
        }
        StyledLine line;
        const std::size_t padding = margin > label.size() ? margin - label.size() : 0;
        add(line, row == goalRow ? fYELLOW : fBRIGHT_WHITE, std::string(padding, ' ') + label);
        add(line, fBRIGHT_WHITE, axis);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const std::string_view cell = scale.cell(row, bars[i].cash);
            for (int x = 0; x < barWidth; ++x) {
                if (cell == lowerEighths[0] && row == goalRow) {
                    add(line, fYELLOW, goalLine);
                } else {
                    add(line, barColor(bars[i].cash, goal), cell);
                }
            }
            if (i + 1 < bars.size()) {
                for (int x = 0; x < gap; ++x) add(line, fYELLOW, row == goalRow ? goalLine : lowerEighths[0]);
            }
        }
        while (!line.empty() && line.back().text.ends_with(' ')) {
            line.back().text.pop_back();
            if (line.back().text.empty()) line.pop_back();
        }
        lines.push_back(std::move(line));
    }

    // The first and the last day under their bars.
    const std::string first = "day " + std::to_string(ledger.days.front().day);
    const std::string last = "day " + std::to_string(bars.back().lastDay);
    const std::size_t plotted = bars.size() * static_cast<std::size_t>(barWidth + gap) - static_cast<std::size_t>(gap);
    std::string under = std::string(margin + 1, ' ') + first;
    if (bars.size() > 1) {
        const std::size_t lastAt = margin + 1 + std::max(plotted, first.size() + 1 + last.size()) - last.size();
        under += std::string(lastAt - under.size(), ' ') + last;
    }
    lines.push_back({{fBRIGHT_WHITE, under}});
    return lines;
}

std::vector<std::string> cashSummary(const Ledger& ledger) {
    if (ledger.days.empty()) return {"No day has ended yet."};
    // Each day's gain: its cash at the end against the cash it began with.
    const auto gain = [&ledger](std::size_t i) {
        const double before = i == 0 ? ledger.startCash : ledger.days[i - 1].cash;
        return ledger.days[i].cash - before;
    };
    const auto told = [&](std::size_t i) {
        const double change = gain(i);
        return "day " + std::to_string(ledger.days[i].day) + ", the cash " + (change < 0 ? "down " : "up ") +
               money(std::fabs(change)) + " to " + money(ledger.days[i].cash) + ".";
    };
    std::vector<std::string> lines;
    if (ledger.days.size() == 1) {
        lines.push_back("The one day: " + told(0));
    } else {
        std::size_t best = 0;
        std::size_t worst = 0;
        for (std::size_t i = 1; i < ledger.days.size(); ++i) {
            if (gain(i) > gain(best)) best = i;
            if (gain(i) < gain(worst)) worst = i;
        }
        lines.push_back("Best day: " + told(best));
        lines.push_back("Worst day: " + told(worst));
    }
    const double goal = ledger.goal * 100;
    const auto reached =
        std::find_if(ledger.days.begin(), ledger.days.end(), [goal](const LedgerDay& day) { return day.cash >= goal; });
    if (reached == ledger.days.end()) {
        lines.push_back("The cash never reached the goal of " + money(goal) + ".");
    } else {
        lines.push_back("The cash reached the goal of " + money(goal) + " at the end of day " + std::to_string(reached->day) + ".");
    }
    return lines;
}

}  // namespace fizz

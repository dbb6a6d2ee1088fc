#pragma once

// One figure of the benchmark table. Every benchmark program prints its figures this way, one
// line each, and scripts/bench gathers the lines of all of them into one table:
//   FIGURE|figure|value unit|baseline|baseline value|ratio|goal|met
#include <cstdio>

namespace hr::bench {

// `goal` says what is asked ("ratio <= 2", "<= 4 ms") or "-" for a figure without one; `met`
// is only read when there is a goal.
inline void PrintFigure(const char* figure, double value, const char* unit, const char* baseline,
                        double base, const char* goal, bool met) {
    char ratio[32] = "-";
    if (base > 0.0) {
        std::snprintf(ratio, sizeof(ratio), "%.2f", value / base);
    }
    char baseText[48] = "-";
    if (base > 0.0) {
        std::snprintf(baseText, sizeof(baseText), "%.3f %s", base, unit);
    }
    std::printf("FIGURE|%s|%.3f %s|%s|%s|%s|%s|%s\n", figure, value, unit, baseline, baseText,
                ratio, goal, goal[0] == '-' ? "-" : (met ? "met" : "NOT met"));
}

// A figure whose goal is a most for the ratio to its baseline.
inline void PrintRatioFigure(const char* figure, double value, const char* unit,
                             const char* baseline, double base, double maxRatio) {
    char goal[32];
    std::snprintf(goal, sizeof(goal), "ratio <= %.2f", maxRatio);
    PrintFigure(figure, value, unit, baseline, base, goal, base > 0.0 && value / base <= maxRatio);
}

// A figure whose goal is a most for the value itself.
inline void PrintLimitFigure(const char* figure, double value, const char* unit,
                             const char* baseline, double base, double limit) {
    char goal[32];
    std::snprintf(goal, sizeof(goal), "<= %g %s", limit, unit);
    PrintFigure(figure, value, unit, baseline, base, goal, value <= limit);
}

}  // namespace hr::bench

// The figures the benchmarks print: percentiles and means over measured samples.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace virel::bench {

// Nearest-rank percentile; p in [0, 1], 0 for no samples.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

inline double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

template <typename Duration>
double Microseconds(Duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

template <typename Duration>
double Milliseconds(Duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace virel::bench

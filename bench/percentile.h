// The p-th share of a set of timings (0.5 the median, 0.99 the p99, 1.0 the worst), for the plain benchmark
// programs that print their own figures.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

// 0 for an empty set.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

} // namespace bench

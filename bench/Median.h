#pragma once
// The figure every benchmark reports: the median of its rounds.

#include <algorithm>
#include <vector>

// The middle value (the upper of the two middle ones); 0 for no values.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

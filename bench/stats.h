// The median, the one statistic the figures use: it stays put when a noisy neighbour spoils a few runs.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

template <typename T>
T median(std::vector<T> values)
{
    if (values.empty()) throw std::invalid_argument("median of no values");
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    T below = *std::max_element(values.begin(), middle);
    return (below + *middle) / 2;
}

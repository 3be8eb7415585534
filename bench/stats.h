// The median and the quartiles around it: they stay put when a noisy neighbour spoils a few runs.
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

// Where the middle half of the values lies, and its middle.
template <typename T>
struct Spread {
    T lowerQuartile;
    T median;
    T upperQuartile;
};

// The quartiles are the medians of the lower and the upper half, the middle value of an odd count
// in neither; a single value is all three.
template <typename T>
Spread<T> spread(std::vector<T> values)
{
    if (values.empty()) throw std::invalid_argument("spread of no values");
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    if (half == 0) return {values[0], values[0], values[0]};
    const auto lower = std::vector<T>(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
    const auto upper = std::vector<T>(values.end() - static_cast<std::ptrdiff_t>(half), values.end());
    return {median(lower), median(values), median(upper)};
}

// The value that `fraction` of the values are at or below, by the nearest rank: the 95th percentile of
// 200 values is the 190th smallest.
template <typename T>
T percentile(std::vector<T> values, double fraction)
{
    if (values.empty()) throw std::invalid_argument("percentile of no values");
    std::sort(values.begin(), values.end());
    const double rank = fraction * static_cast<double>(values.size());
    std::size_t index = static_cast<std::size_t>(rank);
    if (static_cast<double>(index) < rank) ++index;
    return values[std::max<std::size_t>(index, 1) - 1];
}

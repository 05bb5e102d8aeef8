#pragma once

#include <map>
#include <vector>

// The most frequent step between consecutive values; -1 for fewer than two.
inline long long CommonStep(const std::vector<long long>& values)
{
    std::map<long long, int> steps;
    for (size_t i = 1; i < values.size(); ++i)
        ++steps[values[i] - values[i - 1]];
    long long best = -1;
    int count = 0;
    for (const auto& s : steps)
        if (s.second > count) {
            best = s.first;
            count = s.second;
        }
    return best;
}

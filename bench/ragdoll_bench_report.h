// The reporting of the ragdoll benchmark: timings of one kind (with their median and p95), the record of one
// shot, and what one side of the scene did over a run. Part of ragdoll_bench alone.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace bench::ragdoll {

struct Samples {
    std::vector<double> values;
    double Median() const {
        if (values.empty()) return 0.0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
    double P95() const {
        if (values.empty()) return 0.0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(v.size())));
        return v[std::max<size_t>(rank, 1) - 1];
    }
};

struct Shot {
    int firedStep = 0;
    bool touched = false;
};

inline double Micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct SideReport {
    Samples drive, physics, total;
    int awake = 0, awakeLimp = 0, awakePinned = 0, contacts = 0;
    int counted = 0, touched = 0;
    double headHeightSum = 0.0; // of pinned figures at the end
    int headCount = 0;

    // One timed step: driving from start to driven, simulating from driven to end.
    void AddStep(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point driven,
                 std::chrono::steady_clock::time_point end) {
        drive.values.push_back(Micros(driven - start));
        physics.values.push_back(Micros(end - driven));
        total.values.push_back(Micros(end - start));
    }
    // Counts the shots fired up to lastStep and those of them that touched a figure.
    void CountShots(const std::vector<Shot>& shots, int lastStep) {
        for (const Shot& s : shots) {
            if (s.firedStep > lastStep) continue;
            ++counted;
            if (s.touched) ++touched;
        }
    }
};
} // namespace bench::ragdoll

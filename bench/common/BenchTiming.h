// The benchmark programs of their own (those that Google Benchmark does not run): a figure is the best
// and the median of several runs, wall clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace talonex::bench {

// Best and median milliseconds of `repeat` runs of `run`, `prepare` untimed before each.
inline std::pair<double, double> Time(int repeat, const std::function<void()>& prepare,
                                      const std::function<void()>& run) {
  using TClock = std::chrono::steady_clock;
  std::vector<double> ms;
  for (int i = 0; i < repeat; ++i) {
    prepare();
    TClock::time_point start = TClock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

}  // namespace talonex::bench

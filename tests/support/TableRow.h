// The numbers after `name` on its line of a whitespace-separated table file
// (the panel's button centres and areas, which scripts read too).
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

inline std::vector<int> TableRow(const std::string& path, const std::string& name,
                                 std::size_t count) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string first;
    if (!(fields >> first) || first != name) continue;
    std::vector<int> numbers(count);
    for (int& number : numbers) fields >> number;
    if (fields) return numbers;
  }
  throw std::runtime_error("no row named " + name + " in " + path);
}

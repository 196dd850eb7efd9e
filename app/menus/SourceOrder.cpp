/*
 * Splits the sources by their monitor flag, then sorts both groups by the label shown, leaving the
 * comparison to the caller.
 */
#include "app/menus/SourceOrder.h"

#include <algorithm>

// The result refers into `source` and must not outlive it.
const std::string& SourceLabel(const SourceInfo& source) {
  return source.description.empty() ? source.name : source.description;
}

SourceGroups GroupSources(std::vector<SourceInfo> sources, const LabelOrder& before) {
  SourceGroups groups;
  for (SourceInfo& source : sources) {
    (source.monitor ? groups.monitors : groups.inputs).push_back(std::move(source));
  }
  const auto byLabel = [&](const SourceInfo& a, const SourceInfo& b) {
    return before(SourceLabel(a), SourceLabel(b));
  };
  std::ranges::stable_sort(groups.inputs, byLabel);
  std::ranges::stable_sort(groups.monitors, byLabel);
  return groups;
}

// The order the menu lists the sound sources in: the inputs, then the
// monitors of outputs, each group by what people read, so a long list can
// be scanned. Plain values in, order out; whichever menu shows the sources
// keeps the same order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/wavein/SoundSources.h"

// What people read for a source: its description, or its name when the
// server gives none.
const std::string& SourceLabel(const SourceInfo& source);

struct SourceGroups {
  std::vector<SourceInfo> inputs;
  std::vector<SourceInfo> monitors;
};

// Whether label `a` comes before label `b`, as the user's language sorts.
using LabelOrder = std::function<bool(const std::string& a, const std::string& b)>;

// Splits the server's sources into inputs and monitors, each ordered by its
// label; sources with the same label keep the server's order.
SourceGroups GroupSources(std::vector<SourceInfo> sources, const LabelOrder& before);

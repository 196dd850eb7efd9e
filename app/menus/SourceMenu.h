// The choice of sound source: the screen's menu of the server's sources,
// what choosing one does, and the choice remembered from one run to the
// next.
#pragma once

#include <string>

class QMenu;

// The first entry, the server's default source.
inline constexpr const char* kDefaultSourceEntry = "По умолчанию";

// Fills `menu` with "По умолчанию", then the server's inputs, then the
// monitors of its outputs (SourceOrder.h), parted by separators, the current
// choice checked; choosing an entry chooses its source.
void FillSourceMenu(QMenu& menu);

// Makes `name` (empty: the server's default) device 0's source and
// remembers it. While capturing, the next block reopens the device from
// it; while stopped, the next Start opens it.
void ChooseSource(const std::string& name);

// Takes up the choice remembered by the last run; at window creation, once
// the wave input service exists.
void RestoreSource();

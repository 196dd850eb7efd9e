// The instrument's functions as the user reaches them: the screen's menu
// (the sources, the time base, the trigger and the analyser's settings in
// submenus, beside them the functions), a key for each, and the choices
// remembered from one run to the next with the source.
#pragma once

#include <QKeyCombination>
#include <Qt>
#include <cstdint>
#include <functional>
#include <vector>

class QMenu;

// The entries of the screen's menu.
inline constexpr const char* kSourceSubmenu = "Источник";
inline constexpr const char* kTimeSubmenu = "Развёртка";
inline constexpr const char* kSpanEntry = "Время на экране";
inline constexpr const char* kTriggerSubmenu = "Синхронизация";
inline constexpr const char* kTriggerEntry = "Синхронизация";
inline constexpr const char* kDecibelEntry = "Спектр в дБ";
inline constexpr const char* kPeakHoldEntry = "Удержание пиков";
inline constexpr const char* kPeakResetEntry = "Сбросить пики";
inline constexpr const char* kReadoutsEntry = "Измерения…";
inline constexpr const char* kSaveSamplesEntry = "Сохранить отсчёты";
// The analyser's settings, each a submenu of its choices.
inline constexpr const char* kSpectrumSubmenu = "Спектр";

// Fills `menu` with the source submenu and the functions, each function's
// entry checked while it is on and showing its key.
void FillInstrumentMenu(QMenu& menu);

// Takes up the functions, the time base, the trigger and the analyser's
// settings remembered by the last run; at window creation.
void RestoreFunctions();

// Whether the last run ended with the readouts open.
bool ReadoutsWereOpen();

// The readouts were closed by the user: the next run does not open them.
void ForgetReadouts();

// Sets the trigger level (sample units, held within kTriggerLevelLimit)
// and remembers it.
void ChooseTriggerLevel(std::int32_t level);

// The functions' keys and what each does, for the window to bind. A key
// that steps a setting repeats while held; the others act once per press.
struct FunctionKey {
  QKeyCombination key;
  std::function<void()> action;
  bool repeats = false;
};
std::vector<FunctionKey> FunctionKeys();

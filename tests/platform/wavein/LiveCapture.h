// A device of the PulseAudio wave input service driven as the capture
// cycle drives it, for the live tests of the service.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/wavein/PulseWaveIn.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/MonoFormat.h"

constexpr std::size_t kBlockSamples = 256;
constexpr DWORD kBlockBytes = kBlockSamples * 2;

// One device with one block buffer, requeued on every notification until
// `wanted` blocks have come back, as the capture cycle does.
struct Capture {
  Capture(PulseWaveInService& service, DWORD rateHz) : service(service) {
    const WAVEFORMATEX format = MonoFormat(rateHz);
    opened = service.Open(&handle, 0, &format, &window, 0, CALLBACK_WINDOW);
    window.onMessage = [this](const TMessage& message) { OnMessage(message); };
  }

  void OnMessage(const TMessage& message) {
    if (message.Msg == WIM_LOST && message.WParam == handle) {
      ++losses;
      blocksAtLoss = blocks.size();
      return;
    }
    if (message.Msg != MM_WIM_DATA || message.WParam != handle ||
        message.LParam != reinterpret_cast<std::intptr_t>(&header)) {
      ++strangeMessages;
      return;
    }
    if (header.dwBytesRecorded != kBlockBytes ||
        (header.dwFlags & (WHDR_DONE | WHDR_INQUEUE)) != WHDR_DONE) {
      ++partialBlocks;
    }
    blocks.emplace_back(samples.begin(), samples.end());
    if (onBlock) onBlock();
    samples.fill(0x7A7A);  // a block must overwrite all of it
    if (blocks.size() < wanted) service.AddBuffer(handle, &header, sizeof header);
  }

  bool Begin() {
    return service.PrepareHeader(handle, &header, sizeof header) == MMSYSERR_NOERROR &&
           service.AddBuffer(handle, &header, sizeof header) == MMSYSERR_NOERROR &&
           service.Start(handle) == MMSYSERR_NOERROR;
  }

  // Takes no more blocks, hands the buffer back and closes the device, as
  // the capture device does.
  void End() {
    wanted = 0;
    EXPECT_EQ(service.Reset(handle), MMSYSERR_NOERROR);
    EXPECT_EQ(service.UnprepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
    EXPECT_EQ(service.Close(handle), MMSYSERR_NOERROR);
  }

  bool WaitForBlocks(std::size_t count, std::chrono::milliseconds timeout) {
    wanted = std::max(wanted, count);
    return RunEventsUntil([&] { return blocks.size() >= count; }, timeout);
  }

  PulseWaveInService& service;
  MessageRecorder window;
  HWAVEIN handle = 0;
  MMRESULT opened = MMSYSERR_ERROR;
  std::array<std::int16_t, kBlockSamples> samples{};
  WAVEHDR header{reinterpret_cast<char*>(samples.data()), kBlockBytes, 0, 0, 0, 0, 0, 0};
  std::size_t wanted = 0;
  std::vector<std::vector<std::int16_t>> blocks;
  int strangeMessages = 0;
  int partialBlocks = 0;
  int losses = 0;                 // WIM_LOST notices for this device
  std::size_t blocksAtLoss = 0;   // blocks before the last of them
  std::function<void()> onBlock;  // runs for each block, before it is queued again
};

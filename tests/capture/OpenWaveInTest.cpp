// Opening the capture device: the format and header it sets up, and every
// failure path with its message, what it released and what it left.
#include "tests/capture/CaptureFixture.h"

namespace {

using OpenWaveInTest = CaptureFixture;

// Each slider position picks one rate by index. Each pass opens over the device left by the pass
// before, so from the second position on the test also covers replacing an open device. The byte
// figures follow from one 16-bit channel: 2 bytes a sample, so 44100 samples/s gives 88200
// bytes/s.
TEST_F(OpenWaveInTest, FormatAndHeaderForEveryTimeBase) {
  const std::uint32_t rates[] = {44100, 32000, 22050, 16000, 11025, 8000, 6000};
  for (int position = 0; position < 7; ++position) {
    SCOPED_TRACE(position);
    MainForm->TrackBar2->setValue(position);
    MainForm->OpenWaveIn();
    const WAVEFORMATEX& format = sound.LastFormat();
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nSamplesPerSec, rates[position]);
    EXPECT_EQ(format.nBlockAlign, 2);
    EXPECT_EQ(format.nAvgBytesPerSec, 2 * rates[position]);
    EXPECT_EQ(format.wBitsPerSample, 16);
    EXPECT_EQ(format.cbSize, 0);
    EXPECT_EQ(sound.LastWindow(), static_cast<QObject*>(MainForm));
    EXPECT_EQ(SampleRate, rates[position]);
    EXPECT_EQ(BlockBytes, 512);
    ASSERT_NE(WaveHeader, nullptr);
    EXPECT_EQ(WaveHeader->lpData, reinterpret_cast<char*>(SampleData));
    // 512 bytes hold 256 samples of 16 bits.
    EXPECT_EQ(WaveHeader->dwBufferLength, 512u);
    EXPECT_EQ(WaveHeader->dwLoops, 0u);
    EXPECT_EQ(QueueResult, 0u);
    EXPECT_EQ(sound.OpenDeviceCount(), 1u) << "at most one device is ever open";
    EXPECT_EQ(sound.QueuedCount(WaveIn), 1u);
    EXPECT_FALSE(sound.Started(WaveIn)) << "the caller starts input";
    EXPECT_NE(SpectrumWork, nullptr);
    EXPECT_TRUE(boxes.empty());
  }
}

TEST_F(OpenWaveInTest, FirstOpenAndReopenOrder) {
  MainForm->OpenWaveIn();
  // Before the first open there is nothing to reset, unprepare or close.
  std::vector<std::string> first = sound.Ops();
  // Reset and Close are issued even with no device open, and only UnprepareHeader is left out.
  // PrepareHeader has to come before AddBuffer, because the wave API refuses a header that is not
  // prepared.
  EXPECT_EQ(first, (std::vector<std::string>{"Reset", "Close", "GetNumDevs", "Open",
                                             "PrepareHeader", "AddBuffer"}));
  // The first call is the Reset on a handle that is not open. Its error does not stop the open.
  EXPECT_EQ(sound.Calls()[0].result, MMSYSERR_INVALHANDLE);
  // Clearing the log makes index 0 below the Reset of the second open.
  sound.ClearCalls();
  const HWAVEIN old = WaveIn;
  MainForm->OpenWaveIn();
  // Reset comes before UnprepareHeader because a header still queued in the driver cannot be
  // unprepared.
  EXPECT_EQ(sound.Ops(),
            (std::vector<std::string>{"Reset", "UnprepareHeader", "Close", "GetNumDevs", "Open",
                                      "PrepareHeader", "AddBuffer"}));
  EXPECT_EQ(sound.Calls()[0].handle, old);
  EXPECT_NE(WaveIn, old);
  // The reset handed the old buffer back with its notification.
  HandleMessages();
  // One block for the samples and one for the header. Had the reopen kept the old pair, the count
  // would be 4.
  EXPECT_EQ(globalmemory::LiveBlocks(), 2u);
}

// One fault and the state it must leave. The header has two flags because a failed lock leaves its
// handle held with no pointer, while the sample block's handle and pointer are present or absent
// together.
struct FailureRow {
  const char* name;
  std::function<void(ScriptedWaveIn&)> arrange;
  const char* text;  // null: no message
  const char* caption;
  bool deviceOpen;
  bool sampleBlock;
  bool headerHeld;
  bool headerLocked;
};

// Allocation and lock 1 of an open belong to the sample block, 2 to the header. The check for
// devices comes before either, so that row alone keeps both earlier blocks.
TEST_F(OpenWaveInTest, FailurePaths) {
  const FailureRow rows[] = {
      {"no device", [](ScriptedWaveIn& s) { s.SetDeviceCount(0); }, "No WAVE devices present.",
       "Ошибка", false, true, true, true},
      {"sample block not allocated", [](ScriptedWaveIn&) { globalmemory::FailNthAlloc(1); },
       "Out of memory for the waveform data.", "Error", true, false, true, true},
      {"sample block not locked", [](ScriptedWaveIn&) { globalmemory::FailNthLock(1); }, nullptr,
       nullptr, true, false, true, true},
      {"header block not allocated", [](ScriptedWaveIn&) { globalmemory::FailNthAlloc(2); },
       "Not enough memory for header.", "Error", true, false, false, false},
      {"header block not locked", [](ScriptedWaveIn&) { globalmemory::FailNthLock(2); }, nullptr,
       nullptr, true, false, true, false},
      {"buffer refused", [](ScriptedWaveIn& s) { s.SetAddBufferResult(MMSYSERR_ERROR); },
       "Failed to read block from device.", "Ошибка", false, false, true, true},
      {"format refused", [](ScriptedWaveIn& s) { s.SetOpenResult(WAVERR_BADFORMAT); },
       "Failed to read block from device.", "Ошибка", false, false, true, true},
  };
  // Each pass starts from what the previous failure left, so the good open at its top also tests
  // recovery from that failure.
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A good open first, so each failure has a previous device and blocks.
    sound.SetDeviceCount(1);
    // Scripted results stay in force until set again, so the last row's refusal must be undone
    // here.
    sound.SetOpenResult(MMSYSERR_NOERROR);
    sound.SetAddBufferResult(MMSYSERR_NOERROR);
    MainForm->OpenWaveIn();
    ASSERT_EQ(QueueResult, 0u);
    HandleMessages();
    const HWAVEIN previous = WaveIn;
    const HGLOBAL previousHeader = HeaderHandle;
    boxes.clear();
    EXPECT_EQ(globalmemory::RejectedReleases(), 0u);

    row.arrange(sound);
    MainForm->OpenWaveIn();
    EXPECT_EQ(globalmemory::RejectedReleases(), 0u);
    // Zero disarms the fault, which could otherwise strike the next row's good open.
    globalmemory::FailNthAlloc(0);
    globalmemory::FailNthLock(0);

    if (row.text) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, row.text);
      EXPECT_EQ(boxes[0].caption, row.caption);
      EXPECT_EQ(boxes[0].flags, MB_ICONERROR);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_FALSE(sound.Started(previous));
    // True only for a newly opened device; a previous one left open would not count.
    EXPECT_EQ(sound.OpenHandle() != 0 && sound.OpenHandle() != previous, row.deviceOpen);
    EXPECT_EQ(sound.OpenDeviceCount(), row.deviceOpen ? 1u : 0u);
    EXPECT_EQ(DataHandle != nullptr, row.sampleBlock);
    EXPECT_EQ(SampleData != nullptr, row.sampleBlock);
    EXPECT_EQ(HeaderHandle != nullptr, row.headerHeld);
    EXPECT_EQ(WaveHeader != nullptr, row.headerLocked);
    // The null test comes first, since a string cannot be built from a null pointer.
    if (row.text && std::string(row.text) == "No WAVE devices present.") {
      EXPECT_EQ(HeaderHandle, previousHeader) << "the previous blocks are untouched";
    }
    EXPECT_EQ(sound.OpenHandle() ? sound.QueuedCount(sound.OpenHandle()) : 0u, 0u)
        << "nothing queued";
    EXPECT_NE(SpectrumWork, nullptr) << "the work array is replaced on every path";
    HandleMessages();
  }
  // After every failure a good open still releases exactly what is held.
  sound.SetDeviceCount(1);
  sound.SetOpenResult(MMSYSERR_NOERROR);
  sound.SetAddBufferResult(MMSYSERR_NOERROR);
  MainForm->OpenWaveIn();
  EXPECT_EQ(QueueResult, 0u);
  // The count spans the whole test, so a single block leaked by one of the rows would make it 3.
  EXPECT_EQ(globalmemory::LiveBlocks(), 2u);
  EXPECT_EQ(globalmemory::RejectedReleases(), 0u);
}

TEST_F(OpenWaveInTest, MissingWorkArrayIsReportedAndNeverUsed) {
  // The hook must be in place before the click, because opening the device replaces the work
  // array.
  SetSpectrumWorkFailureHook([] { return true; });
  SpectrumMode = 1;
  MainForm->SpeedButton1Click(MainForm->SpeedButton1);
  EXPECT_EQ(SpectrumWork, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  // Capture still runs; spectrum blocks are skipped rather than drawn from
  // samples, and the buffer goes round again.
  const std::vector<std::int16_t> block(256, 1000);
  ASSERT_TRUE(sound.CompleteBuffer(block));
  HandleMessages();
  EXPECT_EQ(sound.QueuedCount(WaveIn), 1u);
  const QImage& screen = MainForm->Image1->Picture();
  // Column 100 must keep the plain screen colour from row 1 to 175. The assertion stops at the
  // first wrong pixel instead of reporting each one.
  for (int y = 1; y < 176; ++y) ASSERT_EQ(screen.pixel(100, y), qRgb(0, 128, 0)) << y;
}

}  // namespace

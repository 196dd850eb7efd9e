// Save: the file's contents read back by the tests' own bitmap reader, the
// replacement of an earlier file, and failures that must lose nothing.
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/app/BmpFile.h"
#include "tests/app/PanelFixture.h"
#include "tests/support/WithoutDacOverride.h"

namespace {

constexpr char kFile[] = "OscilloScreen.bmp";

// Compares the decoded file with the screen picture pixel for pixel.
testing::AssertionResult SameAsScreen(const Bitmap& file, const QImage& screen) {
  if (file.width != screen.width() || file.height != screen.height()) {
    return testing::AssertionFailure() << "file is " << file.width << "x" << file.height;
  }
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint32_t want = screen.pixel(x, y) & 0xFFFFFFu;
      if (file.At(x, y) != want) {
        return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex
                                           << file.At(x, y) << ", screen has " << want;
      }
    }
  }
  return testing::AssertionSuccess();
}

std::vector<std::string> FilesIn(const QString& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.toStdString())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class ScreenSaveTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    ASSERT_TRUE(dir_.isValid());
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  }
  void TearDown() override {
    QDir::setCurrent(previous_);
    PanelFixture::TearDown();
  }

  std::optional<Bitmap> SaveAndRead() {
    MainForm->SpeedButton5->click();
    std::string why;
    auto bitmap = DecodeBmp(ReadWholeFile(kFile), &why);
    EXPECT_TRUE(bitmap) << why;
    return bitmap;
  }

  QTemporaryDir dir_;
  QString previous_;
};

TEST_F(ScreenSaveTest, WritesTheScreenAndReplacesAnEarlierFile) {
  // Before any block: the screen as the window's creation cleared it.
  const auto first = SaveAndRead();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 256);
  EXPECT_EQ(first->height, 177);
  EXPECT_TRUE(first->bitsPerPixel == 24 || first->bitsPerPixel == 32);
  EXPECT_EQ(first->At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(first->At(255, 176), 0xFFFFFFu);
  EXPECT_EQ(first->At(128, 40), 0x008000u);
  EXPECT_TRUE(SameAsScreen(*first, MainForm->Image1->Picture()));

  ShowSineBlock(3, 12000);
  const auto second = SaveAndRead();
  ASSERT_TRUE(second);
  EXPECT_TRUE(SameAsScreen(*second, MainForm->Image1->Picture()));
  // The trace really is in the file: white pixels inside the frame.
  int trace = 0;
  for (int y = 1; y < 176; ++y) {
    for (int x = 1; x < 255; ++x) trace += second->At(x, y) == 0xFFFFFFu;
  }
  EXPECT_GT(trace, 256);
  EXPECT_NE(first->pixels, second->pixels);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{kFile});
}

// Caps the size of any file this process writes; a write past it fails with
// EFBIG instead of raising SIGXFSZ, which is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ok_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = ok_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    if (ok_) setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
  bool ok_ = false;
};

// A failed save names the whole path and the real reason under the
// application title, leaves the earlier file byte for byte, leaves no
// partial file behind, and the program goes on.
TEST_F(ScreenSaveTest, AFailedSaveKeepsTheEarlierFileWhole) {
  MainForm->SpeedButton5->click();
  const std::vector<std::uint8_t> earlier = ReadWholeFile(kFile);
  ASSERT_GT(earlier.size(), 256u * 177u * 3u);
  ShowSineBlock(2, 20000);  // the screen now differs from the file

  const QString folder = QFileInfo(dir_.path()).canonicalFilePath();
  const QString path = folder + QStringLiteral("/OscilloScreen.bmp");
  const QString gone = folder + QStringLiteral("/gone");
  auto because = [&](int error) {
    return QStringLiteral("Cannot save \"%1\": %2.")
        .arg(path, QString::fromUtf8(std::strerror(error)));
  };
  const struct {
    const char* what;
    std::function<void()> saveWithFault;  // clicks Save with the fault in place, then ends it
    QString text;
  } failures[] = {
      {"folder that cannot be written",
       [&] {
         ASSERT_EQ(chmod(".", 0555), 0);
         {
           WithoutDacOverride unprivileged;
           ASSERT_TRUE(unprivileged.Ok());
           MainForm->SpeedButton5->click();
         }
         ASSERT_EQ(chmod(".", 0755), 0);
       },
       because(EACCES)},
      {"write cut short",
       [&] {
         FileSizeLimit limit(4096);
         ASSERT_TRUE(limit.Ok());
         MainForm->SpeedButton5->click();
       },
       because(EFBIG)},
      // The system says "Operation not permitted" and has no path for the
      // folder any more; the box says what happened, and where.
      {"working folder deleted",
       [&] {
         ASSERT_TRUE(QDir().mkdir(gone));
         ASSERT_TRUE(QDir::setCurrent(gone));
         ASSERT_TRUE(QDir().rmdir(gone));
         MainForm->SpeedButton5->click();
         ASSERT_EQ(chdir(folder.toLocal8Bit().constData()), 0);
       },
       QStringLiteral("Cannot save \"OscilloScreen.bmp\": the folder \"%1\" no longer exists.")
           .arg(gone)},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.what);
    boxes.clear();
    failure.saveWithFault();
    ASSERT_EQ(QDir::currentPath(), folder);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Ombrel");
    EXPECT_EQ(boxes[0].flags, MB_ICONERROR);
    EXPECT_EQ(boxes[0].text.toStdString(), failure.text.toStdString());
    EXPECT_EQ(ReadWholeFile(kFile), earlier);
    EXPECT_EQ(FilesIn(dir_.path()), std::vector<std::string>{kFile});
  }

  // The program goes on: the next save succeeds with the current screen.
  boxes.clear();
  const auto after = SaveAndRead();
  ASSERT_TRUE(after);
  EXPECT_TRUE(SameAsScreen(*after, MainForm->Image1->Picture()));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace

// The application object: title, help file, creation of the main window,
// the message loop and modal message boxes.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <new>

class QWidget;

inline constexpr std::uint32_t MB_OK = 0x00;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;

class TApplication {
 public:
  using MessageBoxHook =
      std::function<int(const QString& text, const QString& caption, std::uint32_t flags)>;

  void Initialize();
  QString Title;
  QString HelpFile;

  // Stores the window's address in `variable` before constructing it, so the
  // window's creation handler can already reach it there. The first window
  // created becomes the main window.
  template <class Form>
  void CreateForm(Form*& variable) {
    void* storage = ::operator new(sizeof(Form));
    variable = static_cast<Form*>(storage);
    new (storage) Form(nullptr);
    if (!mainWindow_) mainWindow_ = variable;
  }

  // Shows the main window and runs the message loop until it closes.
  int Run();

  // A modal box with the text, the caption, one OK button and the icon the
  // flags name. Messages, device notifications among them, go on being
  // delivered while it is up.
  int MessageBox(const QString& text, const QString& caption, std::uint32_t flags);

  // Tests answer message boxes through this instead of showing them.
  void SetMessageBoxHook(MessageBoxHook hook) { messageBoxHook_ = std::move(hook); }

  QWidget* MainWindow() const { return mainWindow_; }

 private:
  QWidget* mainWindow_ = nullptr;
  MessageBoxHook messageBoxHook_;
};

extern TApplication* Application;

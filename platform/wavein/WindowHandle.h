// A window that can receive posted notifications. Only the window thread
// ever dereferences it.
#pragma once

class QObject;
using HWND = QObject*;

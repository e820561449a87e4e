// A stand-in for the trace viewer's main window, made by a test on its own
// thread: a hidden top-level window (or a message-only one) with a title and
// window user data of the test's choice. Its window procedure records every
// WM_COPYDATA that reaches it and answers with a chosen value. SendMessageW
// from the same thread calls the procedure directly, so no message loop is
// needed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct CopyDataReceived {
  WPARAM wParam;
  ULONG_PTR dwData;
  DWORD cbData;
  const void* lpData;
  std::vector<uint8_t> bytes;  // the cbData bytes at lpData, copied on arrival
};

class CTestViewerWindow {
 public:
  enum Kind { kTopLevel, kMessageOnly };

  CTestViewerWindow(const wchar_t* title, LONG userData, Kind kind = kTopLevel) {
    RegisterOnce();
    m_hWindow = ::CreateWindowExW(0, kClassName, title, WS_OVERLAPPED, 0, 0, 100, 100,
                                  kind == kMessageOnly ? HWND_MESSAGE : nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
    if (m_hWindow == nullptr) return;
    ::SetWindowLongPtrW(m_hWindow, 0, reinterpret_cast<LONG_PTR>(this));
    ::SetLastError(0);
    ::SetWindowLongW(m_hWindow, GWL_USERDATA, userData);
  }
  ~CTestViewerWindow() { Destroy(); }
  CTestViewerWindow(const CTestViewerWindow&) = delete;
  CTestViewerWindow& operator=(const CTestViewerWindow&) = delete;

  HWND Handle() const { return m_hWindow; }
  void Destroy() {
    if (m_hWindow != nullptr) ::DestroyWindow(m_hWindow);
    m_hWindow = nullptr;
  }

  // What the window procedure returns for the next WM_COPYDATA.
  LRESULT nAnswer = 0;
  std::vector<CopyDataReceived> received;

 private:
  static constexpr const wchar_t* kClassName = L"MemID3V1TestViewer";

  static void RegisterOnce() {
    static const ATOM atom = [] {
      WNDCLASSEXW wc;
      std::memset(&wc, 0, sizeof wc);
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = WindowProc;
      wc.cbWndExtra = sizeof(LONG_PTR);
      wc.hInstance = ::GetModuleHandleW(nullptr);
      wc.lpszClassName = kClassName;
      return ::RegisterClassExW(&wc);
    }();
    (void)atom;
  }

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CTestViewerWindow*>(::GetWindowLongPtrW(window, 0));
    if (message == WM_COPYDATA && self != nullptr) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      CopyDataReceived r{wParam, cds->dwData, cds->cbData, cds->lpData, {}};
      const auto* p = static_cast<const uint8_t*>(cds->lpData);
      if (p != nullptr) r.bytes.assign(p, p + cds->cbData);
      self->received.push_back(r);
      return self->nAnswer;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  HWND m_hWindow = nullptr;
};

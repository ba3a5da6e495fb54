/*
 * Holders for GDI+ and for COM plus OLE. Each constructor records which start-ups succeeded, and
 * Shutdown undoes only those and clears their flags, so the destructor's later call does nothing.
 */
#include "shell/process_services_win.h"

#include <gdiplus.h>
#include <ole2.h>

namespace Thermolyx {

GdiplusSession::GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, nothing suppressed
    started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
}

GdiplusSession::~GdiplusSession() { Shutdown(); }

void GdiplusSession::Shutdown() {
    if (started_) {
        // Cleared before the call, so a second Shutdown never passes the token again.
        started_ = false;
        Gdiplus::GdiplusShutdown(token_);
    }
}

ComOleSession::ComOleSession() {
    com_ = SUCCEEDED(::CoInitialize(nullptr));
    ole_ = SUCCEEDED(::OleInitialize(nullptr));
}

ComOleSession::~ComOleSession() { Shutdown(); }

void ComOleSession::Shutdown() {
    if (com_) {
        com_ = false;
        ::CoUninitialize();
    }
    if (ole_) {
        ole_ = false;
        ::OleUninitialize();
    }
}

}  // namespace Thermolyx

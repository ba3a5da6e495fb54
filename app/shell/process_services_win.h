#pragma once

#include <windows.h>

namespace Thermolyx {

// GDI+ for the program's run: version 1, with GDI+'s own background thread and
// codecs. Shut down by the orderly exit, or at the latest when the object goes.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    void Shutdown();

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

// COM (apartment-threaded) and OLE for the user-interface thread. The shutdown
// undoes COM first, then OLE; a start-up that failed is not undone.
class ComOleSession {
public:
    ComOleSession();
    ~ComOleSession();
    ComOleSession(const ComOleSession&) = delete;
    ComOleSession& operator=(const ComOleSession&) = delete;

    void Shutdown();

private:
    bool com_ = false;
    bool ole_ = false;
};

}  // namespace Thermolyx

// Messages that only the system or a window's own thread makes, kept from the windows when another
// program posts or sends them.
#pragma once

#include <windows.h>

#include <cstddef>

// True for a message taken from the queue that only another program can have put there: one that
// the system always sends and never posts (a copy posted from outside carries a pointer that means
// nothing here, or tells a window it is being made or destroyed), a WM_TIMER that names a procedure
// (DispatchMessage would call it) for one of the program's own windows, or outside the code the
// process loaded for any other, or a WM_QUIT aimed at a window (PostQuitMessage aims at none, and
// GetMessage would end the loop for it all the same).
bool forgedPost(const MSG& message);

// True when the whole of the size bytes at the address is committed memory of this process that may be
// read and written, as what a window's own control sends points at. Another program can send a
// message with any value as its pointer; this tells before anything reads it.
bool ownWritableMemory(const void* address, std::size_t size);

// While it lives, every message loop of the thread that made it, the system's modal ones included,
// takes a forged post as WM_NULL.
class ForgedPostFilter {
public:
    ForgedPostFilter();
    ~ForgedPostFilter();
    ForgedPostFilter(const ForgedPostFilter&) = delete;
    ForgedPostFilter& operator=(const ForgedPostFilter&) = delete;

private:
    HHOOK hook_;
};

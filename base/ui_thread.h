#pragma once
#include "base/bind.h"

// One message-only window per process runs bound calls on the thread that created it (the UI thread).
// The calls wait in an in-process queue; the window's message is only a wake-up and carries nothing, so
// another program that finds the window and sends it anything makes it run at most what is queued.
constexpr unsigned kUIThreadCallMessage = 3002;

// Creates the message-only window on the calling thread, once; true when it exists.
bool CreateUIThreadWindow();
// Runs `bind->Invoke()` on the UI thread and waits for it. Does nothing before the window exists, and
// returns without running it when the UI thread no longer takes messages.
void SendToUIThread(ISimpleBind* bind);

// The desktop's request to end the run: the signals SIGTERM, SIGINT and SIGHUP (a session
// manager ending the programs it started, a log-out, Ctrl+C). The handler only notes the
// request and writes a byte to a pipe; a small thread of the layer reads the pipe and wakes the
// main thread's wait (the backend's Wake), and the message loop takes the request between two
// messages. Includes nothing.
#pragma once

// From now on the three signals are caught, except one that is ignored at the time (the
// process was started so: nohup, a shell's background job), which stays ignored. Main thread;
// a second call without a release does nothing. The backend must stay until the release.
void CatchEndSignals();
// The three signals get back what they had before the catch, and the thread ends. Main thread.
void ReleaseEndSignals();
// True once for the signals caught since the last call: several count as one request.
bool TakeEndRequest();

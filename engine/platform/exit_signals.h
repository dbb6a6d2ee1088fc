#pragma once

namespace hr {

// SIGTERM and SIGINT ask the game to end instead of ending it on the spot, so that its frame
// loop stops at a frame's end and the pending saves finish; a second one ends it at once.
class ExitSignals {
public:
    // Installs the handlers. Before the window opens, so that they stay the game's own.
    static void Catch();
    // The signal that asked the game to end; 0 while none has.
    static int Received();
    // Ends the process by the signal received, as its default action would, so that whoever
    // started the game sees why it ended. Returns when none was received.
    static void EndBySignal();
};

}  // namespace hr

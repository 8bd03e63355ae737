// Whether this desktop can play the turbo view's sounds. The toolkit's
// media control on this platform ends the whole program when its media
// framework lacks the player element, so the view asks first and reads
// on without sound when the answer is no.
#pragma once

class CTurboViewSound {
public:
    // Looked up once per process; user-interface thread.
    static bool canPlay();
};

// Messages of the update check that are not the dialog.
#pragma once

class CVetguiUtils {
public:
    static const char* const kInternetConnectionMsg;

    // Tells the user that the update server could not be reached (a
    // message box with OK, centred, the toolkit's caption, no parent,
    // through the message seam).
    static void displayInternetConnectionMsg();
};

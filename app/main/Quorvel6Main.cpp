// The program's entry point: the toolkit's own, with the reader's
// application object.
#include "app/App.h"

wxIMPLEMENT_APP(CApp);

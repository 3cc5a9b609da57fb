// What the program's own dialog windows (the message box, the new-version window) share: a
// window class with the button-face background, an arrow cursor and no icon, redrawn whole on
// every size change, and swiss-family fonts.
#pragma once

#include <windows.h>

#include <string>

// Registered for the calling program's module; unregister it when its window has closed.
void RegisterDialogClass(const char* name, WNDPROC procedure);
// height as CreateFont takes it: negative for a character height, positive for a cell height.
HFONT CreateSwissFont(int height, const std::string& face, int charset);

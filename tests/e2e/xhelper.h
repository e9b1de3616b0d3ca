// Foreign windows for the backend's tests, and SDL's own connection (see xhelper.cpp).
#pragma once

unsigned long MakeForeignWindow(const char* Name, int Width, int Height);
int ForeignChildCount(unsigned long W); // -1 when the window is not there
void DestroyForeignWindow(unsigned long W);
// The socket of the connection on which SDL made the window with this id (-1: none).
int SdlConnectionSocket(unsigned int SdlWindowId);

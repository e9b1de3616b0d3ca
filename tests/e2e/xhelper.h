// Foreign windows for the backend's tests (see xhelper.cpp).
#pragma once

unsigned long MakeForeignWindow(const char* Name, int Width, int Height);
int ForeignChildCount(unsigned long W); // -1 when the window is not there
void DestroyForeignWindow(unsigned long W);

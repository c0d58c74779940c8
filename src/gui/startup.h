#pragma once

class Main;

// Every start-up step after the window's construction, in order, on a window the caller owns. The
// program folder is the working folder at the moment this runs.
void runStartUp(Main &window);

#pragma once

// Numbers shared by the program's resource script and its code.

// The program's icon: the window's own icon and the one the shell shows for the file.
#define THERMOLYX_ICON_RESOURCE 107

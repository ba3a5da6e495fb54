/*
 * Windows entry point handing the instance and command line to RunProgram.
 */
#include <windows.h>

#include "shell/program_run_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    return Thermolyx::RunProgram(instance, commandLine);
}
